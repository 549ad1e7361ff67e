/*
 * Routes the engine's lifecycle, level-change, video-texture, quit and web-camera hooks to the
 * player's own functions. The file keeps one static object per hook interface, and the install
 * function hands their addresses to InstalledHooks, while the uninstall function replaces them
 * with null. The engine decides when each hook runs, so the order between hooks is its own and
 * only the order inside one hook is set here. Steps that need the graphics device, a manager or
 * the settings look it up at call time and do nothing when it is absent.
 */
#include "PlatformDependent/iPhonePlayer/PlayerEngineHooks.h"

#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/VideoTexture/MyAVController.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Filters/Particles/LegacyParticleHooks.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIDispatcher.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BaseVideoTexture.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/EngineLifecycleHooks.h"
#include "Runtime/Misc/LevelLoadingHooks.h"
#include "Runtime/Misc/LightmapIndexShift.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Misc/TextureHooks.h"
#include "Runtime/Utilities/PlayerPrefs.h"

namespace
{
class PlayerLifecycle final : public EngineLifecycleHooks
{
public:
    void CreateRendererSharedTransform() override { Renderer::InitializeIdentityTransform(); }
    void CleanupRenderers() override { Renderer::CleanupIdentityTransform(); }
    void CreateRenderBufferPool() override { InitRenderBufferManager(); }
    void CreateScreenManager() override { ConstructScreenManagerIPhone(); }
    // One hook creates both parts of the GUI state, the clip state first, but two separate hooks
    // destroy them, so the engine can run other steps between the two teardowns.
    void CreateGUIState() override
    {
        InitGUIClip();
        InitGUIDispatcher();
    }
    // The device is done with every command before the objects go.
    void FinishRendering() override { PlayerGfxFinish(); }
    void ClearTextMeshGenerators() override { TextMeshGenerator2::Flush(); }
    // The leading :: picks the free function. Without it the name would find this member and the
    // call would recurse without end. ShutdownDeviceInput below needs it for the same reason.
    void WaitForScreenshotWriter() override { ::WaitForScreenshotWriter(); }
    void DestroyRenderBufferPool() override { CleanupRenderBufferManager(); }
    void DestroyGUIDispatcher() override { CleanupGUIDispatcher(); }
    void DestroyGUIClipState() override { CleanupGUIClip(); }
    void DestroyScreenManager() override { ReleaseScreenManager(); }
};

class PlayerLevelChanges final : public LevelLoadingHooks
{
public:
    void FlushCuller() override { Culler::FlushAll(); }
    void ReleaseAllRenderTextures() override
    {
        // A level can change while no device exists, and then this hook has nothing to release.
        if (IsGfxDevice())
            RenderTexture::ReleaseAll();
    }
    // Loading touched the library behind the device's caches.
    void InvalidateGraphicsState() override
    {
        if (IsGfxDevice())
            GetGfxDevice().InvalidateState();
    }
    void VideoTexturesBeforeLevelChange() override { BaseVideoTexture::PauseAllVideoTextures(); }
    void ReseedRandomGenerator(int index, unsigned seed) override { ReseedLevelRandomGenerator(index, seed); }
    void ApplyQualitySettings() override
    {
        if (QualitySettings* quality = GetQualitySettings())
            quality->ApplySettings(-1, false);
    }
    // The additive level's lightmaps go after the current ones; its own settings are not kept.
    void MergeAdditiveLightmaps(Object& loaded, const std::vector<Object*>& objects) override
    {
        LightmapSettings* current = GetLightmapSettings();
        auto* added = DynamicCast<LightmapSettings>(&loaded);
        // The cast gives null when the loaded object is of another type. The last test keeps the
        // current settings from being appended to themselves and then destroyed below.
        if (current == nullptr || added == nullptr || current == added)
            return;
        // The count must be read before the append. With 3 current lightmaps and 2 added ones the
        // shift is 3, so a loaded index 0 means slot 3. Read afterwards, the count would be 5 and
        // point past the added lightmaps.
        ShiftLoadedLightmapIndices(objects, static_cast<int>(current->GetLightmaps().size()));
        current->AppendLightmaps(added->GetLightmaps());
        // Comes last because the append still reads from this object. It is the same object as the
        // caller's loaded reference, which must not be used after this hook returns.
        DestroySingleObject(added);
    }
};

class PlayerVideoTextures final : public VideoTextureHooks
{
public:
    void UpdateAllVideoTextures() override { BaseVideoTexture::UpdateAllVideoTextures(); }
};

class PlayerQuit final : public PlayerQuitHooks
{
public:
    void QuitVideoTextures() override { BaseVideoTexture::StopAllVideoTextures(); }
    void QuitNetworking() override
    {
        // Either slot may be empty, so each manager is told of the quit only if it exists, the
        // network manager first.
        for (const int slot : {kNetworkManagerSlot, kMasterServerInterfaceSlot})
            if (GameManager* manager = static_cast<GameManager*>(GetGlobalManager(slot)))
                manager->ApplicationQuit();
    }
    void ReleaseCursor() override
    {
        if (ScreenManager* screen = GetScreenManager())
            screen->ReleaseCursor();
    }
    void SavePlayerPreferences() override { PlayerPrefs::Save(); }
    void ShutdownDeviceInput() override { ::ShutdownDeviceInput(); }
};

// These objects have static storage because the hooks are given their bare addresses, which must
// stay valid until the uninstall.
PlayerLifecycle gPlayerLifecycle;
PlayerQuit gPlayerQuit;
PlayerVideoTextures gPlayerVideoTextures;
PlayerLevelChanges gPlayerLevelChanges;
IPhoneWebCamCaptureHooks gPlayerWebCams;
} // namespace

void InstallPlayerEngineHooks()
{
    InstalledHooks<EngineLifecycleHooks>::Install(&gPlayerLifecycle);
    InstalledHooks<LevelLoadingHooks>::Install(&gPlayerLevelChanges);
    InstalledHooks<VideoTextureHooks>::Install(&gPlayerVideoTextures);
    InstalledHooks<PlayerQuitHooks>::Install(&gPlayerQuit);
    InstalledHooks<WebCamCaptureHooks>::Install(&gPlayerWebCams);
}

void UninstallPlayerEngineHooks()
{
    InstalledHooks<EngineLifecycleHooks>::Install(nullptr);
    InstalledHooks<LevelLoadingHooks>::Install(nullptr);
    InstalledHooks<VideoTextureHooks>::Install(nullptr);
    InstalledHooks<PlayerQuitHooks>::Install(nullptr);
    InstalledHooks<WebCamCaptureHooks>::Install(nullptr);
}
