#include "Runtime/ExportGenerated/iPhonePlayer-armv7/TerrainsTreeRenderer.h"

#include <algorithm>
#include <cstddef>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/Terrain/TreeRenderer.h"

// The internal calls of MirunEngine.TreeRenderer. The managed renderer owns
// its native renderer from its constructor call to its clean-up; a call made
// outside that span raises NullReferenceException rather than reaching a
// freed renderer.

static_assert(sizeof(TreeInstance) == 36, "MirunEngine.TreeInstance is copied byte for byte");

// Named, not anonymous: batched builds merge units, and these names are common.
namespace TerrainsTreeRendererBindings
{
using ReceiverBindingHelpers::Receiver;

DEFINE_MANAGED_TO_NATIVE(Camera)
DEFINE_MANAGED_TO_NATIVE(Light)

struct ManagedTreeRendererMirror
{
    MonoObject header;
    TreeRenderer* renderer;
};

TreeRenderer*& StoredRenderer(MonoObject* self)
{
    return reinterpret_cast<ManagedTreeRendererMirror*>(self)->renderer;
}

TreeRenderer& Renderer(MonoObject* self)
{
    return RequireNative(StoredRenderer(self));
}

void Construct(MonoObject* self, MonoObject* terrainData, const Vector3f* position, int lightmapIndex)
{
    TerrainData& data = Receiver<TerrainData>(terrainData);
    StoredRenderer(self) = new TreeRenderer(data.GetTreeDatabase(), *position, lightmapIndex);
}

void Cleanup(MonoObject* self)
{
    delete StoredRenderer(self);
    StoredRenderer(self) = nullptr;
}

int GetLightmapIndex(MonoObject* self)
{
    return Renderer(self).GetLightmapIndex();
}

void SetLightmapIndex(MonoObject* self, int index)
{
    Renderer(self).SetLightmapIndex(index);
}

void InjectTree(MonoObject* self, const TreeInstance* tree)
{
    Renderer(self).InjectTree(*tree);
}

// The trees were already removed from the terrain data: the renderer reloads
// what is left, whatever circle was cleared.
void RemoveTrees(MonoObject* self, const Vector3f*, float, int)
{
    Renderer(self).ReloadTrees();
}

void ReloadTrees(MonoObject* self)
{
    Renderer(self).ReloadTrees();
}

void InvalidateImposters(MonoObject* self)
{
    Renderer(self).InvalidateImposters();
}

void Render(MonoObject* self, const ScriptRenderArguments* arguments)
{
    TreeRenderer& renderer = Renderer(self);
    Camera& camera = Receiver<Camera>(arguments->camera);
    renderer.Render(camera, TreeRenderLights(arguments->lights), arguments->treeMeshDistance,
                    arguments->treeDrawDistance, arguments->treeFadeLength, arguments->maxMeshTrees, arguments->layer);
}

// The engine draws no tree shadows: only the arguments are checked.
void RenderShadowCasters(MonoObject* self, MonoObject* light, MonoObject* camera, float, int, int)
{
    Renderer(self);
    Receiver<Light>(light);
    Receiver<Camera>(camera);
}

#define TREE_RENDERER_CALL(name, function) RegisterBinding<"MirunEngine.TreeRenderer::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kTreeRendererRegistrations[] = {
    TREE_RENDERER_CALL(INTERNAL_CALL_TreeRenderer, &Construct),
    TREE_RENDERER_CALL(Cleanup, &Cleanup),
    TREE_RENDERER_CALL(get_lightmapIndex, &GetLightmapIndex),
    TREE_RENDERER_CALL(set_lightmapIndex, &SetLightmapIndex),
    TREE_RENDERER_CALL(InjectTree, &InjectTree),
    TREE_RENDERER_CALL(INTERNAL_CALL_RemoveTrees, &RemoveTrees),
    TREE_RENDERER_CALL(ReloadTrees, &ReloadTrees),
    TREE_RENDERER_CALL(InvalidateImposters, &InvalidateImposters),
    TREE_RENDERER_CALL(Render, &Render),
    TREE_RENDERER_CALL(RenderShadowCasters, &RenderShadowCasters),
};
} // namespace TerrainsTreeRendererBindings

std::vector<Light*> TreeRenderLights(MonoArray* lights)
{
    std::vector<Light*> converted;
    if (lights == nullptr)
        return converted;
    const std::size_t count = std::min<std::size_t>(mono_array_length(lights), kMaxTreeRenderLights);
    for (std::size_t index = 0; index < count; ++index)
        converted.push_back(TerrainsTreeRendererBindings::ManagedToNativeLight(mono_array_get(lights, MonoObject*, index)));
    return converted;
}

void InstallTerrainsTreeRendererBindings()
{
    SetInternalCallRegistrations("MirunEngine.TreeRenderer",
                                 TerrainsTreeRendererBindings::kTreeRendererRegistrations);
}
