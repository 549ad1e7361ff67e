/*
 * Connects script calls on two managed renderer classes to native renderers through a pointer kept
 * inside the managed object. The constructor calls fill that slot, the disposal calls delete the
 * renderer and clear it, and the calls that do work in between fetch it through RequireRenderer
 * and forward to the native method. Wrappers that both classes need are templates, instantiated
 * per renderer type in the two registration tables, which InstallTerrainsRendererBindings hands
 * over by class name.
 */
#include <string>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Terrain/DetailRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Utilities/LogAssert.h"

// The internal calls of MirunEngine.TerrainRenderer and DetailRenderer. Each
// managed renderer owns its native renderer from its constructor call to its
// disposal; a call made outside that span raises NullReferenceException
// rather than reaching a freed or never-made renderer.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace TerrainsRendererBindings
{
DEFINE_MANAGED_TO_NATIVE(Camera)

template <class Renderer>
struct ManagedRendererMirror
{
    // The header has to come first so that the pointer falls on the managed class's first instance
    // field; a member added before it would make the bindings read the wrong memory.
    MonoObject header;
    Renderer* renderer;
};

// Returns a reference to the slot itself, so the constructor calls and DestroyRenderer can assign
// through it. The cast is unchecked: self must be a non-null object of the class that belongs to
// Renderer.
template <class Renderer>
Renderer*& StoredRenderer(MonoObject* self)
{
    return reinterpret_cast<ManagedRendererMirror<Renderer>*>(self)->renderer;
}

// The slot is null both before construction and after disposal, so this one null test covers
// either end of the renderer's life.
template <class Renderer>
Renderer& RequireRenderer(MonoObject* self)
{
    return RequireNative(StoredRenderer<Renderer>(self));
}

PPtr<TerrainData> TerrainDataByID(int instanceID)
{
    PPtr<TerrainData> terrainData;
    terrainData.SetInstanceID(instanceID);
    return terrainData;
}

// Renderers read their terrain data by instance ID as they draw: one made
// over terrain data that is gone would draw nothing, so none is made.
bool TerrainDataIsAlive(int instanceID, const char* rendererName)
{
    if (TerrainDataByID(instanceID).Resolve() != nullptr)
        return true;
    LogConsoleMessageString(std::string("A ") + rendererName + " needs live terrain data; none was made.", 0,
                            __FILE__, __LINE__, kLogError);
    // The caller then leaves the slot null, so the managed object exists but later calls that need
    // its renderer raise.
    return false;
}

template <class Renderer>
void DestroyRenderer(MonoObject* self)
{
    // Bound by reference, so the null assigned below reaches the managed field and not just a
    // local copy. Deleting null does nothing, so a second disposal, or one after a refused
    // construction, has no effect.
    Renderer*& stored = StoredRenderer<Renderer>(self);
    delete stored;
    stored = nullptr;
}

template <class Renderer>
int GetLightmapIndex(MonoObject* self)
{
    return RequireRenderer<Renderer>(self).GetLightmapIndex();
}

template <class Renderer>
void SetLightmapIndex(MonoObject* self, int index)
{
    RequireRenderer<Renderer>(self).SetLightmapIndex(index);
}

// The method is a template argument rather than a run-time one, so each instantiation is a plain
// function taking only self, which is the shape the managed call has.
template <class Renderer, void (Renderer::*Operation)()>
void RunOperation(MonoObject* self)
{
    (RequireRenderer<Renderer>(self).*Operation)();
}

void ConstructTerrainRenderer(MonoObject* self, int, MonoObject* terrainData, const Vector3f* position,
                              int lightmapIndex)
{
    // The object is carried on as its ID: it is resolved once for the liveness test, and the
    // renderer is then given a fresh PPtr built from the same ID.
    const int terrainDataID = InstanceIDOfManaged(terrainData);
    if (TerrainDataIsAlive(terrainDataID, "TerrainRenderer"))
        StoredRenderer<TerrainRenderer>(self) = new TerrainRenderer(TerrainDataByID(terrainDataID), *position,
                                                                    lightmapIndex);
}

MonoObject* GetTerrainData(MonoObject* self)
{
    return WrapNativeObject(RequireRenderer<TerrainRenderer>(self).GetTerrainData());
}

void SetTerrainData(MonoObject* self, MonoObject* terrainData)
{
    RequireRenderer<TerrainRenderer>(self).SetTerrainData(TerrainDataByID(InstanceIDOfManaged(terrainData)));
}

// The texture size of a terrain's lightmap is the lightmapper's business.
void SetLightmapSize(MonoObject*, int)
{
}

// A null or disposed neighbour is none.
void SetNeighbors(MonoObject* self, MonoObject* left, MonoObject* top, MonoObject* right, MonoObject* bottom)
{
    // Reads the slot directly because RequireRenderer would raise for a disposed neighbour; only
    // self has to have a live renderer.
    auto neighbour = [](MonoObject* managed) {
        return managed != nullptr ? StoredRenderer<TerrainRenderer>(managed) : nullptr;
    };
    RequireRenderer<TerrainRenderer>(self).SetNeighbors(neighbour(left), neighbour(top), neighbour(right),
                                                        neighbour(bottom));
}

// The engine's selection step takes no use of the trailing value.
void RenderStep1(MonoObject* self, MonoObject* camera, int maxLodLevel, float pixelError, float basemapDistance, int)
{
    RequireRenderer<TerrainRenderer>(self).RenderStep1(ManagedToNativeCamera(camera), maxLodLevel, pixelError,
                                                       basemapDistance);
}

void RenderStep3(MonoObject* self, MonoObject* camera, int layer, MonoBoolean castShadows)
{
    // MonoBoolean is an integer byte, so the comparison turns 0 into false and other values into
    // true.
    RequireRenderer<TerrainRenderer>(self).RenderStep3(ManagedToNativeCamera(camera), layer, castShadows != 0);
}

void ConstructDetailRenderer(MonoObject* self, MonoObject* terrainData, const Vector3f* position, int lightmapIndex)
{
    const int terrainDataID = InstanceIDOfManaged(terrainData);
    if (TerrainDataIsAlive(terrainDataID, "DetailRenderer"))
        StoredRenderer<DetailRenderer>(self) = new DetailRenderer(TerrainDataByID(terrainDataID), *position,
                                                                  lightmapIndex);
}

void DisposeDetailRenderer(MonoObject* self)
{
    // Cleanup needs the renderer still alive, so it runs before the delete. The test replaces
    // RequireRenderer, which would raise when an object without a renderer is disposed.
    if (DetailRenderer* renderer = StoredRenderer<DetailRenderer>(self))
        renderer->Cleanup();
    DestroyRenderer<DetailRenderer>(self);
}

// Without a camera there is nothing to draw for.
void RenderDetails(MonoObject* self, MonoObject* camera, float viewDistance, int layer, float density)
{
    // Fetched before the camera is looked at, so a disposed renderer raises even when the camera
    // is null.
    DetailRenderer& renderer = RequireRenderer<DetailRenderer>(self);
    if (Camera* converted = ManagedToNativeCamera(camera))
        renderer.Render(*converted, viewDistance, layer, density);
}

// The name is turned into text and joined to the prefix: Dispose becomes
// "MirunEngine.TerrainRenderer::Dispose". The function is taken as __VA_ARGS__ because one such as
// &RunOperation<TerrainRenderer, &TerrainRenderer::ReloadAll> contains a comma, at which the
// preprocessor would split it into two arguments.
#define TERRAIN_RENDERER_CALL(name, ...) RegisterBinding<"MirunEngine.TerrainRenderer::" #name, __VA_ARGS__>
#define DETAIL_RENDERER_CALL(name, ...) RegisterBinding<"MirunEngine.DetailRenderer::" #name, __VA_ARGS__>

// In the managed classes' declaration order.
constexpr InternalCallRegistration kTerrainRendererRegistrations[] = {
    TERRAIN_RENDERER_CALL(INTERNAL_CALL_TerrainRenderer, &ConstructTerrainRenderer),
    TERRAIN_RENDERER_CALL(Dispose, &DestroyRenderer<TerrainRenderer>),
    TERRAIN_RENDERER_CALL(get_terrainData, &GetTerrainData),
    TERRAIN_RENDERER_CALL(set_terrainData, &SetTerrainData),
    TERRAIN_RENDERER_CALL(get_lightmapIndex, &GetLightmapIndex<TerrainRenderer>),
    TERRAIN_RENDERER_CALL(set_lightmapIndex, &SetLightmapIndex<TerrainRenderer>),
    TERRAIN_RENDERER_CALL(SetLightmapSize, &SetLightmapSize),
    TERRAIN_RENDERER_CALL(SetNeighbors, &SetNeighbors),
    TERRAIN_RENDERER_CALL(Internal_RenderStep1, &RenderStep1),
    TERRAIN_RENDERER_CALL(RenderStep2, &RunOperation<TerrainRenderer, &TerrainRenderer::RenderStep2>),
    TERRAIN_RENDERER_CALL(RenderStep3, &RenderStep3),
    TERRAIN_RENDERER_CALL(ReloadAll, &RunOperation<TerrainRenderer, &TerrainRenderer::ReloadAll>),
    TERRAIN_RENDERER_CALL(ReloadBounds, &RunOperation<TerrainRenderer, &TerrainRenderer::ReloadBounds>),
    TERRAIN_RENDERER_CALL(ReloadPrecomputedError,
                          &RunOperation<TerrainRenderer, &TerrainRenderer::ReloadPrecomputedError>),
};

// Dispose is bound to DisposeDetailRenderer here, not to the plain DestroyRenderer of the terrain
// table, since this renderer has a Cleanup to run first.
constexpr InternalCallRegistration kDetailRendererRegistrations[] = {
    DETAIL_RENDERER_CALL(INTERNAL_CALL_DetailRenderer, &ConstructDetailRenderer),
    DETAIL_RENDERER_CALL(Dispose, &DisposeDetailRenderer),
    DETAIL_RENDERER_CALL(get_lightmapIndex, &GetLightmapIndex<DetailRenderer>),
    DETAIL_RENDERER_CALL(set_lightmapIndex, &SetLightmapIndex<DetailRenderer>),
    DETAIL_RENDERER_CALL(Render, &RenderDetails),
    DETAIL_RENDERER_CALL(ReloadAllDetails, &RunOperation<DetailRenderer, &DetailRenderer::ReloadAllDetails>),
    DETAIL_RENDERER_CALL(ReloadDirtyDetails, &RunOperation<DetailRenderer, &DetailRenderer::ReloadDirtyDetails>),
};
} // namespace TerrainsRendererBindings

void InstallTerrainsRendererBindings()
{
    using namespace TerrainsRendererBindings;
    // The class name has to agree with the prefix in the macro that built the table's entries.
    SetInternalCallRegistrations("MirunEngine.TerrainRenderer", kTerrainRendererRegistrations);
    SetInternalCallRegistrations("MirunEngine.DetailRenderer", kDetailRendererRegistrations);
}
