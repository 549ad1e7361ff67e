/*
 * Drives the engine for the app shell from start-up to exit. PlayerStart runs the steps held in
 * gSteps in a fixed order: scripting, engine without graphics, device, then graphics. The device
 * step comes back through gPlatformDevice to CreatePlatformGfxDevice, which has the shell make the
 * window and passes its size on. After that the shell loads the first level and calls
 * PlayerRunFrame for each frame. The steps, the window and the first-level flag are file-level
 * state, which ResetPlayerEntryPoints sets back.
 */
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"

#include <cstdlib>

#include "PlatformDependent/iPhonePlayer/HostServices.h"
#include "PlatformDependent/iPhonePlayer/iPhoneInput.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles20/GLES20Hooks.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/AppShellHooks.h"
#include "Runtime/Misc/CameraHooks.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/PlayerStartup.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Utilities/Console.h"
#include "Runtime/Utilities/PlayerPrefs.h"

namespace
{
PlayerEngineSteps gSteps;
bool gFirstLevelLoaded = false;
void* gMainWindow = nullptr;

// One object answers two hook interfaces, so PlayerStart installs the same address twice. The ::
// in the first method calls the free function instead of the method itself.
class PlatformDevice final : public PlatformGfxDeviceHooks, public GLES20PresentHooks
{
public:
    GfxDevice* CreatePlatformGfxDevice() override { return ::CreatePlatformGfxDevice(); }
    void PresentFrame() override { PlayerPresentFrame(); }
};
PlatformDevice gPlatformDevice;

[[noreturn]] void FailStart(const char* line)
{
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    ConsolePrintf("%s", line);
    std::exit(1);
}

// The player settings' allowed orientations, read by index 0 to 3, and the
// mask bit each one sets.
void AllowSettingsOrientations(ScreenManager& screen, const PlayerSettings& settings)
{
    // The bits do not simply follow the index: setting 2 controls bit 8 and setting 3 controls bit
    // 4. Allowing only setting 3 therefore calls SetAllowedOrientation with 4 and true, and with
    // false for 1, 2 and 8.
    constexpr int kMaskBitForSetting[] = {1, 2, 8, 4};
    for (int index = 0; index < 4; ++index)
        screen.SetAllowedOrientation(kMaskBitForSetting[index], settings.GetAutorotationAllowed(index));
}

void ApplyOrientationSettings()
{
    ScreenManager* screen = GetScreenManager();
    const PlayerSettings* settings = GetPlayerSettings();
    if (screen == nullptr || settings == nullptr)
        return;
    // The allowed set goes in first, so the screen manager already has it when the requested
    // orientation arrives.
    AllowSettingsOrientations(*screen, *settings);
    screen->SetRequestedOrientation(settings->GetRequestedScreenOrientation());
}
} // namespace

PlayerEngineSteps::PlayerEngineSteps()
    : initializeScriptingRuntime(&InitializeScriptingRuntime)
    , initEngineNoGraphics(&PlayerInitEngineNoGraphics)
    , initializeGfxDevice(&InitializeGfxDevice)
    , initEngineGraphics(&PlayerInitEngineGraphics)
    , resetDeviceInput(&ResetDeviceInput)
    , loadFirstLevel(&LoadFirstLevel)
{
}

void ResetPlayerEntryPoints(const PlayerEngineSteps& steps)
{
    // Only this file's own state is reset. Installed hooks and an existing graphics device stay as
    // they are.
    gSteps = steps;
    gFirstLevelLoaded = false;
    gMainWindow = nullptr;
}

int PlayerStartHook(int argumentCount)
{
    return argumentCount;
}

