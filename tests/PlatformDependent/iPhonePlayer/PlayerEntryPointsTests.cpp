/*
 * Runs the player's entry points, from start and first level to frames, pausing, presenting and
 * quitting, with recorded steps in place of the engine's start-up. RecordingSteps supplies
 * functions that log to gSteps and fail on request, while RecordingShell answers for the window,
 * the surface and the cameras. The fixture hands the steps to ResetPlayerEntryPoints before a test
 * calls PlayerStart, and afterwards clears the hooks, queries and slots the process shares. Paths
 * that end the process run as death tests, which see only the child's exit code and output.
 */
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "PlatformDependent/iPhonePlayer/HostServices.h"
#include "PlatformDependent/iPhonePlayer/PlayerEngineHooks.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles20/GLES20Hooks.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/AppShellHooks.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/CameraHooks.h"
#include "Runtime/Misc/EngineLifecycleHooks.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettingsHooks.h"
#include "Runtime/Utilities/PlatformUtility.h"
#include "Runtime/Utilities/PlayerPrefs.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/ScopedHooks.h"
#include "tests/support/TemporaryDirectory.h"

namespace
{
// What the engine's start-up steps were asked, in order; a step named in
// gFailingStep fails. Death tests echo the steps to standard output.
std::vector<std::string> gSteps;
// Compared with the start of a step's text; while it is empty no step fails.
std::string gFailingStep;
// The parent of a death test cannot read the child's gSteps, so the child prints its steps
// instead.
bool gEchoSteps = false;

bool RecordStep(const std::string& step)
{
    gSteps.push_back(step);
    if (gEchoSteps)
    {
        std::printf("%s\n", step.c_str());
        // Flushing at once keeps the step ahead of the failure line that may follow, however the
        // output is buffered.
        std::fflush(stdout);
    }
    // Searching backwards from position 0 can match only at the start, so "mono" fails "mono
    // /b/Data/Managed ..." and nothing else. An empty string matches every step, hence the second
    // condition; without it all steps would fail.
    return step.rfind(gFailingStep, 0) != 0 || gFailingStep.empty();
}

PlayerEngineSteps RecordingSteps()
{
    PlayerEngineSteps steps;
    // The scripting step reports success as 1 and failure as 0, where the next three return a
    // bool. Using at(0) makes an empty path list throw instead of reading past its end.
    steps.initializeScriptingRuntime = [](const std::vector<std::string>& paths, const std::string& config) {
        return RecordStep("mono " + paths.at(0) + " " + config + " of " + std::to_string(paths.size())) ? 1 : 0;
    };
    steps.initEngineNoGraphics = [](const std::string& data, const std::string& application) {
        return RecordStep("engine " + data + " " + application);
    };
    steps.initializeGfxDevice = [] { return RecordStep("gfx device"); };
    steps.initEngineGraphics = [] { return RecordStep("graphics"); };
    // This step and the first level return nothing, so they cannot stop a start.
    steps.resetDeviceInput = [] { RecordStep("device input"); };
    steps.loadFirstLevel = [] { RecordStep("first level"); };
    return steps;
}

// Plays both the app shell and the cameras' hooks, so that one object sees the window being made
// and its size being passed on. Creation succeeds exactly when madeWindow is not null.
class RecordingShell final : public AppShellHooks, public CameraHooks
{
public:
    bool CreateWindowAndContext(void*& window, int& width, int& height, int& apiVersion) override
    {
        ++contextRequests;
        window = madeWindow;
        // Size and version are filled in even when there is no window, so the caller has to go by
        // the return value.
        width = 640;
        height = 960;
        apiVersion = madeApiVersion;
        return madeWindow != nullptr;
    }
    void PresentMainSurface() override { ++presents; }
    void DeliverQueuedObjectMessages() override { ++passes; }
    void SetWindowRect(int x, int y, int width, int height) override
    {
        windowRect = std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
                     std::to_string(height);
    }

