/*
 * Connects managed calls on renderer components to their native objects. A binding takes the
 * managed self, gets the native component through Receiver, converts the arguments, calls the
 * component and wraps object results for the managed side. Constexpr tables pair managed method
 * names with these functions, and the span functions at the end hand the tables out for
 * registration. The bindings keep no state of their own: values live in the native components.
 * Drawing a renderer also depends on a script pass set beforehand and borrows the device's
 * matrices for the length of the call.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsRenderers.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Camera/Projector.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Camera/WorldMatrixLoading.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsLastPass.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsPropertyBlocks.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Filters/Misc/TrailRenderer.h"
#include "Runtime/Filters/ObjectBounds.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/Material.h"

// The internal calls of MirunEngine.Renderer, SkinnedMeshRenderer,
// LineRenderer, TrailRenderer, Projector, Skybox and LensFlare: fields,
// references stored by instance ID, the material list, and drawing a
// renderer with the last script pass.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace GraphicsRendererBindings
{
using ReceiverBindingHelpers::Receiver;

// These supply ManagedToNativeMaterial, ManagedToNativeMesh and ManagedToNativeFlare, for setters
// that need the native object at once instead of an instance ID to store.
DEFINE_MANAGED_TO_NATIVE(Material)
DEFINE_MANAGED_TO_NATIVE(Mesh)
DEFINE_MANAGED_TO_NATIVE(Flare)

// A reference a setter only stores: the managed object's instance ID, so a
// destroyed object's ID is kept and later resolves to null.
template <class T>
PPtr<T> ReferenceOfManaged(MonoObject* managed)
{
    PPtr<T> reference;
    reference.SetInstanceID(InstanceIDOfManaged(managed));
    return reference;
}

// The getter is a template argument, so each registered property gets its own function taking only
// self, the signature the managed call expects. The stored reference is resolved on every read, so
// the answer follows the object's current state.
template <PPtr<Transform> (Renderer::*Getter)() const>
MonoObject* GetTransformReference(MonoObject* self)
{
    return WrapNativeObject((Receiver<Renderer>(self).*Getter)().Resolve());
}

// Counterpart of GetTransformReference. It goes through ReferenceOfManaged, so the transform
// itself is not looked up when it is set.
template <void (Renderer::*Setter)(PPtr<Transform>)>
void SetTransformReference(MonoObject* self, MonoObject* transform)
{
    (Receiver<Renderer>(self).*Setter)(ReferenceOfManaged<Transform>(transform));
}

AABB GetBounds(MonoObject* self)
{
    // This box is the answer when the renderer has no game object. Otherwise the bounds are
    // calculated for the owning object, not asked of the renderer.
    AABB bounds = AABB::zero;
    if (GameObject* owner = Receiver<Renderer>(self).GetGameObject())
        CalculateObjectWorldBounds(*owner, bounds);
    return bounds;
}

MonoBoolean IsPartOfStaticBatch(MonoObject* self)
{
    // Index 0 stands for "not batched", so a renderer with index 3 answers true and one with index
    // 0 answers false.
    return Receiver<Renderer>(self).GetStaticBatchIndex() != 0;
}

int GetStaticBatchIndex(MonoObject* self)
{
    return Receiver<Renderer>(self).GetStaticBatchIndex();
}

MonoObject* GetSharedMaterial(MonoObject* self)
{
    const Renderer& renderer = Receiver<Renderer>(self);
    // An empty material list answers null here, so slot 0 is read only when it exists. The shared
    // material is returned as stored, without making an instance.
    return renderer.GetMaterialCount() == 0 ? nullptr : WrapNativeObject(renderer.GetMaterial(0).Resolve());
}

// Also the material setter: the renderer's copy is made only when read.
void SetSharedMaterial(MonoObject* self, MonoObject* material)
{
    Renderer& renderer = Receiver<Renderer>(self);
    // Slot 0 must exist before it is written. The maximum grows an empty list to 1 but keeps a
    // longer one: a count of 3 stays 3, and slots 1 and 2 keep their materials.
    renderer.SetMaterialCount(std::max(1, renderer.GetMaterialCount()));
    renderer.SetMaterial(ReferenceOfManaged<Material>(material), 0);
}

MonoObject* GetMaterial(MonoObject* self)
{
    // Reading through here asks for the renderer's own instance of slot 0, so the call can change
    // the renderer, unlike GetSharedMaterial, which works on a const reference.
    return WrapNativeObject(Receiver<Renderer>(self).GetMaterialInstance(0, false));
}

// Element class of the arrays built by GetSharedMaterials and GetMaterials.
MonoClass* MaterialClass()
{
    return ClassForClassID(Material::kClassID);
}

MonoArray* GetSharedMaterials(MonoObject* self)
{
    const Renderer& renderer = Receiver<Renderer>(self);
    // One entry is pushed for each slot, even where the reference resolves to null, so positions
    // in the list match the renderer's slot numbers.
    std::vector<Object*> materials;
    for (const PPtr<Material>& material : renderer.GetMaterialArray())
        materials.push_back(material.Resolve());
    return NewArrayOfWrappers(MaterialClass(), materials);
}

MonoArray* GetMaterials(MonoObject* self)
{
    Renderer& renderer = Receiver<Renderer>(self);
    std::vector<Object*> materials;
    // Slots are walked by index, with the count read again on each pass, because
    // GetMaterialInstance works on the non-const renderer. An iterator into the material array
    // would rely on that array staying put during the calls.
    for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
        materials.push_back(renderer.GetMaterialInstance(slot, false));
    return NewArrayOfWrappers(MaterialClass(), materials);
}

// Unlike the single-material setter, elements are converted: a destroyed
// material stores 0.
void SetMaterials(MonoObject* self, MonoArray* materials)
{
    Renderer& renderer = Receiver<Renderer>(self);
    // A null array is refused before the material count changes, so the renderer keeps its old
    // list. The raise must not return, since the next statement reads the array's length.
    if (materials == nullptr)
        RaiseNullReferenceExceptionFormatted("material array is null");
    const int count = static_cast<int>(mono_array_length(materials));
    // The list takes exactly the array's length, so it can shrink as well as grow, and an empty
    // array leaves no slots. Setting the count first makes every slot written by the loop exist.
    renderer.SetMaterialCount(count);
    for (int slot = 0; slot < count; ++slot)
        renderer.SetMaterial(PPtr<Material>(ManagedToNativeMaterial(mono_array_get(materials, MonoObject*, slot))),
                             slot);
}

void SetSubsetIndex(MonoObject* self, int index, int subset)
{
    Renderer& renderer = Receiver<Renderer>(self);
    // A negative index is ignored without an exception. It has to be caught before the count is
    // computed, because index + 1 would not describe a slot.
    if (index < 0)
        return;
    // Grows the list just enough to hold the index and never shrinks it. With 2 materials, index 4
    // gives max(5, 2) = 5, while index 0 gives max(1, 2) = 2.
    renderer.SetMaterialCount(std::max(index + 1, renderer.GetMaterialCount()));
    renderer.SetSubsetIndex(index, subset);
}

void SetPropertyBlock(MonoObject* self, MonoObject* block)
{
    // A null block is a valid argument and removes the renderer's block; any other block has its
    // native properties fetched and handed to the renderer.
    Renderer& renderer = Receiver<Renderer>(self);
    if (block == nullptr)
        renderer.ClearPropertyBlock();
    else
        renderer.SetPropertyBlock(PropertiesOfManagedBlock(block));
}

void Render(MonoObject* self, int materialIndex)
{
    // The channel bindings come from the pass the script set last. Without them the call ends
    // here, before any device state has been saved or changed.
    const ChannelBindings* channels = RequireScriptPass("Render requires material.SetPass before!");
    if (channels == nullptr)
        return;
    Renderer& renderer = Receiver<Renderer>(self);
    GfxDevice& device = GetGfxDevice();
    // The object matrix set below is device state, so the matrices are saved first and restored
    // after the draw. Without that pair, later draws would inherit this renderer's transform. A
    // return added between the two would skip the restore.
    DeviceMatrices saved;
    SaveDeviceMatrices(device, saved);
    // When the renderer has no render transform, the draw uses the matrices already on the device.
    if (const Transform* transform = renderer.GetRenderTransform())
        SetObjectMatrixFromTransform(*transform);
    // materialIndex only selects the subset to draw. The material stored in that slot is not
    // consulted here; the pass set beforehand supplies the shading.
    renderer.Render(renderer.GetSubsetIndex(materialIndex), *channels);
    RestoreDeviceMatrices(device, saved);
}

// In this file the VALUE macros serve bools, ints and floats, and the RECORD macros serve structs
// such as bounds, matrices and colors. A new property should use the kind that fits its type.
#define RENDERER_VALUE(name, Getter, Setter) RECEIVER_VALUE_PROPERTY(Renderer, Renderer, name, Getter, Setter)
// The name is turned into a string and joined to the class prefix at compile time:
// RENDERER_CALL(Render, &Render) registers "MirunEngine.Renderer::Render". It must therefore be
// spelled exactly as the managed method, with get_ or set_ for properties.
#define RENDERER_CALL(name, function) RegisterBinding<"MirunEngine.Renderer::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kRendererRegistrations[] = {
    RENDERER_VALUE(enabled, GetEnabled, SetEnabled),
    RENDERER_VALUE(castShadows, GetCastShadows, SetCastShadows),
    RENDERER_VALUE(receiveShadows, GetReceiveShadows, SetReceiveShadows),
    RENDERER_VALUE(useLightProbes, GetUseLightProbes, SetUseLightProbes),
    RENDERER_CALL(get_lightProbeAnchor, &GetTransformReference<&Renderer::GetLightProbeAnchor>),
    RENDERER_CALL(set_lightProbeAnchor, &SetTransformReference<&Renderer::SetLightProbeAnchor>),
    RENDERER_CALL(get_staticBatchRootTransform, &GetTransformReference<&Renderer::GetStaticBatchRoot>),
    RENDERER_CALL(set_staticBatchRootTransform, &SetTransformReference<&Renderer::SetStaticBatchRoot>),
    RECEIVER_VALUE_GETTER(Renderer, Renderer, isVisible, IsVisible),
    RENDERER_VALUE(lightmapIndex, GetLightmapIndex, SetLightmapIndex),
    RECEIVER_RECORD_PROPERTY(Renderer, Renderer, lightmapTilingOffset, GetLightmapTilingOffset,
                            SetLightmapTilingOffset),
    RENDERER_CALL(get_bounds, &GetBounds),
    RECEIVER_RECORD_GETTER(Renderer, Renderer, localToWorldMatrix, GetLocalToWorldMatrix),
    RECEIVER_RECORD_GETTER(Renderer, Renderer, worldToLocalMatrix, GetWorldToLocalMatrix),
    RENDERER_CALL(get_isPartOfStaticBatch, &IsPartOfStaticBatch),
    RENDERER_CALL(get_staticBatchIndex, &GetStaticBatchIndex),
    RENDERER_CALL(get_sharedMaterial, &GetSharedMaterial),
    RENDERER_CALL(set_sharedMaterial, &SetSharedMaterial),
    RENDERER_CALL(get_material, &GetMaterial),
    RENDERER_CALL(set_material, &SetSharedMaterial),
    RENDERER_CALL(get_sharedMaterials, &GetSharedMaterials),
    RENDERER_CALL(set_sharedMaterials, &SetMaterials),
    RENDERER_CALL(get_materials, &GetMaterials),
    RENDERER_CALL(set_materials, &SetMaterials),
    RENDERER_CALL(SetSubsetIndex, &SetSubsetIndex),
    RENDERER_CALL(SetPropertyBlock, &SetPropertyBlock),
    RENDERER_CALL(Render, &Render),
};

MonoArray* GetBones(MonoObject* self)
{
    // As with the material lists, a bone that resolves to null still takes its place, so indices
    // in the managed array match the renderer's bone order.
    std::vector<Object*> bones;
    for (const PPtr<Transform>& bone : Receiver<SkinnedMeshRenderer>(self).GetBones())
        bones.push_back(bone.Resolve());
    return NewArrayOfWrappers(ClassForClassID(Transform::kClassID), bones);
}

void SetBones(MonoObject* self, MonoArray* bones)
{
    SkinnedMeshRenderer& renderer = Receiver<SkinnedMeshRenderer>(self);
    // The whole list is built locally and handed over once, so the renderer never sees a
    // half-filled one. The array type takes its allocator explicitly, here with the renderer
    // memory label.
    SkinnedMeshRenderer::BoneArray references {STLAllocator<PPtr<Transform>>(kMemRenderer)};
    // A null array counts as zero bones and clears the list, whereas SetMaterials raises an
    // exception for null.
    const std::size_t count = bones != nullptr ? mono_array_length(bones) : 0;
    for (std::size_t i = 0; i < count; ++i)
        references.push_back(ReferenceOfManaged<Transform>(mono_array_get(bones, MonoObject*, i)));
    renderer.SetBones(references);
}

MonoObject* GetSkinnedMesh(MonoObject* self)
{
    return WrapNativeObject(Receiver<SkinnedMeshRenderer>(self).GetMesh());
}

void SetSkinnedMesh(MonoObject* self, MonoObject* mesh)
{
    SkinnedMeshRenderer& renderer = Receiver<SkinnedMeshRenderer>(self);
    // The mesh is converted to its native object at the time of the call, unlike bones, which are
    // stored by instance ID.
    renderer.SetMesh(ManagedToNativeMesh(mesh));
}

#define SKINNED_VALUE(name, Getter, Setter)                                                                       \
    RECEIVER_VALUE_PROPERTY(SkinnedMeshRenderer, SkinnedMeshRenderer, name, Getter, Setter)

// Bones and the mesh need functions of their own because managed objects must be converted; the
// remaining properties pass straight to the component through macros.
constexpr InternalCallRegistration kSkinnedMeshRendererRegistrations[] = {
    RegisterBinding<"MirunEngine.SkinnedMeshRenderer::get_bones", &GetBones>,
    RegisterBinding<"MirunEngine.SkinnedMeshRenderer::set_bones", &SetBones>,
    RegisterBinding<"MirunEngine.SkinnedMeshRenderer::get_sharedMesh", &GetSkinnedMesh>,
    RegisterBinding<"MirunEngine.SkinnedMeshRenderer::set_sharedMesh", &SetSkinnedMesh>,
    SKINNED_VALUE(quality, GetQuality, SetQuality),
    SKINNED_VALUE(updateWhenOffscreen, GetUpdateWhenOffscreen, SetUpdateWhenOffscreen),
    RECEIVER_RECORD_PROPERTY(SkinnedMeshRenderer, SkinnedMeshRenderer, localBounds, GetLocalAABB, SetLocalAABB),
};

void SetVertexCount(MonoObject* self, int count)
{
    Receiver<LineRenderer>(self).SetVertexCount(count);
}

// The vector arrives by address and is dereferenced at once, so the managed side must pass a valid
// pointer. The index is handed on as given.
void SetPosition(MonoObject* self, int index, const Vector3f* position)
{
    Receiver<LineRenderer>(self).SetPosition(index, *position);
}

// Clamped to 0..1, then × 255 + 0.5 and truncated.
void SetColors(MonoObject* self, const ColorRGBAf* start, const ColorRGBAf* end)
{
    Receiver<LineRenderer>(self).SetColors(*start, *end);
}

void SetWidth(MonoObject* self, float start, float end)
{
    Receiver<LineRenderer>(self).SetWidth(start, end);
}

// The methods keep the INTERNAL_CALL_ prefix in their registered names, since the binding is
// matched by the full string.
constexpr InternalCallRegistration kLineRendererRegistrations[] = {
    RegisterBinding<"MirunEngine.LineRenderer::INTERNAL_CALL_SetVertexCount", &SetVertexCount>,
    RegisterBinding<"MirunEngine.LineRenderer::INTERNAL_CALL_SetPosition", &SetPosition>,
    RegisterBinding<"MirunEngine.LineRenderer::INTERNAL_CALL_SetColors", &SetColors>,
    RegisterBinding<"MirunEngine.LineRenderer::INTERNAL_CALL_SetWidth", &SetWidth>,
    RECEIVER_VALUE_PROPERTY(LineRenderer, LineRenderer, useWorldSpace, GetUseWorldSpace, SetUseWorldSpace),
};

#define TRAIL_VALUE(name, Getter, Setter) RECEIVER_VALUE_PROPERTY(TrailRenderer, TrailRenderer, name, Getter, Setter)

constexpr InternalCallRegistration kTrailRendererRegistrations[] = {
    TRAIL_VALUE(time, GetTime, SetTime),
    TRAIL_VALUE(startWidth, GetStartWidth, SetStartWidth),
    TRAIL_VALUE(endWidth, GetEndWidth, SetEndWidth),
    TRAIL_VALUE(autodestruct, GetAutodestruct, SetAutodestruct),
};

MonoObject* GetProjectorMaterial(MonoObject* self)
{
    return WrapNativeObject(Receiver<Projector>(self).GetMaterial());
}

void SetProjectorMaterial(MonoObject* self, MonoObject* material)
{
    // Stored by instance ID, so this setter does not need the native material to exist when it is
    // called.
    Receiver<Projector>(self).SetMaterial(ReferenceOfManaged<Material>(material));
}

#define PROJECTOR_VALUE(name, Getter, Setter) RECEIVER_VALUE_PROPERTY(Projector, Projector, name, Getter, Setter)

constexpr InternalCallRegistration kProjectorRegistrations[] = {
    PROJECTOR_VALUE(nearClipPlane, GetNearClipPlane, SetNearClipPlane),
    PROJECTOR_VALUE(farClipPlane, GetFarClipPlane, SetFarClipPlane),
    PROJECTOR_VALUE(fieldOfView, GetFieldOfView, SetFieldOfView),
    PROJECTOR_VALUE(aspectRatio, GetAspectRatio, SetAspectRatio),
    PROJECTOR_VALUE(orthographic, GetOrthographic, SetOrthographic),
    PROJECTOR_VALUE(orthographicSize, GetOrthographicSize, SetOrthographicSize),
    PROJECTOR_VALUE(ignoreLayers, GetIgnoreLayers, SetIgnoreLayers),
    RegisterBinding<"MirunEngine.Projector::get_material", &GetProjectorMaterial>,
    RegisterBinding<"MirunEngine.Projector::set_material", &SetProjectorMaterial>,
};

MonoObject* GetSkyboxMaterial(MonoObject* self)
{
    return WrapNativeObject(Receiver<Skybox>(self).GetMaterial());
}

void SetSkyboxMaterial(MonoObject* self, MonoObject* material)
{
    Skybox& skybox = Receiver<Skybox>(self);
    // Unlike the projector's setter, this one converts to the native material immediately. Self is
    // resolved on the line before, so a problem with self comes up first.
    skybox.SetMaterial(ManagedToNativeMaterial(material));
}

constexpr InternalCallRegistration kSkyboxRegistrations[] = {
    RegisterBinding<"MirunEngine.Skybox::get_material", &GetSkyboxMaterial>,
    RegisterBinding<"MirunEngine.Skybox::set_material", &SetSkyboxMaterial>,
};

MonoObject* GetFlare(MonoObject* self)
{
    return WrapNativeObject(Receiver<LensFlare>(self).GetFlare());
}

void SetFlare(MonoObject* self, MonoObject* flare)
{
    LensFlare& lensFlare = Receiver<LensFlare>(self);
    // Follows the same order as the skybox setter: self first, then the conversion of the flare to
    // its native object.
    lensFlare.SetFlare(ManagedToNativeFlare(flare));
}

constexpr InternalCallRegistration kLensFlareRegistrations[] = {
    RegisterBinding<"MirunEngine.LensFlare::get_flare", &GetFlare>,
    RegisterBinding<"MirunEngine.LensFlare::set_flare", &SetFlare>,
    RECEIVER_VALUE_PROPERTY(LensFlare, LensFlare, brightness, GetBrightness, SetBrightness),
    RECEIVER_RECORD_PROPERTY(LensFlare, LensFlare, color, GetColor, SetColor),
};
} // namespace GraphicsRendererBindings

// The spans returned from here on view constexpr arrays at namespace scope, so they stay valid for
// the whole run and take their length from the table. Adding a row needs no change here.
std::span<const InternalCallRegistration> RendererRegistrations()
{
    return GraphicsRendererBindings::kRendererRegistrations;
}

std::span<const InternalCallRegistration> SkinnedMeshRendererRegistrations()
{
    return GraphicsRendererBindings::kSkinnedMeshRendererRegistrations;
}

std::span<const InternalCallRegistration> LineRendererRegistrations()
{
    return GraphicsRendererBindings::kLineRendererRegistrations;
}

std::span<const InternalCallRegistration> TrailRendererRegistrations()
{
    return GraphicsRendererBindings::kTrailRendererRegistrations;
}

std::span<const InternalCallRegistration> ProjectorRegistrations()
{
    return GraphicsRendererBindings::kProjectorRegistrations;
}

std::span<const InternalCallRegistration> SkyboxRegistrations()
{
    return GraphicsRendererBindings::kSkyboxRegistrations;
}

std::span<const InternalCallRegistration> LensFlareRegistrations()
{
    return GraphicsRendererBindings::kLensFlareRegistrations;
}
