// The camera's part of a frame: its render sequence, its render state and
// clear, and the on-demand renders scripts ask for.
#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderLoopHooks.h"
#include "Runtime/Camera/CameraSkyboxHooks.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/ClearRect.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/SavedRenderState.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Misc/QualitySettings.h"

namespace
{
CameraRenderLoopHooks& RenderLoops()
{
    return InstalledHooks<CameraRenderLoopHooks>::Get();
}

int QualityAntiAliasing()
{
    const QualitySettings* quality = GetQualitySettings();
    return quality != nullptr ? quality->GetCurrent().antiAliasing : 0;
}

// Neither GL ES device offers cameras multisampled targets.
constexpr bool kDeviceSupportsMultisampling = false;

void SendNoDataMessage(Camera& camera, const MessageIdentifier& message)
{
    MessageData noData;
    camera.SendMessage(message, noData);
}

void LoadCameraMatrices(Camera& camera, GfxDevice& device)
{
    device.SetProjectionMatrix(camera.GetProjectionMatrix().GetPtr());
    device.SetViewMatrix(camera.GetWorldToCameraMatrix().GetPtr());
}
} // namespace

// Runs one whole frame on the nodes that the last cull left in m_VisibleNodes, so culling must
// come first. A shader passed in by the caller turns off the pre- and post-render messages, the
// image filters and the GUI layer. The camera's own replacement shader keeps those, but like the
// caller's it leaves out flares and object callbacks.
void Camera::RenderFrame(int flags, Shader* replacement, const std::string& tag)
{
    if (!CanRender())
        return;
    // Noted before replacement may be overwritten with the camera's own shader, as later steps
    // must still tell the two cases apart.
    const bool explicitReplacement = replacement != nullptr;
    const std::string* replacementTag = &tag;
    if (!explicitReplacement)
    {
        replacement = GetReplacementShader();
        replacementTag = &m_ReplacementTag;
    }
    SetRenderingActive(true);

    const Vector3f position = GetWorldPosition();
    const TimeManager* time = GetTimeManager();
    // Distance moved times the inverse frame time: 0.5 units at 60 frames a second gives 30 units
    // a second. Without a time manager the factor is 1, so the result is simply the distance
    // moved.
    m_Velocity = (position - m_PreviousPosition) * (time != nullptr ? time->GetInvDeltaTime() : 1.0f);
    m_PreviousPosition = position;

    GetRenderManager().SetCurrentCamera(this);
    RenderDepthTextures();
    PrepareRenderState(explicitReplacement ? flags : flags | kRenderFlagPrepareImageFilters);
    RenderScene(nullptr, explicitReplacement, replacement, *replacementTag);

    // A message handler run by RenderScene may have disabled the camera. The overlays are then
    // skipped unless the render is standalone, but the cleanup below still runs.
    if ((flags & kRenderFlagStandalone) != 0 || GetEnabled())
    {
        if (replacement == nullptr)
            DrawFlaresAndObjectCallbacks();
        ImageFilters* filters = GetImageFilters();
        if (!explicitReplacement && filters != nullptr)
            RenderImageFilters(*this, *filters, GetTargetTexture(), false);
        // The filters have by now written their result to the final target, so the GUI layer has
        // to be drawn there and not in the filters' scene texture.
        m_CurrentTarget = GetTargetTexture();
        if (!explicitReplacement)
            DrawGUILayer();
    }
    else
    {
        m_CurrentTarget = GetTargetTexture();
    }

    SetRenderingActive(false);
    DestroyFrameRenderers(0);
    RenderLoops().ReleaseTempBuffers(m_RenderLoop);
    ReleaseDepthTargets();
}

// Clears the target and draws the visible nodes in one of three ways: a callback wins over a
// replacement shader, and the normal render loop runs when neither is given.
void Camera::RenderScene(RenderSceneCallback callback, bool noMessages, Shader* replacement, const std::string& tag)
{
    if (!CanRender())
        return;
    if (!noMessages)
        SendNoDataMessage(*this, kOnPreRender);

    GfxDevice& device = GetGfxDevice();
    const RenderTexture* active = RenderTexture::GetActive();
    // sRGB writing is on only around the clear and follows the active texture's setting. With no
    // active texture, it is on when the project works in linear color space.
    device.SetSRGBWrite(active != nullptr ? active->GetSRGBReadWrite() : GetActiveColorSpace() == kLinearColorSpace);
    // A replacement shader render draws no skybox, so ClearRect must not count on one to fill the
    // background.
    const bool skyboxWillDraw = replacement == nullptr && FindSkyboxMaterial() != nullptr;
    ClearRect(static_cast<int>(m_ClearFlags), GetTargetPixelRect(), GammaToActiveColorSpace(m_BackGroundColor),
              skyboxWillDraw, 1.0f, 0);
    device.SetSRGBWrite(false);

    if (callback != nullptr)
        callback(*this, m_RenderLoop, m_VisibleNodes, replacement, tag);
    else if (replacement != nullptr)
        RenderLoops().RenderSceneShaderReplacement(m_VisibleNodes, replacement, tag);
    else
        RenderLoops().DoRenderLoop(m_RenderLoop, GetActualRenderingPath(), m_VisibleNodes);
    device.SetNormalizationAndTransformFlip(kNormalizationDisabled, false);

    if (!noMessages)
        SendNoDataMessage(*this, kOnPostRender);
}

