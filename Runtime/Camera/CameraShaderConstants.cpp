// The camera's built-in shader values and its depth textures.
#include <cmath>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderLoopHooks.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr int kDeferredPath = 2;
// The two modes are bits: a mode of 3 asks for both textures.
constexpr int kDepthModeDepth = 1;
constexpr int kDepthModeDepthNormals = 2;
constexpr int kMinimumDepthTextureShaderLevel = 20;

// The device's slots of the values written here, looked up once.
struct ConstantSlots
{
    // The lookups are member initializers, so making a ConstantSlots is what runs them; a new
    // value needs only its member here and a write in LoadShaderConstants.
    int worldSpaceCameraPos = FindBuiltinVectorParam("_WorldSpaceCameraPos");
    int worldToCamera = FindBuiltinMatrixParam("_WorldToCamera");
    int cameraToWorld = FindBuiltinMatrixParam("_CameraToWorld");
    int time = FindBuiltinVectorParam("_Time");
    int sinTime = FindBuiltinVectorParam("_SinTime");
    int cosTime = FindBuiltinVectorParam("_CosTime");
    int piTime = FindBuiltinVectorParam("_PiTime");
    int projectionParams = FindBuiltinVectorParam("_ProjectionParams");
    int screenParams = FindBuiltinVectorParam("_ScreenParams");
    int zBufferParams = FindBuiltinVectorParam("_ZBufferParams");
    int colorSpaceGrey = FindBuiltinVectorParam("mirun_ColorSpaceGrey");
};

const ConstantSlots& Slots()
{
    // Built on the first call and not at program start, so the names are looked up only once a
    // camera loads its constants.
    static const ConstantSlots slots;
    return slots;
}

float TimeSinceLevelLoad()
{
    const TimeManager* time = GetTimeManager();
    // Without a time manager the time is 0, which makes the sines 0 and the cosines 1.
    return time != nullptr ? static_cast<float>(time->GetTimeSinceLevelLoad()) : 0.0f;
}

Shader* FindSupportedShader(const char* name)
{
    const ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(name) : nullptr;
    // Null covers three cases: no script mapper, an unknown name, and a shader the hardware can't
    // run. RenderIntoDepthTarget skips its work on null.
    return shader != nullptr && shader->IsSupported() ? shader : nullptr;
}

bool QualitySoftParticles()
{
    const QualitySettings* quality = GetQualitySettings();
    return quality != nullptr && quality->GetCurrent().softParticles;
}

int SoftParticlesKeyword()
{
    static const int keyword = GetOrCreateShaderKeyword("SOFTPARTICLES_ON");
    return keyword;
}

// Takes the pointer by reference so that the owner's slot is emptied with the release. A second
// call on the same slot then does nothing, and no texture goes back to the pool twice.
void GiveBack(RenderTexture*& texture)
{
    if (texture == nullptr)
        return;
    if (RenderBufferManager* pool = GetRenderBufferManager())
        pool->ReleaseTempBuffer(texture);
    texture = nullptr;
}
} // namespace