void PlayerStart(const std::string& bundlePath)
{
    SetPlayerBundlePath(bundlePath);
    // The hooks go in before any step runs, because the device step reaches the shell through
    // them.
    InstallPlayerHostServices();
    InstalledHooks<PlatformGfxDeviceHooks>::Install(&gPlatformDevice);
    InstalledHooks<GLES20PresentHooks>::Install(&gPlatformDevice);

    const std::string dataFolder = bundlePath + "/Data";
    const std::string managedFolder = dataFolder + "/Managed";
    // A result of zero means failure here, unlike the bool steps below. For a bundle path of
    // "/App", both the only search path and the configuration folder are "/App/Data/Managed".
    if (gSteps.initializeScriptingRuntime({managedFolder}, managedFolder) == 0)
        FailStart("   mono intialization failed\n");
    if (!gSteps.initEngineNoGraphics(dataFolder, bundlePath))
        FailStart("   engine intialization failed\n");
    // Runs after the engine's first step, which has to provide the settings and the screen
    // manager, and before the device step, so that the orientations are set when the window is
    // made.
    ApplyOrientationSettings();
    if (!gSteps.initializeGfxDevice())
        FailStart("   gfx device intialization failed\n");
    if (!gSteps.initEngineGraphics())
        FailStart("   gfx intialization failed\n");
    // The cameras' hooks are installed with the engine's graphics, after the
    // device reported its size: they hear of it now.
    const ScreenManager* screen = GetScreenManager();
    // The size is the one CreatePlatformGfxDevice stored. A replaced device step may never set it,
    // so a zero size is not passed on.
    if (screen != nullptr && screen->GetWidth() > 0 && screen->GetHeight() > 0)
        InstalledHooks<CameraHooks>::Get().SetWindowRect(0, 0, screen->GetWidth(), screen->GetHeight());
    gSteps.resetDeviceInput();
}

GfxDevice* CreatePlatformGfxDevice()
{
    void* window = nullptr;
    int width = 0;
    int height = 0;
    int apiVersion = 0;
    if (!InstalledHooks<AppShellHooks>::Get().CreateWindowAndContext(window, width, height, apiVersion))
        return nullptr;
    // Window and size are recorded before the version is checked, so an unknown version returns
    // null but leaves both in place. A failed shell call above changes neither.
    gMainWindow = window;
    if (ScreenManager* screen = GetScreenManager())
        screen->SetScreenSize(width, height);
    InstalledHooks<CameraHooks>::Get().SetWindowRect(0, 0, width, height);
    if (apiVersion == 1)
        return CreateGfxDeviceGLES();
    if (apiVersion == 2)
        return CreateGfxDeviceGLES20(false);
    return nullptr;
}

void PlayerLoadFirstLevel()
{
    gSteps.loadFirstLevel();
    if (IsGfxDevice())
        GetGfxDevice().StartFrameTiming();
    // Set last, so PlayerIsFirstLevelLoaded still answers false to code that runs during the load.
    // Frame timing also starts only once the load is over.
    gFirstLevelLoaded = true;
}

bool PlayerIsFirstLevelLoaded()
{
    return gFirstLevelLoaded;
}

void PlayerRunFrame()
{
    if (GetPlayerPauseState() != kPlayerRunning)
        return;
    PlayerLoop();
    const InputManager* input = GetInputManager();
    // Asked after the loop, so the frame in which a script requests the quit is completed before
    // PlayerQuit cleans up and the process ends.
    if (input != nullptr && input->ShouldQuit())
    {
        PlayerQuit();
        std::exit(0);
    }
}

void PlayerPresentFrame()
{
    InstalledHooks<AppShellHooks>::Get().PresentMainSurface();
}

void PlayerGfxFinish()
{
    if (IsGfxDevice())
        GetGfxDevice().FinishRendering();
}

void PlayerSetPaused(bool paused)
{
    // The new state is passed without a look at the current one, so false asks for running
    // whatever the reason for the pause was.
    SetPlayerPause(paused ? kPlayerPausedBySystem : kPlayerRunning);
    PlayerPrefs::Save();
}

void PlayerQuit()
{
    PlayerCleanup(true, true);
}

void* PlayerGetMainWindow()
{
    return gMainWindow;
}
