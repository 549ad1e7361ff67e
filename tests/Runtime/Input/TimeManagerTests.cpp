/*
 * Drives a TimeManager from a clock moved by hand and checks how real time turns into game time.
 * Pass moves the clock and then calls Update; after a reset the first update keeps time at zero
 * and the second adds one nominal frame of 0.02 s, so tests of measured time call StartMeasuring
 * first. StepFixedTime is then called until it returns false, and while it returns true the
 * readers show the fixed clock instead of the dynamic one. The remaining tests cover the setters'
 * limits, frame pacing through Sync, and the stored form.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TypeTree.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Input/ManualClock.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
class TimeManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        manager = NewTestObject<TimeManager>();
        // The reset comes after the clock is set, so the manager starts over on manual time, which
        // begins at 100.
        manager->SetClock(&clock);
        manager->ResetTime();
    }
    void TearDown() override
    {
        DestroyObjectLocked(manager);
        // The playing flag is shared by all tests, and restoring it here also covers a test that
        // fails while it is off.
        SetPlayingFlag(true);
    }

    // A pass that took the given real time.
    void Pass(double seconds)
    {
        clock.now += seconds;
        manager->Update();
    }
    // Past the kept first frame and the nominal second one.
    void StartMeasuring()
    {
        // The clock stands still during both updates, so they add no real time; only the nominal
        // 0.02 s remains in the current time.
        manager->Update();
        manager->Update();
    }

    ManualClock clock;
    TimeManager* manager = nullptr;
};

TEST_F(TimeManagerTest, FirstUpdateKeepsZeroAndSecondAdvancesOneNominalFrame)
{
    // Each pass takes a full second, yet neither is measured: time stays 0, then becomes 0.5 *
    // 0.02 = 0.01.
    manager->SetTimeScale(0.5f);
    Pass(1.0);
    EXPECT_EQ(manager->GetCurTime(), 0.0);
    EXPECT_FLOAT_EQ(manager->GetDeltaTime(), 0.02f);
    Pass(1.0);
    EXPECT_EQ(manager->GetCurTime(), static_cast<double>(0.5f * 0.02f));
    EXPECT_EQ(manager->GetFrameCount(), 2);
    EXPECT_EQ(manager->GetRenderedFrameCount(), 2);
}

TEST_F(TimeManagerTest, ResetGivesNoDeltaWhenTheWorldIsNotPlaying)
{
    SetPlayingFlag(false);
    manager->ResetTime();
    EXPECT_EQ(manager->GetDeltaTime(), 0.0f);
    // With a delta of 0 the inverse is set to 0 instead of being divided out; once playing, it is
    // 1 / 0.02 = 50.
    EXPECT_EQ(manager->GetInvDeltaTime(), 0.0f);
    SetPlayingFlag(true);
    manager->ResetTime();
    EXPECT_FLOAT_EQ(manager->GetInvDeltaTime(), 50.0f);
}

TEST_F(TimeManagerTest, MeasuredPassesFollowRealTimeScaledAndBounded)
{
    // Limits apply to the real delta before the scale: 2 s is cut to 1/3 s and then doubled to
    // about 0.667. At the other end, 0.000001 s is raised to 0.00001 s.
    struct Case
    {
        const char* name;
        float timeScale;
        double passSeconds;
        double expectedAdvance;
    } const cases[] = {
        {"real time at scale 1", 1.0f, 0.05, 0.05},
        {"a long pass is cut to the maximum timestep", 1.0f, 2.0, 1.0 / 3.0},
        {"the cut is scaled", 2.0f, 2.0, 2.0 * 0.33333334f},
        {"scaled real time", 0.5f, 0.05, 0.025},
        {"passes closer than the minimum still advance", 1.0f, 0.000001, 0.00001},
        {"scale 0 stands still", 0.0f, 0.05, 0.0},
    };
    for (const Case& c : cases)
    {
        // Each case starts from a reset, so neither the time nor the scale of the one before leaks
        // into it.
        manager->ResetTime();
        manager->SetTimeScale(c.timeScale);
        StartMeasuring();
        const double before = manager->GetCurTime();
        Pass(c.passSeconds);
        EXPECT_NEAR(manager->GetCurTime() - before, c.expectedAdvance, 1e-6) << c.name;
    }
}

TEST_F(TimeManagerTest, AtScaleOneTimeIsRealTimeSinceTheZeroTime)
{
    StartMeasuring();
    Pass(0.05);
    EXPECT_NEAR(manager->GetDeltaTime(), 0.05f, 1e-6);
    EXPECT_NEAR(manager->GetInvDeltaTime(), 20.0f, 1e-3);
    const double afterFirst = manager->GetCurTime();
    // The smoothed delta goes from 0.2 * 0.05 + 0.8 * 0.02 = 0.026 to 0.2 * 0.03 + 0.8 * 0.026 =
    // 0.0268.
    Pass(0.03);
    EXPECT_NEAR(manager->GetCurTime() - afterFirst, 0.03, 1e-9);
    // Smoothing blends a fifth of each new delta into the old, from the nominal frame on.
    EXPECT_NEAR(manager->GetSmoothDeltaTime(), 0.2f * 0.03f + 0.8f * (0.2f * 0.05f + 0.8f * 0.02f), 1e-6);
}

TEST_F(TimeManagerTest, LostTimeOfALongPassIsNotSeenByTheNext)
{
    StartMeasuring();
    // Only a third of a second is credited here. The other 1.67 s must be dropped for good, or the
    // next pass would be too long as well.
    Pass(2.0);
    const double afterLong = manager->GetCurTime();
    Pass(0.05);
    EXPECT_NEAR(manager->GetCurTime() - afterLong, 0.05, 1e-9);
}

TEST_F(TimeManagerTest, TimeScaleZeroGivesDeltaZeroInverseOneAndNoFixedStep)
{
    StartMeasuring();
    // Steps already due are used up first, so that the final check fails only if scale 0 itself
    // produces a step.
    while (manager->StepFixedTime())
    {
    }
    manager->SetTimeScale(0.0f);
    Pass(0.05);
    EXPECT_EQ(manager->GetDeltaTime(), 0.0f);
    // A zero delta from the scale gives an inverse of 1, whereas a reset while not playing gives
    // 0.
    EXPECT_EQ(manager->GetInvDeltaTime(), 1.0f);
    EXPECT_FALSE(manager->StepFixedTime());
}

TEST_F(TimeManagerTest, CaptureFramerateAdvancesByWholeFramesWhateverRealTimePassed)
{
    manager->SetTimeScale(0.5f);
    // A captured frame lasts 1/25 = 0.04 s, halved by the scale to 0.02 s. It counts from the
    // first update on and is the same for 3 s and for 0 s of real time.
    manager->SetCaptureFramerate(25);
    Pass(3.0);
    EXPECT_NEAR(manager->GetCurTime(), 0.02, 1e-9);
    Pass(0.0);
    EXPECT_NEAR(manager->GetCurTime(), 0.04, 1e-9);
}

TEST_F(TimeManagerTest, FixedStepsCatchUpWithTheDynamicTime)
{
    // After a reset one step runs at time 0.
    EXPECT_TRUE(manager->StepFixedTime());
    EXPECT_EQ(manager->GetFixedTime(), 0.0);
    EXPECT_TRUE(manager->IsUsingFixedTimeStep());
    // The call that returns false also switches the readers back to the dynamic clock, so a loop
    // must run until then.
    EXPECT_FALSE(manager->StepFixedTime());
    EXPECT_FALSE(manager->IsUsingFixedTimeStep());

    StartMeasuring();
    while (manager->StepFixedTime())
    {
    }
    const double fixedBefore = manager->GetFixedTime();
    // Dynamic time goes from 0.02 to 0.07, so steps fit at 0.04 and 0.06 but not at 0.08. The 0.01
    // left over waits for a later pass.
    Pass(0.05);
    int steps = 0;
    while (manager->StepFixedTime())
    {
        ++steps;
        // While a step runs, readers see the fixed clock.
        EXPECT_EQ(manager->GetCurTime(), manager->GetFixedTime());
        EXPECT_FLOAT_EQ(manager->GetDeltaTime(), 0.02f);
    }
    EXPECT_EQ(steps, 2);
    EXPECT_NEAR(manager->GetFixedTime(), fixedBefore + 0.04, 1e-9);
    EXPECT_NEAR(manager->GetDynamicTime() - manager->GetFixedTime(), 0.01, 1e-6);
    EXPECT_EQ(manager->GetCurTime(), manager->GetDynamicTime());
}

TEST_F(TimeManagerTest, SettersClampAndRefuse)
{
    manager->SetFixedDeltaTime(0.0f);
    EXPECT_FLOAT_EQ(manager->GetFixedDeltaTime(), 0.0001f);
    manager->SetFixedDeltaTime(20.0f);
    EXPECT_FLOAT_EQ(manager->GetFixedDeltaTime(), 10.0f);
    // The maximum may not be shorter than a fixed step, so raising the step to 10 pulls the
    // maximum up with it.
    EXPECT_FLOAT_EQ(manager->GetMaximumDeltaTime(), 10.0f);
    manager->SetFixedDeltaTime(0.02f);
    manager->SetMaximumDeltaTime(0.01f);
    EXPECT_FLOAT_EQ(manager->GetMaximumDeltaTime(), 0.02f);

    LogCapture log;
    // This small value is accepted silently: the three messages expected below belong to the three
    // refused values.
    manager->SetTimeScale(0.001f);
    EXPECT_FLOAT_EQ(manager->GetTimeScale(), 0.001f);
    const std::string refused = "Time.timeScale is out of range. Needs to be between 0.01 and 100.";
    // 100 itself is already refused, and NaN must be caught too. A refused value leaves the
    // earlier scale in place.
    for (float scale : {100.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
        manager->SetTimeScale(scale);
    EXPECT_FLOAT_EQ(manager->GetTimeScale(), 0.001f);
    EXPECT_EQ(log.Messages(), std::vector<std::string>(3, refused));
    manager->SetTimeScale(0.0f);
    EXPECT_EQ(manager->GetTimeScale(), 0.0f) << "0 pauses";
}

TEST_F(TimeManagerTest, PauseResyncAdvancesOneNominalFrameInsteadOfThePausedTime)
{
    StartMeasuring();
    const double before = manager->GetCurTime();
    manager->SetPauseResync();
    // Without the resync these 30 s would count as a long pass and add a third of a second. The
    // request covers one pass only, so the next is measured again: 0.02 + 0.05 = 0.07.
    Pass(30.0);
    EXPECT_NEAR(manager->GetCurTime() - before, 0.02, 1e-9);
    Pass(0.05);
    EXPECT_NEAR(manager->GetCurTime() - before, 0.07, 1e-9);
}

TEST_F(TimeManagerTest, TimeSinceLevelLoadAndRealtimeSinceStartup)
{
    StartMeasuring();
    Pass(0.05);
    manager->DidFinishLoadingLevel();
    EXPECT_EQ(manager->GetTimeSinceLevelLoad(), 0.0);
    Pass(0.05);
    EXPECT_NEAR(manager->GetTimeSinceLevelLoad(), 0.05, 1e-9);
    EXPECT_NEAR(manager->GetRealtimeSinceStartup(), 0.1, 1e-9);
}

TEST_F(TimeManagerTest, SyncWaitsForTheRestOfTheFramePeriodAndKeepsCadence)
{
    // Sync aims 0.0001 s short of the period, at about 0.01657 s for 60 frames per second.
    const double frameTime = 1.0 / 60 - 0.0001;
    manager->Sync(60);
    const double firstSync = manager->GetLastSyncTime();
    EXPECT_EQ(firstSync, clock.now);

    clock.now += 0.005;
    manager->Sync(60);
    EXPECT_NEAR(clock.slept, frameTime - 0.005, 1e-9);
    // The reference moves on by exactly one frame time, which keeps the cadence even.
    EXPECT_NEAR(manager->GetLastSyncTime(), firstSync + frameTime, 1e-9);

    clock.slept = 0.0;
    // 0.03 s is longer than the period, so there is nothing to wait for and the cadence restarts
    // from the present moment.
    clock.now += 0.03;
    manager->Sync(60);
    EXPECT_EQ(clock.slept, 0.0);
    EXPECT_EQ(manager->GetLastSyncTime(), clock.now);
}

TEST_F(TimeManagerTest, SyncStopsWaitingOnAClockThatDoesNotMove)
{
    manager->Sync(60);
    clock.now += 0.005;
    // Waiting until the clock reaches a target would never end here; that the test returns at all
    // is the main check.
    clock.stalled = true;
    manager->Sync(60);
    EXPECT_GT(clock.slept, 0.0);
}

TEST_F(TimeManagerTest, ConsistencyClampsTheFixedTimestepAndLoadSetsItsInverse)
{
    std::vector<std::uint8_t> bytes = WriteObjectBytes(*manager);
    ASSERT_EQ(bytes.size(), 12u);
    // The three floats are the fixed step, the maximum and the scale, in stored order. The step of
    // 50 comes down to 10, which then lifts the maximum from 0.1 to 10.
    const float stored[] = {50.0f, 0.1f, 2.0f};
    std::memcpy(bytes.data(), stored, sizeof(stored));
    ReadObjectBytes(*manager, bytes);
    manager->CheckConsistency();
    manager->FinishLoad(0);
    EXPECT_FLOAT_EQ(manager->GetFixedDeltaTime(), 10.0f);
    EXPECT_FLOAT_EQ(manager->GetMaximumDeltaTime(), 10.0f);
    EXPECT_FLOAT_EQ(manager->GetTimeScale(), 2.0f);
    // Inside a step the readers show the fixed clock, so the inverse read next is that of the
    // loaded step, 1 / 10.
    EXPECT_TRUE(manager->StepFixedTime());
    EXPECT_FLOAT_EQ(manager->GetInvDeltaTime(), 0.1f);
}

TEST_F(TimeManagerTest, TransferNamesTheThreeSettingsWithTheirFlags)
{
    TypeTree tree;
    BuildTypeTree(*manager, tree, 0);
    ASSERT_EQ(tree.m_Children.size(), 3u);
    const char* names[] = {"Fixed Timestep", "Maximum Allowed Timestep", "m_TimeScale"};
    // The pointer walks along with the loop; the size check above keeps it within the three names.
    const char* const* name = names;
    for (const TypeTree& field : tree.m_Children)
    {
        EXPECT_EQ(field.m_Name, *name++);
        EXPECT_EQ(field.m_Type, "float");
        EXPECT_EQ(field.m_MetaFlag & 0x800u, 0x800u);
    }
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*manager);
    const float expected[] = {0.02f, 1.0f / 3.0f, 1.0f};
    EXPECT_EQ(std::memcmp(bytes.data(), expected, sizeof(expected)), 0);
}

TEST_F(TimeManagerTest, InstallsItselfForThePerFrameReaders)
{
    // The fixture never registers the manager anywhere, so creating it must be enough for global
    // access to find it.
    EXPECT_EQ(&GetTimeManagerAccess(), manager);
    StartMeasuring();
    Pass(0.05);
    EXPECT_EQ(GetTimeManagerAccess().GetCurTime(), manager->GetCurTime());
    EXPECT_EQ(GetTimeManagerAccess().GetFrameCount(), 3);
}
} // namespace