// Path 2 always needs an intermediate texture. Since kDeviceSupportsMultisampling is false, the
// second test never applies, and for other paths the answer depends only on whether there are
// filters.
bool Camera::WantsFilterTexture()
{
    if (GetActualRenderingPath() == 2)
        return true;
    if (kDeviceSupportsMultisampling && QualityAntiAliasing() > 1)
        return false;
    const ImageFilters* filters = GetImageFilters();
    return filters != nullptr && filters->HasImageFilters();
}

bool Camera::TargetsBackBufferDirectly(bool wantsFilter) const
{
    if (wantsFilter || GetTargetTexture() != nullptr)
        return false;
    if (kDeviceSupportsMultisampling && QualityAntiAliasing() > 1)
        return true;
    // A camera that clears neither to a skybox nor to a color builds on the picture already in the
    // back buffer, which an intermediate texture would not contain.
    return m_ClearFlags != kClearSkybox && m_ClearFlags != kClearSolidColor;
}

// Chooses m_CurrentTarget and loads the viewport, matrices and shader constants for it. The target
// is bound only when kRenderFlagSetRenderTarget is given; otherwise whatever the caller made
// active stays active.
void Camera::PrepareRenderState(int flags)
{
    const bool wantsFilter = WantsFilterTexture();
    ImageFilters* filters = GetImageFilters();
    if ((flags & kRenderFlagPrepareImageFilters) != 0 && filters != nullptr)
        filters->Prepare(wantsFilter, m_HDR && m_HDRActive);

    m_CurrentTarget = nullptr;
    if (!TargetsBackBufferDirectly(wantsFilter))
    {
        m_CurrentTarget = filters != nullptr ? filters->GetFirstTexture() : nullptr;
        // Without a filter texture the camera's own target is used, and if that is null too, the
        // back buffer.
        if (m_CurrentTarget == nullptr)
            m_CurrentTarget = GetTargetTexture();
    }

    RenderManager& manager = GetRenderManager();
    int viewport[4];
    SnapRectToViewport(GetScreenViewportRect(), viewport);
    manager.SetCurrentViewport(viewport);

    GfxDevice& device = GetGfxDevice();
    if ((flags & kRenderFlagSetRenderTarget) != 0)
    {
        if (m_CurrentTarget == nullptr)
        {
            RenderTexture::SetActive(nullptr, -1);
        }
        else
        {
            RenderTexture::SetActive(m_CurrentTarget, m_CurrentTarget->IsCubemap() ? m_CubeFace : -1);
            // Worked out again because a filter texture is filled from its own corner: a camera at
            // (100, 0) on screen, drawing into a 400x300 filter texture, gets the viewport 0, 0,
            // 400, 300. The render manager was given the screen rectangle above.
            SnapRectToViewport(GetTargetPixelRect(), viewport);
        }
        FlipViewportForScreen(device, viewport);
        device.SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }

    LoadCameraMatrices(*this, device);
    LoadShaderConstants();
    // HDR needs a supported format and, except on path 2, antialiasing turned off.
    m_HDRActive = IsDefaultHDRFormatSupported() && (QualityAntiAliasing() == 0 || GetActualRenderingPath() == 2);
}

// An intermediate target is covered completely, while the camera's own target or the back buffer
// uses the camera's viewport rectangle. The result therefore depends on m_CurrentTarget being up
// to date.
Rectf Camera::GetTargetPixelRect() const
{
    if (m_CurrentTarget != nullptr && m_CurrentTarget != GetTargetTexture())
        return Rectf(0.0f, 0.0f, static_cast<float>(m_CurrentTarget->GetWidth()),
                     static_cast<float>(m_CurrentTarget->GetHeight()));
    return GetScreenViewportRect();
}

// Returns null for a missing game object, a missing component or a disabled one. The cast is
// unchecked, so classID must name a class derived from Behaviour.
Behaviour* Camera::FindEnabledBehaviour(int classID) const
{
    const GameObject* gameObject = GetGameObject();
    auto* behaviour = gameObject != nullptr ? static_cast<Behaviour*>(gameObject->QueryComponent(classID)) : nullptr;
    return behaviour != nullptr && behaviour->GetEnabled() ? behaviour : nullptr;
}

