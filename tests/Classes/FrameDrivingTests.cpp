/*
 * Checks what makes the engine run a frame and in which order a frame's parts happen. Frames come
 * from display link ticks, from a timing thread when the system version gives no link, or from
 * direct Repaint calls. The fixture points the input, acceleration and message hooks at one shared
 * log, so a test compares order and count as plain strings. StartAndPrepare has to run before a
 * test looks at frames, and the link tests move time by advancing the fixture's clock.
 */
#include "Classes/FrameDriving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Classes/AppController.h"
#include "Classes/InputLayerCalls.h"
#include "Classes/MainWindow.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/location/Accelerometer.h"
#include "Frameworks/ui/Device.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Misc/AppShellHooks.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "tests/Classes/ShellAppFixture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
using namespace shelltest;

// What each frame did, in order: "input" before the engine's frame, "frame"
// from inside the player loop, "acceleration ..." for each sample.
std::vector<std::string> gFrameLog;

class FrameRecordingShell final : public AppShellHooks
{
public:
    void DeliverQueuedObjectMessages() override { gFrameLog.push_back("frame"); }
    // The leading colons matter: without them the call would find this member again and recurse
    // without end.
    void SetDisplayLinkFrameInterval(int framesPerSecond) override { ::SetDisplayLinkFrameInterval(framesPerSecond); }
};

class FrameDrivingTest : public ShellAppTest
{
protected:
    // The base set-up runs first, then this fixture lays its own hooks and settings over it.
    // Frequency 0 keeps the accelerometer out of tests that do not ask for it.
    void SetUp() override
    {
        ShellAppTest::SetUp();
        gFrameLog.clear();
        GetInputLayerCalls().updateDeviceInput = [] { gFrameLog.push_back("input"); };
        GetInputLayerCalls().setAcceleration = [](float x, float y, float z, double timestamp) {
            gFrameLog.push_back("acceleration " + std::to_string(x) + " " + std::to_string(y) + " " +
                                std::to_string(z) + " at " + std::to_string(timestamp));
        };
        previousSettings = GetGlobalManager(kPlayerSettingsSlot);
        SetGlobalManager(kPlayerSettingsSlot, settings);
        settings->SetAccelerometerFrequency(0);
    }
    // The base tear-down still finds the test's settings in the slot. The former object goes back
    // before the test's own is destroyed, so the slot never points at a destroyed object.
    void TearDown() override
    {
        SetTargetFrameRate(-1);
        ShellAppTest::TearDown();
        SetGlobalManager(kPlayerSettingsSlot, previousSettings);
        DestroyObjectLocked(settings);
    }

    // Starts the engine on the system version given and loads the first
    // level; the shell's hooks then record the frames.
    void StartAndPrepare(const char* systemVersion)
    {
        ui::DeviceFacts facts = ui::DeviceFacts::phone();
        facts.systemVersion = systemVersion;
        ui::Device::setCurrent(facts);
        testing::internal::CaptureStdout();
        app->startMirun();
        // Installed after startMirun and before the clock moves, so the frames that the 0.2
        // seconds bring are the first ones logged.
        InstalledHooks<AppShellHooks>::Install(&recorder);
        clock->advance(0.2);
        testing::internal::GetCapturedStdout();
    }

    // Counts only the "frame" entries, so logged input, timers and samples do not add to it.
    int Frames() const { return static_cast<int>(std::count(gFrameLog.begin(), gFrameLog.end(), "frame")); }

    FrameRecordingShell recorder;
    PlayerSettings* settings = NewTestObject<PlayerSettings>();
    Object* previousSettings = nullptr;
};

TEST_F(FrameDrivingTest, TheDisplayLinkRunsAtTheTargetFrameRate)
{
    // Pairs of rate and expected tick interval. 60 / 30 gives 2, 60 / 25 is 2.4 and also gives 2,
    // and 120 stays at the smallest interval, 1. The rates -1 and 0 start at 2, the same as 30.
    const std::pair<int, int> startRates[] = {{30, 2}, {-1, 2}, {0, 2}, {25, 2}, {60, 1}, {120, 1}};
    for (const auto& [rate, interval] : startRates)
    {
        SetTargetFrameRate(rate);
        StartAndPrepare("6.1");
        EXPECT_EQ(GetDisplayLinkFrameInterval(), interval) << rate;
        // Two direct frames end the preparation.
        EXPECT_EQ(gFrameLog, (std::vector<std::string>{"input", "frame", "input", "frame"})) << rate;
        gFrameLog.clear();
        // A hair past the second, so its last tick counts whatever the rounding.
        clock->advance(1.005);
        // At interval 2 the 30th tick falls at 1.0 s, at interval 1 the 60th does. The next tick
        // would come at about 1.017 s at the earliest, so the extra 5 ms cannot add a frame.
        EXPECT_EQ(Frames(), 60 / interval) << rate;
        // The next round starts the app again, so driving is stopped and the window taken down
        // first. The log is emptied because the round compares it as a whole.
        StopFrameDriving();
        DestroyWindowAndContext();
        gFrameLog.clear();
    }

    // Rates a script sets later reach the link through the engine.
    StartAndPrepare("6.1");
    // The order of the pairs counts here: 0 and -5 follow 120 and are expected to show its
    // interval 1, not the 2 they give at the start. 60 / 45 is 1.33 and gives 1.
    const std::pair<int, int> laterRates[] = {{20, 3}, {120, 1}, {0, 1}, {-5, 1}, {45, 1}, {30, 2}};
    for (const auto& [rate, interval] : laterRates)
    {
        SetTargetFrameRate(rate);
        EXPECT_EQ(GetDisplayLinkFrameInterval(), interval) << rate;
    }
}

