#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Classes/main.h"
#include "External/glazier/Library/GrabPass.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "Runtime/AssetBundles/AssetBundleLoader.h"
#include "Runtime/BaseClasses/ComponentScriptingHooks.h"
#include "Runtime/BaseClasses/PersistentObjectLoader.h"
#include "Runtime/BaseClasses/ScriptingObjectHandles.h"
#include "Runtime/Camera/CameraRenderLoopHooks.h"
#include "Runtime/Camera/CameraSkyboxHooks.h"
#include "Runtime/Camera/RenderLayers/GUITextGenerator.h"
#include "Runtime/Camera/RenderLoops/LightProbeHooks.h"
#include "Runtime/Dynamics/PhysicsMeshAccess.h"
#include "Runtime/Filters/AnimationCullingHooks.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Misc/GlyphRasterizer.h"
#include "Runtime/GUI/GUIScriptCalls.h"
#include "Runtime/GameCode/AnimationStateAccess.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/GameCode/MeshRendererAccess.h"
#include "Runtime/GameCode/PlayerSettingsAccess.h"
#include "Runtime/GameCode/RigidbodyAccess.h"
#include "Runtime/GameCode/TimeManagerAccess.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/RenderLoopHooks.h"
#include "Runtime/GfxDevice/SkinningRecord.h"
#include "Runtime/GfxDevice/opengles20/GLES20Hooks.h"
#include "Runtime/Graphics/ParticleSystem/ParticleMeshAccess.h"
#include "Runtime/Graphics/VideoTexture/WebCamCapture.h"
#include "Runtime/Input/DeviceInputHooks.h"
#include "Runtime/Misc/AdHooks.h"
#include "Runtime/Misc/AppShellHooks.h"
#include "Runtime/Misc/ApplicationHooks.h"
#include "Runtime/Misc/AssetBundleHooks.h"
#include "Runtime/Misc/AudioHooks.h"
#include "Runtime/Misc/CameraHooks.h"
#include "Runtime/Misc/DeviceHooks.h"
#include "Runtime/Misc/EngineLifecycleHooks.h"
#include "Runtime/Misc/GUIHooks.h"
#include "Runtime/Misc/GameCenterHooks.h"
#include "Runtime/Misc/GfxDeviceHooks.h"
#include "Runtime/Misc/HandheldHooks.h"
#include "Runtime/Misc/KeyboardHooks.h"
#include "Runtime/Misc/LODGroupManagerHooks.h"
#include "Runtime/Misc/LevelLoadingHooks.h"
#include "Runtime/Misc/LoadingHooks.h"
#include "Runtime/Misc/NavigationHooks.h"
#include "Runtime/Misc/NotificationHooks.h"
#include "Runtime/Misc/ParticleHooks.h"
#include "Runtime/Misc/QualitySettingsHooks.h"
#include "Runtime/Misc/RendererHooks.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Misc/ScreenManagerHooks.h"
#include "Runtime/Misc/ScreenshotCameraHooks.h"
#include "Runtime/Misc/TerrainHooks.h"
#include "Runtime/Misc/TextureHooks.h"
#include "Runtime/Mono/ScriptedBehaviourServices.h"
#include "Runtime/Shaders/BatchRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/TextureAccess.h"
#include "Runtime/Streams/WWW.h"
#include "Runtime/Utilities/PlayerPrefs.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// The guard over the engine's seams: the program started as `quorva --bundle`
// starts it, on the character's bundle, must leave every seam the engine calls
// through filled by the product's own implementation. A seam found in the
// code but missing from the table below fails too, so a seam added later
// comes with its product side or with a stated reason here.
namespace
{
// What the default of each seam kind would be, and how to tell it apart.
template <class Hooks> bool Installed()
{
    return InstalledHooks<Hooks>::Installed() != nullptr;
}

// A setter seam whose getter falls back to a built-in default is filled when
// its getter answers something other than that default.
template <class Seam, auto Get, auto Set> bool SetBeyondItsDefault()
{
    Seam* filled = const_cast<Seam*>(&Get());
    Set(nullptr);
    const bool differs = &Get() != filled;
    Set(filled);
    return differs;
}

struct SeamCheck
{
    bool (*filled)();
};

// Every seam with the question that tells whether the product filled it.
const std::map<std::string, SeamCheck>& CheckedSeams()
{
    static const std::map<std::string, SeamCheck> seams = {
        {"AdHooks", {&Installed<AdHooks>}},
        {"AnimationCullingHooks", {&Installed<AnimationCullingHooks>}},
        {"AnimationStateAccess", {&SetBeyondItsDefault<AnimationStateAccess, &GetAnimationStateAccess, &SetAnimationStateAccess>}},
        {"AppShellHooks", {&Installed<AppShellHooks>}},
        {"ApplicationHooks", {&Installed<ApplicationHooks>}},
        {"AssetBundleHooks", {&Installed<AssetBundleHooks>}},
        {"AudioHooks", {&Installed<AudioHooks>}},
        {"BatchRendererHooks", {&Installed<BatchRendererHooks>}},
        {"BuiltinResourceAccess", {&SetBeyondItsDefault<BuiltinResourceAccess, &GetBuiltinResourceAccess, &SetBuiltinResourceAccess>}},
        {"CameraHooks", {&Installed<CameraHooks>}},
        {"CameraRenderLoopHooks", {&Installed<CameraRenderLoopHooks>}},
        {"CameraRenderSettingsHooks", {&Installed<CameraRenderSettingsHooks>}},
        {"CameraSkyboxHooks", {&Installed<CameraSkyboxHooks>}},
        {"ComponentScriptingHooks", {&SetBeyondItsDefault<ComponentScriptingHooks, &GetComponentScriptingHooks, &SetComponentScriptingHooks>}},
        {"DeviceHooks", {&Installed<DeviceHooks>}},
        {"DeviceInputHooks", {&Installed<DeviceInputHooks>}},
        {"EngineLifecycleHooks", {&Installed<EngineLifecycleHooks>}},
        {"GLES20FixedFunctionHooks", {&Installed<GLES20FixedFunctionHooks>}},
        {"GLES20PresentHooks", {&Installed<GLES20PresentHooks>}},
        {"GLES20TextureHooks", {&Installed<GLES20TextureHooks>}},
        {"GUIHooks", {&Installed<GUIHooks>}},
        {"GUITextGenerator", {[] { return GetGUITextGenerator() != nullptr; }}},
        {"GameCenterHooks", {&Installed<GameCenterHooks>}},
        {"GfxDevice", {&IsGfxDevice}},
        {"GfxDeviceHooks", {&Installed<GfxDeviceHooks>}},
        {"GlslProgramHooks", {&Installed<GlslProgramHooks>}},
        {"GlyphRasterizer", {&SetBeyondItsDefault<GlyphRasterizer, &GetGlyphRasterizer, &SetGlyphRasterizer>}},
        {"GrabBufferHooks", {&Installed<Glazier::GrabBufferHooks>}},
        {"GrabCameraHooks", {&Installed<Glazier::GrabCameraHooks>}},
        {"GraphicsResourceReloadHooks", {&Installed<GraphicsResourceReloadHooks>}},
        {"HandheldHooks", {&Installed<HandheldHooks>}},
        {"KeyboardHooks", {&Installed<KeyboardHooks>}},
        {"LODGroupManagerHooks", {&Installed<LODGroupManagerHooks>}},
        {"LevelLoadingHooks", {&Installed<LevelLoadingHooks>}},
        {"LightProbeHooks", {&Installed<LightProbeHooks>}},
        {"LoadedScriptLookupHooks", {&Installed<LoadedScriptLookupHooks>}},
        {"ManagedRuntimeAccess", {&SetBeyondItsDefault<ManagedRuntimeAccess, &GetManagedRuntimeAccess, &SetManagedRuntimeAccess>}},
        {"MaterialInstanceHooks", {&Installed<MaterialInstanceHooks>}},
        {"MeshParticleEmitterHooks", {&Installed<MeshParticleEmitterHooks>}},
        {"MeshRendererAccess", {&SetBeyondItsDefault<MeshRendererAccess, &GetMeshRendererAccess, &SetMeshRendererAccess>}},
        {"NavigationHooks", {&Installed<NavigationHooks>}},
        {"NotificationHooks", {&Installed<NotificationHooks>}},
        {"ParticleHooks", {&Installed<ParticleHooks>}},
        {"ParticleMeshAccess", {&Installed<ParticleMeshAccess>}},
        {"PendingReadPixelsHooks", {&Installed<PendingReadPixelsHooks>}},
        {"PersistentObjectLoader", {[] { return GetPersistentObjectLoader() != nullptr; }}},
        {"PhysicsMeshAccess", {&SetBeyondItsDefault<PhysicsMeshAccess, &GetPhysicsMeshAccess, &SetPhysicsMeshAccess>}},
        {"PlatformGfxDeviceHooks", {&Installed<PlatformGfxDeviceHooks>}},
        {"PlatformWWWHooks", {&Installed<PlatformWWWHooks>}},
        {"PlayerPrefsStore", {[] { return GetPlayerPrefsStore() != nullptr; }}},
        {"PlayerQuitHooks", {&Installed<PlayerQuitHooks>}},
        {"PlayerSettingsAccess", {&SetBeyondItsDefault<PlayerSettingsAccess, &GetPlayerSettingsAccess, &SetPlayerSettingsAccess>}},
        {"PreloadManagerHooks", {&Installed<PreloadManagerHooks>}},
        {"QualitySettingsHooks", {&Installed<QualitySettingsHooks>}},
        {"RenderLoopHooks", {&Installed<RenderLoopHooks>}},
        {"RenderTexturePoolHooks", {&Installed<RenderTexturePoolHooks>}},
        {"RendererHooks", {&Installed<RendererHooks>}},
        {"RigidbodyAccess", {&SetBeyondItsDefault<RigidbodyAccess, &GetRigidbodyAccess, &SetRigidbodyAccess>}},
        {"ScreenManager", {[] { return GetScreenManager() != nullptr; }}},
        {"ScreenManagerHooks", {&Installed<ScreenManagerHooks>}},
        {"ScreenshotCameraHooks", {&Installed<ScreenshotCameraHooks>}},
        {"ScriptedBehaviourServices", {&SetBeyondItsDefault<ScriptedBehaviourServices, &GetScriptedBehaviourServices, &SetScriptedBehaviourServices>}},
        {"ScriptingObjectHandles", {&SetBeyondItsDefault<ScriptingObjectHandles, &GetScriptingObjectHandles, &SetScriptingObjectHandles>}},
        {"SkinningHooks", {&Installed<SkinningHooks>}},
        {"TerrainHooks", {&Installed<TerrainHooks>}},
        {"TextureAccess", {&Installed<TextureAccess>}},
        {"TextureUploadHooks", {&Installed<TextureUploadHooks>}},
        {"TimeManagerAccess", {&SetBeyondItsDefault<TimeManagerAccess, &GetTimeManagerAccess, &SetTimeManagerAccess>}},
        {"VideoTextureHooks", {&Installed<VideoTextureHooks>}},
        {"WebCamCaptureHooks", {&Installed<WebCamCaptureHooks>}},
    };
    return seams;
}

// The seams that stay at their default, each with its reason.
const std::map<std::string, std::string>& DefaultSeams()
{
    static const std::map<std::string, std::string> seams = {
        {"GUIScriptCalls", "its default is the scripting host's own calls; only tests put receivers in its place"},
        {"ScriptingRuntimeCalls", "its default is the Mono runtime's own table; only tests put a recorder in its place"},
        {"WebStreamHooks", "the first web stream made fills it; before that the pass has no stream to update"},
    };
    return seams;
}

// The seams named in the product's code, read as text: every class used as
// InstalledHooks<T>, and every interface handed to a Set<T>/Install<T>
// function declared in a header. Comments are skipped.
std::set<std::string> SeamsInTheCode()
{
    namespace fs = std::filesystem;
    const fs::path root = QUORVA_SOURCE_DIR;
    const std::set<std::string> notProduct = {"tests", "fuzz", "bench", "out"};
    std::set<std::string> found;
    const auto identifierAt = [](const std::string& text, std::size_t at) {
        std::size_t end = at;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        return text.substr(at, end - at);
    };
    for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator(); ++entry)
    {
        const std::string name = entry->path().filename().string();
        if (entry->is_directory() && entry.depth() == 0 &&
            (notProduct.count(name) != 0 || name.rfind("build", 0) == 0 || name[0] == '.'))
        {
            entry.disable_recursion_pending();
            continue;
        }
        const std::string extension = entry->path().extension().string();
        if (!entry->is_regular_file() || (extension != ".h" && extension != ".cpp"))
            continue;
        std::ifstream file(entry->path());
        std::string line;
        while (std::getline(file, line))
        {
            line = line.substr(0, line.find("//"));
            const std::string hooksOpen = "InstalledHooks<";
            for (std::size_t at = line.find(hooksOpen); at != std::string::npos; at = line.find(hooksOpen, at + 1))
            {
                const std::size_t close = line.find('>', at);
                if (close == std::string::npos)
                    continue;
                std::string type = line.substr(at + hooksOpen.size(), close - at - hooksOpen.size());
                if (const std::size_t scope = type.rfind("::"); scope != std::string::npos)
                    type.erase(0, scope + 2);
                if (type == identifierAt(type, 0) && type != "Hooks")
                    found.insert(type);
            }
            if (extension != ".h")
                continue;
            for (const std::string verb : {"void Set", "void Install"})
            {
                if (line.rfind(verb, 0) != 0)
                    continue;
                const std::string named = identifierAt(line, verb.size());
                const std::size_t open = verb.size() + named.size();
                if (named.empty() || line.compare(open, 1, "(") != 0)
                    continue;
                std::string argument = line.substr(open + 1);
                if (argument.rfind("const ", 0) == 0)
                    argument.erase(0, 6);
                if (argument.rfind(named + "*", 0) == 0 || argument.rfind(named + " *", 0) == 0)
                    found.insert(named);
            }
        }
    }
    return found;
}