// Fills the device's built-in values from this camera's transform, clip planes and viewport. The
// values are shared by whatever is drawn next, so they hold for this camera only until another one
// loads its own.
void Camera::LoadShaderConstants()
{
    GfxDevice& device = GetGfxDevice();
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    const ConstantSlots& slots = Slots();
    const GameObject* gameObject = GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    const Vector3f position = GetWorldPosition();
    // A camera without a transform counts as unrotated.
    const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity;
    values.GetVectorParam(slots.worldSpaceCameraPos) = Vector4f(position.x, position.y, position.z, 0.0f);

    Matrix4x4f cameraToWorld;
    cameraToWorld.SetTR(position, rotation);
    // Both matrices come from position and rotation alone, so a scale on the game object doesn't
    // reach the shaders.
    values.GetMatrixParam(slots.worldToCamera).SetTRInverse(position, rotation);
    values.GetMatrixParam(slots.cameraToWorld) = cameraToWorld;
    // The camera-to-world matrix with a z scale of -1. It has no built-in slot and goes to the
    // global property sheet, when there is one.
    Matrix4x4f reflection = cameraToWorld;
    reflection.Scale(Vector3f(1.0f, 1.0f, -1.0f));
    static const FastPropertyName reflectionName("_Reflection");
    if (Glazier::PropertySheet* globals = Glazier::GetGlobalProperties())
        globals->SetMatrix(reflectionName.index, reflection);

    const float t = TimeSinceLevelLoad();
    // At t = 40 this is (2, 40, 80, 120).
    values.GetVectorParam(slots.time) = Vector4f(t / 20.0f, t, 2.0f * t, 3.0f * t);
    values.GetVectorParam(slots.sinTime) =
        Vector4f(std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t));
    values.GetVectorParam(slots.cosTime) =
        Vector4f(std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t));
    // Each multiple of the time wraps at pi before it reaches the shader. At t = 4 the products 4,
    // 8, 12 and 16 become about 0.858, 1.717, 2.575 and 0.292.
    values.GetVectorParam(slots.piTime) =
        Vector4f(std::fmod(t, kPi), std::fmod(2.0f * t, kPi), std::fmod(3.0f * t, kPi), std::fmod(4.0f * t, kPi));

    const float zNear = GetEffectiveNear();
    const float zFar = GetEffectiveFar();
    // The sign in x tells shaders whether the projection is turned over. The far distance is a
    // divisor here and below, as the near one is for r, so neither may be 0.
    values.GetVectorParam(slots.projectionParams) =
        Vector4f(device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, zNear, zFar, 1.0f / zFar);
    const Rectf pixels = GetScreenViewportRect();
    // An 800 by 600 viewport gives (800, 600, 1.00125, 1.00167); a shader gets the size of one
    // pixel by subtracting 1 from z or w.
    values.GetVectorParam(slots.screenParams) =
        Vector4f(pixels.width, pixels.height, 1.0f + 1.0f / pixels.width, 1.0f + 1.0f / pixels.height);
    // Lets a shader turn a depth buffer value d from 0 to 1 into a distance. With near 0.5 and far
    // 100, r is 200 and the vector is (-199, 200, -1.99, 2). Then 1 / (x * d + y) runs from 0.005
    // to 1 as a fraction of the far distance, and 1 / (z * d + w) runs from 0.5 to 100 in world
    // units.
    const float r = zFar / zNear;
    values.GetVectorParam(slots.zBufferParams) = Vector4f(1.0f - r, r, (1.0f - r) / zFar, r / zFar);
    // Middle grey is 0.5 in gamma space and about 0.214 in linear space; alpha stays 0.5 in both.
    const float grey = GetActiveColorSpace() == kLinearColorSpace ? GammaToLinearSpace(0.5f) : 0.5f;
    values.GetVectorParam(slots.colorSpaceGrey) = Vector4f(grey, grey, grey, 0.5f);
}