    // Only the address of this number is used, as a window handle that nobody looks into.
    int windowObject = 0;
    void* madeWindow = &windowObject;
    int madeApiVersion = 2;
    int contextRequests = 0;
    int presents = 0;
    int passes = 0;
    std::string windowRect;
};

// Counts the saves; reads find no value, and writes report success without storing anything.
class SavingPrefs final : public PlayerPrefsStore
{
public:
    bool ReadInt(std::string_view, int&) override { return false; }
    bool WriteInt(const std::string&, int) override { return true; }
    void Synchronize() override { ++saves; }
    int saves = 0;
};

class PlayerEntryPointsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Code that follows the XDG folders then keeps its files in the temporary directory, away
        // from the user's own settings.
        setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1);
        setenv("XDG_CACHE_HOME", home.file("cache").c_str(), 1);
        gSteps.clear();
        gFailingStep.clear();
        gEchoSteps = false;
        // Must come before any PlayerStart, which would otherwise run the engine's real steps.
        ResetPlayerEntryPoints(RecordingSteps());
        previousSettings = GetGlobalManager(kPlayerSettingsSlot);
        SetGlobalManager(kPlayerSettingsSlot, settings);
        InstallScreenManager(new ScreenManagerIPhone);
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        // The slot is given back before the settings are destroyed, so that it does not point at a
        // dead object.
        SetGlobalManager(kPlayerSettingsSlot, previousSettings);
        DestroyObjectLocked(settings);
        // Starting the player installs these hooks for the whole process; left in place they would
        // reach into the next test.
        InstalledHooks<PlatformGfxDeviceHooks>::Install(nullptr);
        InstalledHooks<GLES20PresentHooks>::Install(nullptr);
        UninstallPlayerEngineHooks();
        SetPlayerPrefsStore(nullptr);
        SetPhysicalMemoryQuery(nullptr);
        SetHostFolderQueries(nullptr, nullptr);
        SetPlayerBundlePath("");
        ResetPlayerEntryPoints();
    }

    quorva::test::TemporaryDirectory home;
    RecordingShell shell;
    // Declared after the shell because it holds its address: members are destroyed in reverse
    // order, so the hooks come out before the shell goes.
    ScopedHooks<AppShellHooks, CameraHooks> installedShell{&shell};
    PlayerSettings* settings = NewTestObject<PlayerSettings>();
    Object* previousSettings = nullptr;
};

// The data folder is the bundle path plus /Data. Its Managed folder is passed twice, as the only
// search path and as the configuration folder. The first level is not among the steps, since
// PlayerLoadFirstLevel runs it separately.
TEST_F(PlayerEntryPointsTest, StartRunsTheEngineStepsOnTheBundlesDataFolder)
{
    PlayerStart("/apps/quorva.app");
    const std::vector<std::string> expected = {
        "mono /apps/quorva.app/Data/Managed /apps/quorva.app/Data/Managed of 1",
        "engine /apps/quorva.app/Data /apps/quorva.app", "gfx device", "graphics", "device input"};
    EXPECT_EQ(gSteps, expected);
    EXPECT_EQ(QueryBundlePath(), "/apps/quorva.app");
}

TEST_F(PlayerEntryPointsTest, StartTakesTheOrientationsFromTheSettings)
{
    // Settings index 0 to 3: portrait, upside down, landscape right, landscape left.
    constexpr int kMaskBit[] = {1, 2, 8, 4};
    for (int index = 0; index < 4; ++index)
    {
        // Every index is set in each round, which switches off the one allowed in the round
        // before. The mask is then a single bit: index 2 gives 8 and index 3 gives 4, so the two
        // landscapes change places.
        for (int other = 0; other < 4; ++other)
            settings->SetAutorotationAllowed(other, other == index);
        PlayerStart("/b");
        EXPECT_EQ(GetScreenManager()->GetAllowedOrientations(), kMaskBit[index]) << index;
    }
    // Stored values 2 and 3 give 4 and 3, the same exchange of landscapes as in the mask. 4 gives
    // 5, and 7, which matches none of the others, gives 0.
    const int requested[][2] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {4, 5}, {7, 0}};
    for (const auto& [stored, expected] : requested)
    {
        settings->SetDefaultScreenOrientation(stored);
        PlayerStart("/b");
        EXPECT_EQ(GetScreenManager()->GetRequestedOrientation(), expected) << stored;
    }
}