TEST_F(FrameDrivingTest, QueuedWorkRunsBeforeTheTicksFrame)
{
    SetTargetFrameRate(60);
    StartAndPrepare("6.1");
    gFrameLog.clear();
    // Due with the next tick but queued after it, and posted before it.
    foundation::RunLoop::main().performAfterDelay(1.0 / 60, [] { gFrameLog.push_back("timer"); });
    foundation::RunLoop::main().post([] { gFrameLog.push_back("posted"); });
    clock->advance(1.0 / 60);
    // Fatal on purpose, since the next check builds a range from the first four entries.
    ASSERT_GE(gFrameLog.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(gFrameLog.begin(), gFrameLog.begin() + 4),
              (std::vector<std::string>{"posted", "timer", "input", "frame"}));
}

TEST_F(FrameDrivingTest, RepaintSkipsPausedFramesAndRebuildsALostSurfaceFirst)
{
    StartAndPrepare("6.1");
    StopFrameDriving();
    gFrameLog.clear();
    // A paused repaint must not even ask for input, hence an empty log and not merely one without
    // "frame".
    SetAppPaused(true);
    app->Repaint();
    EXPECT_TRUE(gFrameLog.empty());
    SetAppPaused(false);

    DestroyMainFramebuffer(GetMainSurface());
    ASSERT_EQ(GetMainSurface().colorRenderbuffer, 0u);
    app->Repaint();
    EXPECT_NE(GetMainSurface().colorRenderbuffer, 0u);
    // The leading "frame" without an input comes with the rebuilding of the surface; the usual
    // pair of input and frame follows it.
    EXPECT_EQ(gFrameLog, (std::vector<std::string>{"frame", "input", "frame"}));
}

TEST_F(FrameDrivingTest, TheAccelerometerIsRegisteredUntilSamplesCome)
{
    // Frequency 0: never registered, never a line.
    StartAndPrepare("6.1");
    testing::internal::CaptureStdout();
    for (int i = 0; i < 100; ++i)
        app->Repaint();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(location::Accelerometer::shared().delegate(), nullptr);
    StopFrameDriving();
    DestroyWindowAndContext();

    // Set before the start, because the first preparation frame already registers with this
    // frequency.
    settings->SetAccelerometerFrequency(60);
    StartAndPrepare("6.1");
    testing::internal::CaptureStdout();
    // The first of the preparation's two direct frames registered; the 91st registers again.
    for (int i = 0; i < 88; ++i)
        app->Repaint();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    app->Repaint();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "-> force accelerometer registration\n");
    EXPECT_EQ(location::Accelerometer::shared().delegate(), app.get());
    // The update interval is the inverse of the frequency in the settings: 60 gives 1/60 s.
    EXPECT_DOUBLE_EQ(location::Accelerometer::shared().updateInterval(), 1.0 / 60);

    // A sample goes to the engine as floats with its time; the delegate stays, so no more registrations.
    gFrameLog.clear();
    app->accelerometerDidAccelerate(location::Acceleration{0.5, -1, 0.25});
    EXPECT_EQ(gFrameLog, std::vector<std::string>{"acceleration 0.500000 -1.000000 0.250000 at " +
                                                  std::to_string(clock->now())});
    testing::internal::CaptureStdout();
    // 200 frames are more than two spans of 90, so a registration that still repeated would print
    // here.
    for (int i = 0; i < 200; ++i)
        app->Repaint();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(TimingThreadSleep, SleepsTheRestOrAMillisecondAfterAnOverrun)
{
    const double period = 1.0 / 30;
    // Each pair is the time waited and the sleep expected, for a period of about 33.3 ms. After 10
    // ms the remaining 23.3 ms are slept; 2 ms too late gives 1 ms, while 0.5 ms too late or
    // exactly on time gives none.
    const std::pair<double, double> cases[] = {
        {0.010, period - 0.010}, {period + 0.002, 0.001}, {period + 0.0005, 0.0}, {period, 0.0}};
    for (const auto& [waited, sleep] : cases)
        EXPECT_NEAR(TimingThreadSleepSeconds(period, waited), sleep, 1e-12) << waited;
}

TEST_F(FrameDrivingTest, WithoutADisplayLinkATimingThreadRunsFramesOnTheMainThread)
{
    SetTargetFrameRate(60);
    StartAndPrepare("3.0");
    EXPECT_EQ(GetDisplayLinkFrameInterval(), 0);
    // With no link there is no interval to change, so it still reads 0 after 10 is asked for.
    SetDisplayLinkFrameInterval(10);
    EXPECT_EQ(GetDisplayLinkFrameInterval(), 0);

    // The thread hands its frames to this thread's loop, which runs them as they come.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Frames() < 6 && std::chrono::steady_clock::now() < giveUp)
    {
        foundation::RunLoop::main().runOnce(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    StopFrameDriving();
    EXPECT_GE(Frames(), 6);
}
} // namespace
