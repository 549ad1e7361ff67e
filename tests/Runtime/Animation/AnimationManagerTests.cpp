/*
 * Drives Animation components through the manager's update under a controlled clock, and checks
 * when queued clips start, how a synced layer shares its time, and whether a frame update or a
 * fixed step advances a component. UpdateAt sets an absolute time and runs one update, so playing
 * states move by the distance between successive times. The fixed-step test installs its own
 * TimeManager on a manual clock instead, and has to put the previous one back before it ends.
 */
#include <gtest/gtest.h>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Input/TimeManager.h"
#include "tests/Runtime/Animation/AnimationTestSupport.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Input/ManualClock.h"

namespace
{
class AnimationManagerTest : public AnimationTest
{
protected:
    // Moves the clock to time and runs the manager's regular update.
    void UpdateAt(double time)
    {
        m_Time.time = time;
        m_Manager->Update();
    }
    // Run (2 s) and walk (1 s), both of wrapMode, run playing.
    Animation& RunThenWalk(int wrapMode)
    {
        Animation& animation = Component({&Clip("run", 2.0f), &Clip("walk", 1.0f)});
        animation.SetWrapMode(wrapMode);
        animation.Play("run", Animation::kStopSameLayer);
        return animation;
    }
};

TEST_F(AnimationManagerTest, AQueuedClipStartsWhenWhatItWaitsForHasNoMoreThanItsFadeLeft)
{
    Animation& animation = RunThenWalk(kWrapModeOnce);
    AnimationState* clone =
        animation.CrossFadeQueued("walk", 0.5f, Animation::kCompleteOthers, Animation::kStopSameLayer);
    ASSERT_NE(clone, nullptr);
    // Run lasts 2 s, so at 1.25 it has 0.75 s left, more than the 0.5 s fade. At 1.5 exactly 0.5 s
    // is left, which is already enough to start the clone.
    UpdateAt(1.25);
    EXPECT_FALSE(clone->GetEnabled());
    UpdateAt(1.5);
    EXPECT_TRUE(clone->GetEnabled());
    EXPECT_TRUE(animation.GetQueue().empty());
    // The walk state itself was never played, so it is the clone that makes the name count as
    // playing.
    EXPECT_TRUE(animation.IsPlaying("walk"));

    // Once faded in and played out, the clone leaves the states.
    EXPECT_EQ(animation.GetStateCount(), 3);
    // The clone started at 1.5, so its fade is complete at 2.0 and its one second is over at 2.5;
    // the update at 3.0 is past both. The count drops from run, walk and clone to the two original
    // states.
    UpdateAt(2.0);
    UpdateAt(3.0);
    EXPECT_EQ(animation.GetStateCount(), 2);
}

TEST_F(AnimationManagerTest, AQueuedClipWaitsBehindALoopUntilItStops)
{
    Animation& animation = RunThenWalk(kWrapModeLoop);
    AnimationState* clone =
        animation.CrossFadeQueued("walk", 0.5f, Animation::kCompleteOthers, Animation::kStopSameLayer);
    ASSERT_NE(clone, nullptr);
    // A loop has no end to approach, so the time left never shrinks to the fade length, however
    // far the clock moves.
    UpdateAt(10.0);
    UpdateAt(100.0);
    EXPECT_FALSE(clone->GetEnabled());
    animation.GetState("run")->Stop();
    UpdateAt(101.0);
    EXPECT_TRUE(clone->GetEnabled());
}

TEST_F(AnimationManagerTest, PlayWithTheQueueModeQueuesAndPlaysAtTheNextUpdate)
{
    Animation& animation = Component({&Clip("walk", 1.0f)});
    // Play reports success although the clip is merely queued. With nothing playing to wait for,
    // the next manager update starts it.
    EXPECT_TRUE(animation.Play("walk", Animation::kPlayQueued));
    EXPECT_FALSE(animation.IsPlaying("walk"));
    UpdateAt(0.25);
    EXPECT_TRUE(animation.IsPlaying("walk"));
}

TEST_F(AnimationManagerTest, ASyncedLayerSharesOneNormalisedTimeAndSpeed)
{
    // The zero-length state would make every synced time NaN: it stays out.
    Animation& animation = Component({&Clip("short", 1.0f), &Clip("long", 2.0f), &Clip("empty", 0.0f)});
    animation.SetWrapMode(kWrapModeLoop);
    AnimationState& shortState = *animation.GetState("short");
    AnimationState& longState = *animation.GetState("long");
    AnimationState& empty = *animation.GetState("empty");
    ASSERT_EQ(empty.GetLength(), 0.0f);
    for (AnimationState* state : {&shortState, &longState, &empty})
    {
        state->SetEnabled(true);
        state->SetWeight(1.0f);
    }
    animation.SyncLayer(0);
    UpdateAt(1.0);
    // At speed 1 the clips cover 1 and 0.5 of their lengths per second, and equal weights average
    // these to 0.75. Multiplied by each length, that gives speeds of 0.75 and 1.5, so after one
    // second both states stand at normalised time 0.75.
    EXPECT_FLOAT_EQ(shortState.GetEffectiveSpeed(), 0.75f);
    EXPECT_FLOAT_EQ(longState.GetEffectiveSpeed(), 1.5f);
    EXPECT_NEAR(shortState.GetTime(), 0.75, 1e-6);
    EXPECT_NEAR(longState.GetTime(), 1.5, 1e-6);
    // The zero-length state takes no part in the average and keeps its own speed.
    EXPECT_EQ(empty.GetEffectiveSpeed(), 1.0f);
}

TEST_F(AnimationManagerTest, APhysicsComponentIsLeftToTheFixedStep)
{
    Animation& animation = Component({&Clip("walk", 1.0f)});
    animation.SetAnimatePhysics(true);
    animation.Play("walk", Animation::kStopSameLayer);
    ASSERT_TRUE(InPhysicsList(animation));
    UpdateAt(0.5);
    EXPECT_EQ(animation.GetState("walk")->GetTime(), 0.0);
}

TEST_F(AnimationManagerTest, PhysicsComponentsAdvanceOncePerFixedStepAndOthersOncePerFrame)
{
    ManualClock clock;
    auto* time = NewTestObject<TimeManager>();
    time->SetClock(&clock);
    time->ResetTime();
    Object* previous = GetGlobalManager(kTimeManagerSlot);
    // The slot is global, so what it held is kept in previous and restored at the end of the test.
    SetGlobalManager(kTimeManagerSlot, time);
    time->Update();
    time->Update();

    Animation& physics = Component({&Clip("walk", 10.0f)});
    physics.SetAnimatePhysics(true);
    Animation& regular = Component({&Clip("run", 10.0f)});
    for (Animation* animation : {&physics, &regular})
        animation->Play(animation->GetStateAtIndex(0)->GetName(), Animation::kStopSameLayer);
    AnimationState& walk = *physics.GetState("walk");
    AnimationState& run = *regular.GetState("run");
    // Both states were played at this time, so their own times are measured from it.
    const double start = time->GetCurTime();

    clock.now += 0.1;
    time->Update();
    int steps = 0;
    while (time->StepFixedTime())
    {
        m_Manager->Update();
        ++steps;
        // Inside a fixed step the manager moves the physics component along with the fixed time.
        EXPECT_NEAR(walk.GetTime(), time->GetFixedTime() - start, 1e-5);
    }
    // More than one step is needed to tell an advance per step from an advance per frame.
    EXPECT_GT(steps, 1);
    EXPECT_EQ(run.GetTime(), 0.0);
    const double walked = walk.GetTime();
    // The same call outside the fixed steps serves the frame: run now catches up with the whole
    // elapsed time, while walk stands still.
    m_Manager->Update();
    EXPECT_EQ(walk.GetTime(), walked);
    EXPECT_NEAR(run.GetTime(), time->GetCurTime() - start, 1e-5);

    // The slot is restored first so that it does not point at a destroyed manager.
    SetGlobalManager(kTimeManagerSlot, previous);
    DestroyObjectLocked(time);
}

TEST_F(AnimationManagerTest, BecomingVisibleUpdatesAtOnceByTheElapsedTime)
{
    Animation& animation = Component({&Clip("walk", 1.0f)});
    animation.SetWrapMode(kWrapModeLoop);
    animation.Play("walk", Animation::kStopSameLayer);
    animation.SetCullingType(Animation::kCulling_BasedOnRenderers);
    animation.SetVisible(false);
    EXPECT_FALSE(InRegularList(animation));
    // The clock is moved without a manager update, so the advance seen below can come only from
    // SetVisible.
    m_Time.time = 0.5;
    animation.SetVisible(true);
    EXPECT_TRUE(InRegularList(animation));
    EXPECT_NEAR(animation.GetState("walk")->GetTime(), 0.5, 1e-6);
    // Already listed: no second update.
    m_Time.time = 0.75;
    animation.SetVisible(true);
    EXPECT_NEAR(animation.GetState("walk")->GetTime(), 0.5, 1e-6);
}
} // namespace