TEST_F(PlayerEntryPointsTest, AFailedStartStepEndsTheProcessWithItsLine)
{
    // In this style the child is a fresh run of the test program rather than a bare fork, which
    // holds up when other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case
    {
        const char* failingStep;
        const char* output;
    };
    // The patterns are anchored at both ends, so they also prove that no step ran after the failed
    // one and that nothing else was printed.
    const Case cases[] = {
        {"mono", "^mono /b/Data/Managed /b/Data/Managed of 1\n   mono intialization failed\n$"},
        {"engine", "^mono [^\n]*\nengine /b/Data /b\n   engine intialization failed\n$"},
        {"gfx device", "^mono [^\n]*\nengine [^\n]*\ngfx device\n   gfx device intialization failed\n$"},
        {"graphics", "^mono [^\n]*\nengine [^\n]*\ngfx device\ngraphics\n   gfx intialization failed\n$"},
    };
    for (const Case& c : cases)
    {
        // A death test matches standard error only, so the child first sends its standard output
        // there. The flags it sets change in the child alone and need no reset here.
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                gEchoSteps = true;
                gFailingStep = c.failingStep;
                PlayerStart("/b");
            },
            ::testing::ExitedWithCode(1), c.output)
            << c.failingStep;
    }
}

TEST_F(PlayerEntryPointsTest, TheDeviceHookAsksTheShellForWindowAndContext)
{
    PlayerStart("/b");
    // With no window the hook gives no device, the main window stays null and the cameras are told
    // no size. The single request also shows that the recorded start asked for none.
    shell.madeWindow = nullptr;
    EXPECT_EQ(InstalledHooks<PlatformGfxDeviceHooks>::Get().CreatePlatformGfxDevice(), nullptr);
    EXPECT_EQ(shell.contextRequests, 1);
    EXPECT_EQ(PlayerGetMainWindow(), nullptr);
    EXPECT_EQ(shell.windowRect, "");

    // A context of an unknown version gives no device, but the window and size are taken.
    shell.madeWindow = &shell.windowObject;
    shell.madeApiVersion = 3;
    EXPECT_EQ(CreatePlatformGfxDevice(), nullptr);
    EXPECT_EQ(PlayerGetMainWindow(), &shell.windowObject);
    EXPECT_EQ(GetScreenManager()->GetWidth(), 640);
    EXPECT_EQ(GetScreenManager()->GetHeight(), 960);
    EXPECT_EQ(shell.windowRect, "0,0,640,960");
}

// The cameras' hooks come in with the engine's graphics, after the device
// took the window's size: they are told it once they are in.
TEST_F(PlayerEntryPointsTest, TheCamerasHearTheScreensSizeOnceTheGraphicsAreUp)
{
    // A static local can be used in a lambda without capturing it, which is how the step reaches
    // this test's shell.
    static RecordingShell* started;
    started = &shell;
    // A version no device is made for: the window and its size are taken all the same.
    shell.madeApiVersion = 3;
    PlayerEngineSteps steps = RecordingSteps();
    steps.initializeGfxDevice = [] {
        // The missing device is ignored and the step reports success, so that the start goes on to
        // the graphics.
        CreatePlatformGfxDevice();
        return true;
    };
    steps.initEngineGraphics = [] {
        // Clears the size reported while the device was made, so that only a report made after
        // this step can fill it again.
        started->windowRect.clear();
        return true;
    };
    ResetPlayerEntryPoints(steps);
    PlayerStart("/b");
    EXPECT_EQ(shell.windowRect, "0,0,640,960");
}