// An enabled skybox component on the camera's object comes first. If it has no material, the
// search goes on to the render settings, whose material may also be null.
Material* Camera::FindSkyboxMaterial()
{
    if (Behaviour* skybox = FindEnabledBehaviour(kSkyboxClassID))
    {
        if (Material* material = InstalledHooks<CameraSkyboxHooks>::Get().GetSkyboxMaterial(*skybox))
            return material;
    }
    return InstalledHooks<CameraRenderSettingsHooks>::Get().GetSkyboxMaterial();
}

void Camera::DrawFlaresAndObjectCallbacks()
{
    if (FindEnabledBehaviour(kFlareLayerClassID) != nullptr)
        GetFlareManager().RenderFlares();
    GetRenderManager().CallOnRenderObject();
}

void Camera::DrawGUILayer()
{
    if (Behaviour* guiLayer = FindEnabledBehaviour(kGUILayerClassID))
        static_cast<GUILayer*>(guiLayer)->RenderGUILayer();
}

// May return null, so callers have to test the result, as those here do.
ImageFilters* Camera::GetImageFilters() const
{
    return RenderLoops().GetImageFilters(m_RenderLoop);
}

void Camera::AddRenderImageFilter(const ImageFilter& filter)
{
    if (ImageFilters* filters = GetImageFilters())
        filters->AddImageFilter(filter);
}

void Camera::RemoveRenderImageFilter(const ImageFilter& filter)
{
    if (ImageFilters* filters = GetImageFilters())
        filters->RemoveImageFilter(filter);
}

// Renders outside the regular camera loop, so it does its own renderer update, aspect refresh and
// cull before RenderFrame. The standalone flag lets a disabled camera draw its overlays too.
void Camera::Render(int flags, Shader* replacement, const std::string& tag)
{
    flags |= kRenderFlagStandalone;
    UpdateAllRenderers();
    // With kRenderFlagDontRestore nothing is saved or put back, and this camera stays the current
    // one afterwards.
    const bool restore = (flags & kRenderFlagDontRestore) == 0;
    SavedRenderState saved;
    if (restore)
        SaveRenderState(saved);

    GetRenderManager().SetCurrentCamera(this);
    RefreshComputedAspect();
    CullForced();

    GfxDevice& device = GetGfxDevice();
    // Asked once and kept, so that BeginFrameOnDemand and EndFrame always come as a pair.
    const bool bracket = device.NeedsFrameForOnDemandRender();
    if (bracket)
        device.BeginFrameOnDemand(0);
    RenderFrame(flags, replacement, tag);
    if (bracket)
        device.EndFrame();

    if (restore)
        RestoreRenderState(saved);
}

// Unlike RenderFrame, which passes on its caller's flags, this always asks for the target to be
// bound, so drawing can follow directly.
void Camera::SetupAsCurrent()
{
    GetRenderManager().SetCurrentCamera(this);
    PrepareRenderState(kRenderFlagStandalone | kRenderFlagSetRenderTarget);
}

void Camera::DoClear()
{
    ClearRect(static_cast<int>(m_ClearFlags), GetTargetPixelRect(), m_BackGroundColor, FindSkyboxMaterial() != nullptr,
              1.0f, 0);
    RenderSkybox();
}

void Camera::RenderSkybox()
{
    if (m_ClearFlags != kClearSkybox)
        return;
    if (Material* material = FindSkyboxMaterial())
        InstalledHooks<CameraSkyboxHooks>::Get().RenderSkybox(*material, *this);
}

void Camera::DestroyFrameRenderers(std::size_t firstIndex)
{
    DestroyIntermediateRenderers(m_FrameRenderers, firstIndex);
}

// Null means no current camera, with drawing going to the back buffer.
void SetupCurrentCamera(Camera* camera)
{
    if (camera != nullptr)
    {
        camera->SetupAsCurrent();
        return;
    }
    GetRenderManager().SetCurrentCamera(nullptr);
    RenderTexture::SetActive(nullptr, -1);
}

// Does nothing at all without a skybox material, not even the depth clear. Unlike
// Camera::RenderSkybox, it ignores the camera's clear flags.
void ClearWithSkybox(bool clearDepth, Camera* camera)
{
    Material* material = camera != nullptr ? camera->FindSkyboxMaterial() : nullptr;
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // The camera need not be the current one, so its matrices are loaded here before the skybox is
    // drawn.
    LoadCameraMatrices(*camera, device);
    if (clearDepth)
    {
        const float transparentBlack[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        // Only depth and stencil are named in the mask, so the color passed along is not written.
        device.Clear(kGfxClearDepth | kGfxClearStencil, transparentBlack, 1.0f, 0);
    }
    InstalledHooks<CameraSkyboxHooks>::Get().RenderSkybox(*material, *camera);
}
