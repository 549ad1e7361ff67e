/*
 * Compares the seams named in the source text with two tables, and then with what a started player
 * really holds. SeamsInTheCode collects the names, and the first test fails for one that is in
 * neither CheckedSeams nor DefaultSeams. The second test runs the shell in a child process: a
 * timer in SeamsWrongOnceStarted waits for the first level, then SeamsNotFilledByTheProduct asks
 * each entry of CheckedSeams which class fills its seam. The wrong ones go to stderr, and the exit
 * status carries the verdict to the parent.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeinfo>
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
// The class of what fills a seam, as its source names it: product
// implementations mostly live in a file's anonymous namespace, so that
// qualifier is dropped.
template <class T> std::string ClassNameOf(const T& object)
{
    // For a class with virtual functions, typeid on a reference gives the class of the actual
    // object, not of T. An AdHooks reference to a PlayerAds therefore yields PlayerAds; without a
    // virtual function it would yield AdHooks.
    const char* mangled = typeid(object).name();
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so it is released with free and not with
    // delete. When it fails, the status is not 0 and the mangled name is used instead.
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    std::string name = status == 0 ? demangled.get() : mangled;
    const std::string anonymous = "(anonymous namespace)::";
    // Repeated until none is left, as nested names can hold the qualifier more than once.
    // "(anonymous namespace)::PlayerAds" becomes "PlayerAds"; a named namespace stays in the
    // result and would have to be written in the table too.
    for (std::size_t at = name.find(anonymous); at != std::string::npos; at = name.find(anonymous))
        name.erase(at, anonymous.size());
    return name;
}

template <class T> std::string ClassNameOrNothing(const T* object)
{
    // The empty string means that nothing fills the seam; SeamsNotFilledByTheProduct relies on
    // that.
    return object != nullptr ? ClassNameOf(*object) : std::string();
}

template <class Hooks> std::string Installed()
{
    // Goes through the pointer, so that a slot with nothing in it can be told from a filled one.
    return ClassNameOrNothing(InstalledHooks<Hooks>::Installed());
}

// A setter seam whose getter falls back to a built-in default holds what
// its getter answers while that differs from the default.
template <class Seam, auto Get, auto Set> std::string SetBeyondItsDefault()
{
    // The cast is for getters that answer a const reference, since the pointer has to go back
    // through the setter.
    Seam* filled = const_cast<Seam*>(&Get());
    // Setting null makes the getter answer its default, and the two addresses are then compared.
    // If they are the same, the seam was never filled and the result is empty. The seam is really
    // at its default between the two Set calls, so nothing may call through it there, and the
    // second Set must run in either case.
    Set(nullptr);
    const bool differs = &Get() != filled;
    Set(filled);
    return differs ? ClassNameOf(*filled) : std::string();
}

std::string TheGfxDevice()
{
    // Asked first because GetGfxDevice answers a reference, which cannot stand for a missing
    // device.
    return IsGfxDevice() ? ClassNameOf(GetGfxDevice()) : std::string();
}

// A plain function pointer is enough for filledBy, as the template instances and the lambdas
// without captures in the table both convert to it.
struct SeamCheck
{
    // The class of what fills the seam; empty while nothing does.
    std::string (*filledBy)();
    // The product's class that start-up puts there.
    std::string productClass;
};

// Every seam, how to tell what fills it, and the product class that should.
const std::map<std::string, SeamCheck>& CheckedSeams()
{
    // Keys must be spelled as SeamsInTheCode reports them, without a namespace:
    // Glazier::GrabBufferHooks is listed as GrabBufferHooks. The check is chosen by how a seam is
    // read: Installed for InstalledHooks slots, SetBeyondItsDefault for getters that never come
    // back empty, and a small lambda for getters that answer a pointer. One class may fill two
    // seams, as PlatformDevice and Texture2DHooks do. The GfxDevice entry expects GLES 2.0 because
    // the run below passes no --gles option.
    static const std::map<std::string, SeamCheck> seams = {
        {"AdHooks", {&Installed<AdHooks>, "PlayerAds"}},
        {"AnimationCullingHooks", {&Installed<AnimationCullingHooks>, "ComponentCullingHooks"}},
        {"AnimationStateAccess",
         {&SetBeyondItsDefault<AnimationStateAccess, &GetAnimationStateAccess, &SetAnimationStateAccess>,
          "AnimationComponentStates"}},
        {"AppShellHooks", {&Installed<AppShellHooks>, "AppShell"}},
        {"ApplicationHooks", {&Installed<ApplicationHooks>, "PlayerApplication"}},
        {"AssetBundleHooks", {&Installed<AssetBundleHooks>, "AssetBundleLookup"}},
        {"AudioHooks", {&Installed<AudioHooks>, "ManagerAudioHooks"}},
        {"BatchRendererHooks", {&Installed<BatchRendererHooks>, "RendererSubsetDraws"}},
        {"BuiltinResourceAccess",
         {&SetBeyondItsDefault<BuiltinResourceAccess, &GetBuiltinResourceAccess, &SetBuiltinResourceAccess>,
          "BuiltinResourceManager"}},
        {"CameraHooks", {&Installed<CameraHooks>, "SceneCameraHooks"}},
        {"CameraRenderLoopHooks", {&Installed<CameraRenderLoopHooks>, "RenderLoopCameraHooks"}},
        {"CameraRenderSettingsHooks", {&Installed<CameraRenderSettingsHooks>, "RenderSettingsCameraHooks"}},
        {"CameraSkyboxHooks", {&Installed<CameraSkyboxHooks>, "SkyboxCameraHooks"}},
        {"ComponentScriptingHooks",
         {&SetBeyondItsDefault<ComponentScriptingHooks, &GetComponentScriptingHooks, &SetComponentScriptingHooks>,
          "MonoComponentScriptingHooks"}},
        {"DeviceHooks", {&Installed<DeviceHooks>, "PlayerDevice"}},
        {"DeviceInputHooks", {&Installed<DeviceInputHooks>, "PlayerDeviceInput"}},
        {"EngineLifecycleHooks", {&Installed<EngineLifecycleHooks>, "PlayerLifecycle"}},
        {"GLES20FixedFunctionHooks", {&Installed<GLES20FixedFunctionHooks>, "FixedFunctionProgramCache"}},
        {"GLES20PresentHooks", {&Installed<GLES20PresentHooks>, "PlatformDevice"}},
        {"GLES20TextureHooks", {&Installed<GLES20TextureHooks>, "TexturesGLES20"}},
        {"GUIHooks", {&Installed<GUIHooks>, "GUIPlayerLoopHooks"}},
        {"GUITextGenerator", {[] { return ClassNameOrNothing(GetGUITextGenerator()); }, "GUITextLayoutGenerator"}},
        {"GameCenterHooks", {&Installed<GameCenterHooks>, "PlayerGameCenter"}},
        {"GfxDevice", {&TheGfxDevice, "GfxDeviceGLES20"}},
        {"GfxDeviceHooks", {&Installed<GfxDeviceHooks>, "DeviceFrameHooks"}},
        {"GlslProgramHooks", {&Installed<GlslProgramHooks>, "GlslProgramMaker"}},
        {"GlyphRasterizer",
         {&SetBeyondItsDefault<GlyphRasterizer, &GetGlyphRasterizer, &SetGlyphRasterizer>,
          "FreeTypeGlyphRasterizer"}},
        {"GrabBufferHooks", {&Installed<Glazier::GrabBufferHooks>, "RenderTextureGrabBuffers"}},
        {"GrabCameraHooks", {&Installed<Glazier::GrabCameraHooks>, "CameraGrabHooks"}},
        {"GraphicsResourceReloadHooks", {&Installed<GraphicsResourceReloadHooks>, "ReleaseOnContextLoss"}},
        {"HandheldHooks", {&Installed<HandheldHooks>, "PlayerHandheld"}},
        {"KeyboardHooks", {&Installed<KeyboardHooks>, "PlayerKeyboard"}},
        {"LODGroupManagerHooks", {&Installed<LODGroupManagerHooks>, "QualitySettingsTarget"}},
        {"LevelLoadingHooks", {&Installed<LevelLoadingHooks>, "PlayerLevelChanges"}},
        {"LightProbeHooks", {&Installed<LightProbeHooks>, "LightProbeForwardHooks"}},
        {"LoadedScriptLookupHooks", {&Installed<LoadedScriptLookupHooks>, "MonoLoadedScriptLookup"}},
        {"ManagedRuntimeAccess",
         {&SetBeyondItsDefault<ManagedRuntimeAccess, &GetManagedRuntimeAccess, &SetManagedRuntimeAccess>,
          "MonoRuntimeAccess"}},
        {"MaterialInstanceHooks", {&Installed<MaterialInstanceHooks>, "ProceduralInstances"}},
        {"MeshParticleEmitterHooks", {&Installed<MeshParticleEmitterHooks>, "MeshEmitterMesh"}},
        {"MeshRendererAccess",
         {&SetBeyondItsDefault<MeshRendererAccess, &GetMeshRendererAccess, &SetMeshRendererAccess>,
          "RendererAccess"}},
        {"NavigationHooks", {&Installed<NavigationHooks>, "CrowdManager"}},
        {"NotificationHooks", {&Installed<NotificationHooks>, "PlayerNotificationServices"}},
        {"ParticleHooks", {&Installed<ParticleHooks>, "ParticleUpdate"}},
        {"ParticleMeshAccess", {&Installed<ParticleMeshAccess>, "MeshParticleAccess"}},
        {"PendingReadPixelsHooks", {&Installed<PendingReadPixelsHooks>, "Texture2DHooks"}},
        {"PersistentObjectLoader", {[] { return ClassNameOrNothing(GetPersistentObjectLoader()); },
                  "PathNamePersistentManager"}},
        {"PhysicsMeshAccess",
         {&SetBeyondItsDefault<PhysicsMeshAccess, &GetPhysicsMeshAccess, &SetPhysicsMeshAccess>,
          "MeshPhysicsAccess"}},
        {"PlatformGfxDeviceHooks", {&Installed<PlatformGfxDeviceHooks>, "PlatformDevice"}},
        {"PlatformWWWHooks", {&Installed<PlatformWWWHooks>, "iPhoneDownloads"}},
        {"PlayerPrefsStore", {[] { return ClassNameOrNothing(GetPlayerPrefsStore()); }, "UserDefaultsPlayerPrefs"}},
        {"PlayerQuitHooks", {&Installed<PlayerQuitHooks>, "PlayerQuit"}},
        {"PlayerSettingsAccess",
         {&SetBeyondItsDefault<PlayerSettingsAccess, &GetPlayerSettingsAccess, &SetPlayerSettingsAccess>,
          "PlayerSettings"}},
        {"PreloadManagerHooks", {&Installed<PreloadManagerHooks>, "PreloadManager"}},
        {"QualitySettingsHooks", {&Installed<QualitySettingsHooks>, "CurrentLevelHooks"}},
        {"RenderLoopHooks", {&Installed<RenderLoopHooks>, "VertexLitStateCaching"}},
        {"RenderTexturePoolHooks", {&Installed<RenderTexturePoolHooks>, "PoolCollection"}},
        {"RendererHooks", {&Installed<RendererHooks>, "RendererUpdates"}},
        {"RigidbodyAccess",
         {&SetBeyondItsDefault<RigidbodyAccess, &GetRigidbodyAccess, &SetRigidbodyAccess>,
          "BodyVelocities"}},
        {"ScreenManager", {[] { return ClassNameOrNothing(GetScreenManager()); }, "ScreenManagerIPhone"}},
        {"ScreenManagerHooks", {&Installed<ScreenManagerHooks>, "ScreenManagerFrameHooks"}},
        {"ScreenshotCameraHooks", {&Installed<ScreenshotCameraHooks>, "CameraScreenshotHooks"}},
        {"ScriptedBehaviourServices",
         {&SetBeyondItsDefault<ScriptedBehaviourServices, &GetScriptedBehaviourServices, &SetScriptedBehaviourServices>,
          "MonoScriptedBehaviourServices"}},
        {"ScriptingObjectHandles",
         {&SetBeyondItsDefault<ScriptingObjectHandles, &GetScriptingObjectHandles, &SetScriptingObjectHandles>,
          "MonoScriptingObjectHandles"}},
        {"SkinningHooks", {&Installed<SkinningHooks>, "MeshSkinningHooks"}},
        {"TerrainHooks", {&Installed<TerrainHooks>, "TerrainDataHeights"}},
        {"TextureAccess", {&Installed<TextureAccess>, "TextureObjectAccess"}},
        {"TextureUploadHooks", {&Installed<TextureUploadHooks>, "Texture2DHooks"}},
        {"TimeManagerAccess",
         {&SetBeyondItsDefault<TimeManagerAccess, &GetTimeManagerAccess, &SetTimeManagerAccess>,
          "TimeManager"}},
        {"VideoTextureHooks", {&Installed<VideoTextureHooks>, "PlayerVideoTextures"}},
        {"WebCamCaptureHooks", {&Installed<WebCamCaptureHooks>, "IPhoneWebCamCaptureHooks"}},
    };
    return seams;
}

// The seams that stay at their default, each with its reason.
const std::map<std::string, std::string>& DefaultSeams()
{
    // A name listed here satisfies the first test, but the started player is not asked about it.
    // The reason has to be non-empty, which the first test checks.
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
    // Compared only with folders directly under the root; a folder called tests further down is
    // still read.
    const std::set<std::string> notProduct = {"tests", "fuzz", "bench", "out"};
    std::set<std::string> found;
    // Gives the longest run of letters, digits and underscores from a position, or an empty string
    // when there is none. From position 8 of "void SetGfxDevice(" it gives "GfxDevice". The cast
    // matters because isalnum is undefined for negative char values, which bytes beyond ASCII can
    // have.
    const auto identifierAt = [](const std::string& text, std::size_t at) {
        std::size_t end = at;
        while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        return text.substr(at, end - at);
    };
    // Written with the iterator itself, since a range-for would hide depth() and
    // disable_recursion_pending().
    for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator(); ++entry)
    {
        const std::string name = entry->path().filename().string();
        // Depth 0 is a direct child of the root. The prefix test also catches names such as
        // build-debug, and the dot test folders such as .git.
        if (entry->is_directory() && entry.depth() == 0 &&
            (notProduct.count(name) != 0 || name.rfind("build", 0) == 0 || name[0] == '.'))
        {
            // The continue alone would skip only the folder's own entry; the next step of the
            // iterator would still go down into it.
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
            // Without a "//" find gives npos, and substr then keeps the whole line.
            line = line.substr(0, line.find("//"));
            const std::string hooksOpen = "InstalledHooks<";
            // The search resumes one character further on, so a second use on the same line is
            // found as well.
            for (std::size_t at = line.find(hooksOpen); at != std::string::npos; at = line.find(hooksOpen, at + 1))
            {
                const std::size_t close = line.find('>', at);
                if (close == std::string::npos)
                    continue;
                // Takes the text between the angle brackets and drops everything up to the last
                // "::", so "InstalledHooks<Glazier::GrabCameraHooks>" yields "GrabCameraHooks".
                std::string type = line.substr(at + hooksOpen.size(), close - at - hooksOpen.size());
                if (const std::size_t scope = type.rfind("::"); scope != std::string::npos)
                    type.erase(0, scope + 2);
                // Anything that is not a single plain identifier is passed over. "Hooks" is left
                // out because generic code uses it as the name of a template parameter, as
                // Installed does above.
                if (type == identifierAt(type, 0) && type != "Hooks")
                    found.insert(type);
            }
            // What follows looks for setter declarations, which count only in headers; uses of
            // InstalledHooks were taken from both kinds of file.
            if (extension != ".h")
                continue;
            for (const std::string verb : {"void Set", "void Install"})
            {
                // rfind with position 0 is a prefix test, so the declaration has to start in the
                // first column; an indented member function does not count.
                if (line.rfind(verb, 0) != 0)
                    continue;
                // For "void SetGlyphRasterizer(GlyphRasterizer* rasterizer);" the verb has 8
                // characters and the name 15, so open is 23, where the bracket stands. The
                // argument then starts with "GlyphRasterizer*" and the name is added. "void
                // SetAppPaused(bool paused);" is passed over, because its argument does not start
                // with "AppPaused".
                const std::string named = identifierAt(line, verb.size());
                const std::size_t open = verb.size() + named.size();
                // open is at most the length of the line, since the verb and the name were both
                // read from it, so compare cannot throw.
                if (named.empty() || line.compare(open, 1, "(") != 0)
                    continue;
                std::string argument = line.substr(open + 1);
                // The 6 is the length of "const " with its space, so a setter that takes a pointer
                // to const counts as well.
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
    // An empty object and not null, so the program finds settings in place that hold no values.
    foundation::DeploymentSettings::setCurrent(std::make_shared<foundation::DeploymentSettings>());
}

// What the started program leaves wrong: each seam still at its default or
// filled by another class than the product's.
std::vector<std::string> SeamsNotFilledByTheProduct()
{
    std::vector<std::string> wrong;
    for (const auto& [name, check] : CheckedSeams())
    {
        // Some checks put a seam at its default for a moment, so this loop has to run where no
        // engine code runs at the same time. Here it is called from a timer of the main run loop.
        const std::string filledBy = check.filledBy();
        if (filledBy.empty())
            wrong.push_back(name + " is left at its default");
        else if (filledBy != check.productClass)
            wrong.push_back(name + " is filled by " + filledBy + ", not by " + check.productClass);
    }
    // An empty list means that each seam in the table holds the expected class.
    return wrong;
}

// Virtual time the character's bundle gets to load its first level. It takes
// a few frames, so a level not loaded by then will not load.
constexpr foundation::TimeInterval kFirstLevelDeadline = 10;
// Frames go on a little past the first level, as the host's first steps do.
constexpr foundation::TimeInterval kRunOnAfterTheFirstLevel = 0.2;
// Both limits above are noticed at the first look after they have passed, so up to this much late.
constexpr foundation::TimeInterval kLookEvery = 0.02;

// The shell run as `quorva --bundle` runs it on the character's bundle, until
// a little after the first level has loaded; then what is wrong with the seams.
std::vector<std::string> SeamsWrongOnceStarted()
{
    // Settings, stopped engine, bundle path and run loop must all be in place before ShellMain
    // starts, as it takes no arguments for them here.
    UseNoDeploymentSettings();
    StopEngineForTests();
    foundation::Bundle::setMainBundlePath(QUORVA_ENGINE_BUNDLE);
    foundation::RunLoop::setMain(foundation::RunLoop::create(std::make_shared<foundation::VirtualClock>()));
    // Taken after setMain, so that it refers to the new loop, on which the timer is set and which
    // ShellMain then runs.
    foundation::RunLoop& loop = foundation::RunLoop::main();
    const foundation::TimeInterval started = loop.now();
    // Empty until a look finds the level loaded; it then holds the time of that look, not the
    // exact moment of loading.
    std::optional<foundation::TimeInterval> firstLevelAt;
    std::vector<std::string> wrong;
    // Each look ends in one of three ways. If the level is first seen at 0.40, the seams are read
    // at the first look that finds at least 0.2 s gone, about 0.60. If it has not been seen after
    // 10 s, a single message takes the place of the check. Otherwise the look returns early and
    // the timer repeats. The references captured here stay valid, as the locals live until after
    // ShellMain has returned.
    const auto look = loop.scheduleTimer(kLookEvery, true, [&](foundation::Timer& timer) {
        if (!firstLevelAt && PlayerIsFirstLevelLoaded())
            firstLevelAt = loop.now();
        if (firstLevelAt && loop.now() - *firstLevelAt >= kRunOnAfterTheFirstLevel)
            wrong = SeamsNotFilledByTheProduct();
        else if (!firstLevelAt && loop.now() - started >= kFirstLevelDeadline)
            wrong = {"the first level did not load within " + std::to_string(static_cast<int>(kFirstLevelDeadline)) +
                     " s of virtual time, so no seam was checked"};
        else
            return;
        // An invalid timer is also the sign that a verdict was reached, which is tested after the
        // run. Stopping the loop then lets ShellMain return.
        timer.invalidate();
        loop.stop();
    });
    char program[] = "quorva";
    char* argv[] = {program, nullptr};
    // Keeps the shell's console lines out of the test's output. The capture has to be ended by
    // GetCapturedStdout even though its text is not used.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ShellMain(1, argv), 0);
    testing::internal::GetCapturedStdout();
    // As the host ends: the device goes while the engine's allocator is there.
    DestroyGfxDevice();
    // If the loop was stopped by something else, wrong is still empty and would read as success,
    // so the unfinished check is reported as an error of its own.
    if (look->isValid())
        wrong.push_back("the run loop stopped before the seams could be checked");
    return wrong;
}
} // namespace

TEST(StartUpSeams, EverySeamInTheCodeIsCheckedOrStaysDefaultForAReason)
{
    std::vector<std::string> unlisted;
    for (const std::string& seam : SeamsInTheCode())
        if (CheckedSeams().count(seam) == 0 && DefaultSeams().count(seam) == 0)
            unlisted.push_back(seam);
    // Compared with an empty vector rather than by size, so that a failure prints the names of the
    // unlisted seams.
    EXPECT_EQ(unlisted, std::vector<std::string>{}) << "each new seam needs its product side and a line here";
    for (const auto& [seam, reason] : DefaultSeams())
        EXPECT_FALSE(reason.empty()) << seam;
}

TEST(StartUpSeams, TheStartedPlayerFillsEverySeamWithTheProductsOwn)
{
    // The child starts as a fresh process, so no seam filled by an earlier test can hide one that
    // start-up leaves empty.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Status 0 needs both an empty list and no failed expectation in the child, such as the one on
    // ShellMain's result. The empty pattern accepts whatever is on stderr; when the status is
    // wrong, the failure message shows that text and with it the names of the seams.
    EXPECT_EXIT(
        {
            const std::vector<std::string> wrong = SeamsWrongOnceStarted();
            for (const std::string& seam : wrong)
                std::fprintf(stderr, "%s\n", seam.c_str());
            std::exit(wrong.empty() && !testing::Test::HasFailure() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}