TEST_F(PlayerEntryPointsTest, DevicePresentsReachTheShellsMainSurface)
{
    PlayerStart("/b");
    // One present comes through the device's hook and one through the player's own entry point;
    // both must end at the shell, 1 + 1 = 2.
    InstalledHooks<GLES20PresentHooks>::Get().PresentFrame();
    PlayerPresentFrame();
    EXPECT_EQ(shell.presents, 2);
}

TEST_F(PlayerEntryPointsTest, PausingStopsFramesAndSavesThePreferences)
{
    // The player pauses only once the engine has read its build settings.
    BuildSettings* build = NewTestObject<BuildSettings>();
    Object* previousBuild = GetGlobalManager(kBuildSettingsSlot);
    SetGlobalManager(kBuildSettingsSlot, build);
    SavingPrefs prefs;
    SetPlayerPrefsStore(&prefs);
    PlayerSetPaused(true);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPausedBySystem);
    EXPECT_EQ(prefs.saves, 1);
    // A paused player leaves the frame before it delivers messages, so the count of passes stays
    // 0; the same call after resuming makes it 1.
    PlayerRunFrame();
    EXPECT_EQ(shell.passes, 0);

    PlayerSetPaused(false);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    // Resuming saves as well, so one pause and one resume make two saves.
    EXPECT_EQ(prefs.saves, 2);
    PlayerRunFrame();
    EXPECT_EQ(shell.passes, 1);
    SetGlobalManager(kBuildSettingsSlot, previousBuild);
    DestroyObjectLocked(build);
}

TEST_F(PlayerEntryPointsTest, TheEnginesShutdownSavesThePreferences)
{
    SavingPrefs prefs;
    SetPlayerPrefsStore(&prefs);
    // PlayerStart is not called in this test, so the hooks are installed by hand.
    InstallPlayerEngineHooks();
    InstalledHooks<PlayerQuitHooks>::Get().SavePlayerPreferences();
    EXPECT_EQ(prefs.saves, 1);
}

TEST_F(PlayerEntryPointsTest, AScriptsQuitRequestEndsTheProcessAfterTheFrame)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The request alone does not end the process; PlayerRunFrame does, with exit code 0. The child
    // never gives its slot back because it ends there.
    EXPECT_EXIT(
        {
            InputManager* input = NewTestObject<InputManager>();
            SetGlobalManager(kInputManagerSlot, input);
            input->QuitApplication();
            PlayerRunFrame();
        },
        ::testing::ExitedWithCode(0), "");
}

class AntiAliasing final : public QualitySettingsHooks
{
public:
    int GetAntiAliasing() override { return samples; }
    int samples = 0;
};

TEST_F(PlayerEntryPointsTest, SampleCountFollowsTheQualityOnlyAfterTheFirstLevel)
{
    AntiAliasing quality;
    quality.samples = 4;
    const ScopedHooks<QualitySettingsHooks> installedQuality(&quality);
    // Until the first level is loaded the quality setting of 4 is not used: the caller's own value
    // comes back, or 0 when none is given.
    EXPECT_EQ(PlayerGetMsaaSampleCount(), 0);
    EXPECT_EQ(PlayerGetMsaaSampleCount(2), 2);
    EXPECT_FALSE(PlayerIsFirstLevelLoaded());

    // Loading the first level starts the device's frame timing, so a device must be present; it is
    // local and is therefore taken out straight after.
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    PlayerLoadFirstLevel();
    SetGfxDevice(nullptr);
    EXPECT_EQ(gSteps, std::vector<std::string>{"first level"});
    EXPECT_TRUE(PlayerIsFirstLevelLoaded());
    EXPECT_TRUE(device.IsFrameTimingStarted());
    EXPECT_GT(device.GetFrameTimingStartTime(), 0.0);
    // From now on the quality decides and the argument 1 is not used. The value is held between 0
    // and 4, so 8 gives 4 and -3 gives 0.
    for (const auto& [samples, expected] : {std::pair{8, 4}, {4, 4}, {2, 2}, {0, 0}, {-3, 0}})
    {
        quality.samples = samples;
        EXPECT_EQ(PlayerGetMsaaSampleCount(1), expected) << samples;
    }
}
} // namespace