void UseNoDeploymentSettings()
{
    foundation::DeploymentSettings::setCurrent(std::make_shared<foundation::DeploymentSettings>());
}

// The shell run as `quorva --bundle` runs it on the character's bundle, until
// a fifth of a second after the first level; then the unfilled seams.
std::vector<std::string> UnfilledSeamsOnceStarted()
{
    UseNoDeploymentSettings();
    StopEngineForTests();
    foundation::Bundle::setMainBundlePath(QUORVA_ENGINE_BUNDLE);
    foundation::RunLoop::setMain(foundation::RunLoop::create(std::make_shared<foundation::VirtualClock>()));
    std::vector<std::string> unfilled = {"the first level never loaded"};
    foundation::RunLoop::main().performAfterDelay(0.4, [&unfilled] {
        unfilled.clear();
        if (PlayerIsFirstLevelLoaded())
            for (const auto& [name, check] : CheckedSeams())
                if (!check.filled())
                    unfilled.push_back(name);
        foundation::RunLoop::main().stop();
    });
    char program[] = "quorva";
    char* argv[] = {program, nullptr};
    testing::internal::CaptureStdout();
    EXPECT_EQ(ShellMain(1, argv), 0);
    testing::internal::GetCapturedStdout();
    // As the host ends: the device goes while the engine's allocator is there.
    DestroyGfxDevice();
    return unfilled;
}
} // namespace

TEST(StartUpSeams, EverySeamInTheCodeIsCheckedOrStaysDefaultForAReason)
{
    std::vector<std::string> unlisted;
    for (const std::string& seam : SeamsInTheCode())
        if (CheckedSeams().count(seam) == 0 && DefaultSeams().count(seam) == 0)
            unlisted.push_back(seam);
    EXPECT_EQ(unlisted, std::vector<std::string>{}) << "each new seam needs its product side and a line here";
    for (const auto& [seam, reason] : DefaultSeams())
        EXPECT_FALSE(reason.empty()) << seam;
}

TEST(StartUpSeams, TheStartedPlayerFillsEverySeamWithTheProductsOwn)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::vector<std::string> unfilled = UnfilledSeamsOnceStarted();
            for (const std::string& seam : unfilled)
                std::fprintf(stderr, "unfilled: %s\n", seam.c_str());
            std::exit(unfilled.empty() && !testing::Test::HasFailure() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