void Camera::RenderDepthTextures()
{
    ShaderKeywordSet& keywords = GetGlobalShaderKeywords();
    // The keyword is global and may still be on from the camera before, so it is switched off
    // ahead of the early returns below.
    keywords.Disable(SoftParticlesKeyword());
    const bool softParticles = QualitySoftParticles();
    const int path = GetActualRenderingPath();
    // On the deferred path the keyword doesn't wait for the checks on the depth texture below.
    if (softParticles && path == kDeferredPath)
        keywords.Enable(SoftParticlesKeyword());

    const DeviceCaps& caps = GetGraphicsCaps();
    int mode = m_DepthTextureMode;
    // The deferred path draws a depth texture here only where the device has no native one, and
    // never the depth-normals texture. A mode of 3 becomes 0 with native depth, which ends the
    // method, and 1 without it.
    if (path == kDeferredPath)
    {
        if (!caps.hasNativeDepthTexture)
            mode |= kDepthModeDepth;
        else
            mode &= ~kDepthModeDepth;
        mode &= ~kDepthModeDepthNormals;
    }
    if (mode == 0 || !RenderTexture::IsEnabled() || caps.shaderCaps < kMinimumDepthTextureShaderLevel ||
        !caps.supportsRenderTextureFormat[kRTFormatDepth])
        return;
    // On the other paths soft particles need the depth texture, so the keyword waits until the
    // mode asks for one and the device supports it.
    if (softParticles && (mode & kDepthModeDepth) != 0)
        keywords.Enable(SoftParticlesKeyword());
    if (!CanRender())
        return;

    static const FastPropertyName depthProperty("_CameraDepthTexture");
    static const FastPropertyName depthNormalsProperty("_CameraDepthNormalsTexture");
    if ((mode & kDepthModeDepth) != 0)
        RenderIntoDepthTarget(m_DepthTexture, kRTFormatDepth, FindDepthShader(), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f),
                              depthProperty.index);
    if ((mode & kDepthModeDepthNormals) != 0)
        RenderIntoDepthTarget(m_DepthNormalsTexture, kRTFormatARGB32, FindDepthNormalsShader(),
                              ColorRGBAf(0.5f, 0.5f, 1.0f, 1.0f), depthNormalsProperty.index);
    // RenderIntoDepthTarget leaves its texture active. This drops it, and a caller that wants
    // another target has to set it afterwards.
    RenderTexture::SetActive(nullptr, -1);
}

// Draws the camera's visible list into a pooled texture with one replacement shader, then
// publishes the texture under propertyName. Culling must have filled m_VisibleNodes first.
void Camera::RenderIntoDepthTarget(RenderTexture*& slot, int colorFormat, Shader* shader, const ColorRGBAf& clearColor,
                                   int propertyName)
{
    if (shader == nullptr)
        return;
    // The old texture goes back before a new one is asked for, so the pool can hand out the same
    // one again.
    GiveBack(slot);
    RenderBufferManager* pool = GetRenderBufferManager();
    slot = pool != nullptr ? pool->GetTempBuffer(-1, -1, 1, colorFormat, false, false,
                                                 RenderBufferManager::kReadWriteDefault)
                           : nullptr;
    if (slot == nullptr)
        return;

    RenderTexture::SetActive(slot, -1);
    GfxDevice& device = GetGfxDevice();
    const float color[4] = {clearColor.r, clearColor.g, clearColor.b, clearColor.a};
    device.Clear(kGfxClearAll, color, 1.0f, 0);
    PrepareRenderState(0);
    // Raises the depth that Culler::ForgetRenderer checks, so a renderer forgotten during the draw
    // is set to null in the cullers' lists. The matching call below must run on every way out, or
    // the count stays raised.
    SetRenderingActive(true);
    InstalledHooks<CameraRenderLoopHooks>::Get().RenderSceneShaderReplacement(m_VisibleNodes, shader, "RenderType");
    SetRenderingActive(false);
    // Keeps later draws from inheriting the normalization and flip state of this pass.
    device.SetNormalizationAndTransformFlip(kNormalizationDisabled, false);
    // Published only once the drawing is done, so shaders in the pass above don't get the texture
    // they are drawing into from this call.
    slot->SetGlobalShaderProperty(propertyName);
}

// Empties both slots, so calling it again without a render in between has no effect.
void Camera::ReleaseDepthTargets()
{
    GiveBack(m_DepthTexture);
    GiveBack(m_DepthNormalsTexture);
}

Shader* FindDepthShader()
{
    return FindSupportedShader("Hidden/Camera-DepthTexture");
}

Shader* FindDepthNormalsShader()
{
    return FindSupportedShader("Hidden/Camera-DepthNormalTexture");
}
