#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"

// The internal calls of MirunEngine.Camera. Plain settings are read and
// stored as they come, unclamped; those the projection depends on go through
// the camera's setters, which mark its matrices for recomputation.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace CameraBindings
{
// The property helpers are the physics units' mechanical rule, which is
// every binding unit's: convert the receiver, then read or store.
using ReceiverBindingHelpers::Receiver;

DEFINE_MANAGED_TO_NATIVE(Camera)
DEFINE_MANAGED_TO_NATIVE(Cubemap)
DEFINE_MANAGED_TO_NATIVE(RenderTexture)
DEFINE_MANAGED_TO_NATIVE(Shader)

static_assert(sizeof(Ray) == 24, "MirunEngine.Ray is an origin and a direction");

// Render flags of the scripts' on-demand renders: the camera sets its own
// target and viewport; the second form leaves the device as the render left it.
constexpr int kScriptRenderFlags = Camera::kRenderFlagSetRenderTarget;
constexpr int kScriptRenderDontRestoreFlags = Camera::kRenderFlagSetRenderTarget | Camera::kRenderFlagDontRestore;

MonoBoolean GetHDR(MonoObject* self)
{
    const Camera& camera = Receiver<Camera>(self);
    return camera.GetHDR() && camera.IsHDRActive();
}

MonoObject* GetTargetTexture(MonoObject* self)
{
    return WrapNativeObject(Receiver<Camera>(self).GetTargetTexture());
}

// A null or destroyed texture clears the target.
void SetTargetTexture(MonoObject* self, MonoObject* texture)
{
    Receiver<Camera>(self).SetTargetTexture(ManagedToNativeRenderTexture(texture));
}

float GetPixelWidth(MonoObject* self)
{
    return Receiver<Camera>(self).GetScreenViewportRect().width;
}

float GetPixelHeight(MonoObject* self)
{
    return Receiver<Camera>(self).GetScreenViewportRect().height;
}

template <void (Camera::*Reset)()>
void ResetCamera(MonoObject* self)
{
    (Receiver<Camera>(self).*Reset)();
}

template <auto Convert>
Vector3f ConvertPoint(MonoObject* self, const Vector3f* point)
{
    return (Receiver<Camera>(self).*Convert)(*point);
}

// A ray depends on the point's x and y only.
template <Ray (Camera::*Convert)(const Vector3f&)>
Ray PointToRay(MonoObject* self, const Vector3f* point)
{
    return (Receiver<Camera>(self).*Convert)(Vector3f(point->x, point->y, 0.0f));
}

MonoObject* GetMain()
{
    return WrapNativeObject(FindMainCamera());
}

MonoObject* GetCurrent()
{
    const RenderManager* manager = GetRenderManagerPtr();
    return WrapNativeObject(manager != nullptr ? manager->GetCurrentCamera() : nullptr);
}

// Cameras rendering to the screen first, then those with a target texture;
// an empty array when there is none.
MonoArray* GetAllCameras()
{
    // Scripts read the list every frame: one buffer per thread spares the
    // lists' allocations, and no managed code runs while it is in use.
    thread_local std::vector<Object*> cameras;
    cameras.clear();
    if (const RenderManager* manager = GetRenderManagerPtr())
        manager->ForEachCamera([](Camera& camera) { cameras.push_back(&camera); });
    return NewArrayOfWrappers(GetCommonScriptingClass(kCommonCamera), cameras);
}

// One side of the screen, whatever the camera renders into; 0 without a
// screen, as Screen.width and Screen.height answer.
float ScreenSide(int (ScreenManager::*side)() const)
{
    const ScreenManager* screen = GetScreenManager();
    return screen != nullptr ? static_cast<float>((screen->*side)()) : 0.0f;
}

float GetScreenWidth(MonoObject*)
{
    return ScreenSide(&ScreenManager::GetWidth);
}

float GetScreenHeight(MonoObject*)
{
    return ScreenSide(&ScreenManager::GetHeight);
}

void DoClear(MonoObject* self)
{
    Receiver<Camera>(self).DoClear();
}

void Render(MonoObject* self)
{
    Receiver<Camera>(self).Render(kScriptRenderFlags, nullptr, std::string());
}

void RenderDontRestore(MonoObject* self)
{
    Receiver<Camera>(self).Render(kScriptRenderDontRestoreFlags, nullptr, std::string());
}

// Without a shader the camera renders with its own replacement shader and tag.
void RenderWithShader(MonoObject* self, MonoObject* shader, MonoString* tag)
{
    Shader* replacement = ManagedToNativeShader(shader);
    const std::string replacementTag = ManagedStringToStdStringCopy(tag);
    Receiver<Camera>(self).Render(kScriptRenderFlags, replacement, replacementTag);
}

void SetReplacementShader(MonoObject* self, MonoObject* shader, MonoString* tag)
{
    Shader* replacement = ManagedToNativeShader(shader);
    const std::string replacementTag = ManagedStringToStdStringCopy(tag);
    Receiver<Camera>(self).SetReplacementShader(replacement, replacementTag);
}

void ResetReplacementShader(MonoObject* self)
{
    Receiver<Camera>(self).SetReplacementShader(nullptr, std::string());
}

// A null or destroyed camera leaves none current and the back buffer active.
void SetupCurrent(MonoObject* camera)
{
    SetupCurrentCamera(ManagedToNativeCamera(camera));
}

// The target first: without one the error is logged and the receiver is not
// looked at.
template <class Target, Target* (*Convert)(MonoObject*), bool (Camera::*Render)(Target*, int)>
MonoBoolean RenderToCubemap(MonoObject* self, MonoObject* target, int faceMask)
{
    Target* converted = Convert(target);
    if (converted == nullptr)
    {
        LogConsoleMessage("Cubemap must not be null", 0, __FILE__, __LINE__, kLogError);
        return false;
    }
    return (Receiver<Camera>(self).*Render)(converted, faceMask);
}

constexpr auto kRenderToCubemapRT =
    &RenderToCubemap<RenderTexture, &ManagedToNativeRenderTexture, &Camera::RenderToCubemapRT>;
constexpr auto kRenderToCubemapTexture =
    &RenderToCubemap<Cubemap, &ManagedToNativeCubemap, &Camera::RenderToCubemapTexture>;

MonoArray* GetLayerCullDistances(MonoObject* self)
{
    const float* distances = Receiver<Camera>(self).GetLayerCullDistances();
    MonoArray* array = mono_array_new(mono_domain_get(), GetCommonScriptingClass(kCommonSingle), Camera::kLayerCount);
    std::copy_n(distances, Camera::kLayerCount, ManagedArrayElements<float>(array));
    return array;
}

// The array is checked before the receiver, and nothing is copied from a
// wrong one.
void SetLayerCullDistances(MonoObject* self, MonoArray* distances)
{
    RequireArgument(distances);
    if (mono_array_length(distances) != Camera::kLayerCount)
        RaiseMirunException(" Array needs to contain exactly 32 floats for layerCullDistances.");
    Receiver<Camera>(self).SetLayerCullDistances(ManagedArrayElements<float>(distances));
}

// The source first: without one nothing changes and the receiver is not looked at.
void CopyFrom(MonoObject* self, MonoObject* other)
{
    const Camera* source = ManagedToNativeCamera(other);
    if (source == nullptr)
    {
        LogConsoleMessage("Camera to copy from must not be null", 0, __FILE__, __LINE__, kLogError);
        return;
    }
    Receiver<Camera>(self).CopyFrom(*source);
}

MonoBoolean IsFiltered(MonoObject*, MonoObject*)
{
    return true;
}

#define CAMERA_VALUE_GETTER(name, Getter) RECEIVER_VALUE_GETTER(Camera, Camera, name, Getter)
#define CAMERA_VALUE_SETTER(name, Setter)                                                                         \
    RegisterBinding<"MirunEngine.Camera::set_" #name, &ReceiverBindingHelpers::SetValue<Camera, &Camera::Setter>>
#define CAMERA_VALUE(name, Getter, Setter) RECEIVER_VALUE_PROPERTY(Camera, Camera, name, Getter, Setter)
#define CAMERA_RECORD_GETTER(name, Getter) RECEIVER_RECORD_GETTER(Camera, Camera, name, Getter)
#define CAMERA_RECORD(name, Getter, Setter) RECEIVER_RECORD_PROPERTY(Camera, Camera, name, Getter, Setter)
#define CAMERA_CALL(name, function) RegisterBinding<"MirunEngine.Camera::" #name, function>
#define CAMERA_RESET(name) CAMERA_CALL(INTERNAL_CALL_##name, &ResetCamera<&Camera::name>)
#define CAMERA_CONVERSION(name) CAMERA_CALL(INTERNAL_CALL_##name, &ConvertPoint<&Camera::name>)
#define CAMERA_RAY(name) CAMERA_CALL(INTERNAL_CALL_##name, &PointToRay<&Camera::name>)

// In the managed class's declaration order.
constexpr InternalCallRegistration kCameraRegistrations[] = {
    CAMERA_VALUE(fieldOfView, GetFieldOfView, SetFieldOfView),
    CAMERA_VALUE(nearClipPlane, GetNear, SetNear),
    CAMERA_VALUE(farClipPlane, GetFar, SetFar),
    CAMERA_VALUE(renderingPath, GetRenderingPath, SetRenderingPath),
    CAMERA_VALUE_GETTER(actualRenderingPath, GetActualRenderingPath),
    CAMERA_CALL(get_hdr, &GetHDR),
    CAMERA_VALUE_SETTER(hdr, SetHDR),
    CAMERA_VALUE(orthographicSize, GetOrthographicSize, SetOrthographicSize),
    CAMERA_VALUE(orthographic, GetOrthographic, SetOrthographic),
    CAMERA_VALUE(transparencySortMode, GetTransparencySortMode, SetTransparencySortMode),
    CAMERA_VALUE(depth, GetDepth, SetDepth),
    CAMERA_VALUE(aspect, GetAspect, SetAspect),
    CAMERA_VALUE(cullingMask, GetCullingMask, SetCullingMask),
    CAMERA_RECORD(backgroundColor, GetBackgroundColor, SetBackgroundColor),
    CAMERA_RECORD(rect, GetNormalizedViewportRect, SetNormalizedViewportRect),
    CAMERA_RECORD(pixelRect, GetScreenViewportRect, SetPixelRect),
    CAMERA_CALL(get_targetTexture, &GetTargetTexture),
    CAMERA_CALL(set_targetTexture, &SetTargetTexture),
    CAMERA_CALL(get_pixelWidth, &GetPixelWidth),
    CAMERA_CALL(get_pixelHeight, &GetPixelHeight),
    CAMERA_RECORD_GETTER(cameraToWorldMatrix, GetCameraToWorldMatrix),
    CAMERA_RECORD(worldToCameraMatrix, GetWorldToCameraMatrix, SetWorldToCameraMatrix),
    CAMERA_RESET(ResetWorldToCameraMatrix),
    CAMERA_RECORD(projectionMatrix, GetProjectionMatrix, SetProjectionMatrix),
    CAMERA_RESET(ResetProjectionMatrix),
    CAMERA_RESET(ResetAspect),
    CAMERA_RECORD_GETTER(velocity, GetVelocity),
    CAMERA_VALUE(clearFlags, GetClearFlags, SetClearFlags),
    CAMERA_CONVERSION(WorldToScreenPoint),
    CAMERA_CONVERSION(WorldToViewportPoint),
    CAMERA_CONVERSION(ViewportToWorldPoint),
    CAMERA_CONVERSION(ScreenToWorldPoint),
    CAMERA_CONVERSION(ScreenToViewportPoint),
    CAMERA_CONVERSION(ViewportToScreenPoint),
    CAMERA_RAY(ViewportPointToRay),
    CAMERA_RAY(ScreenPointToRay),
    CAMERA_CALL(get_main, &GetMain),
    CAMERA_CALL(get_current, &GetCurrent),
    CAMERA_CALL(get_allCameras, &GetAllCameras),
    CAMERA_CALL(GetScreenWidth, &GetScreenWidth),
    CAMERA_CALL(GetScreenHeight, &GetScreenHeight),
    CAMERA_CALL(DoClear, &DoClear),
    CAMERA_CALL(Render, &Render),
    CAMERA_CALL(RenderWithShader, &RenderWithShader),
    CAMERA_CALL(SetReplacementShader, &SetReplacementShader),
    CAMERA_CALL(INTERNAL_CALL_ResetReplacementShader, &ResetReplacementShader),
    CAMERA_VALUE(useOcclusionCulling, GetUseOcclusionCulling, SetUseOcclusionCulling),
    CAMERA_CALL(RenderDontRestore, &RenderDontRestore),
    CAMERA_CALL(SetupCurrent, &SetupCurrent),
    CAMERA_CALL(Internal_RenderToCubemapRT, kRenderToCubemapRT),
    CAMERA_CALL(Internal_RenderToCubemapTexture, kRenderToCubemapTexture),
    CAMERA_CALL(get_layerCullDistances, &GetLayerCullDistances),
    CAMERA_CALL(set_layerCullDistances, &SetLayerCullDistances),
    CAMERA_VALUE(layerCullSpherical, GetLayerCullSpherical, SetLayerCullSpherical),
    CAMERA_CALL(CopyFrom, &CopyFrom),
    CAMERA_VALUE(depthTextureMode, GetDepthTextureMode, SetDepthTextureMode),
    CAMERA_CALL(IsFiltered, &IsFiltered),
};
} // namespace CameraBindings

void InstallMirunEngineCameraBindings()
{
    SetInternalCallRegistrations("MirunEngine.Camera", CameraBindings::kCameraRegistrations);
}
