/*
 * Exercises AnimationState mainly without sampling: how its time wraps, how advancing it leads to
 * fades and stops, which transforms it mixes, and how it holds its curve array and follows its
 * clip. Most tests make a state from a clip and a wrap mode, advance it by chosen steps and read
 * back time, weight and enabled flag. The result of Advance tells whether the state stopped in
 * that update. Raw time may run past the clip's end, and the wrapped time is derived from it by
 * the wrap mode.
 */
#include "Runtime/Animation/AnimationState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Graphics/Transform/Transform.h"
#include "tests/Runtime/Animation/AnimationTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
using AnimationStateTest = AnimationTest;

TEST_F(AnimationStateTest, WrapModesPlaceTheWrappedTime)
{
    AnimationClip& clip = Clip("Walk", 2.0f);
    {
        AnimationState& state = State(clip, kWrapModeLoop);
        state.SetTime(1.9);
        Advance(state, 0.2);
        // The raw time goes on to 2.1 and is not folded back; only the wrapped time starts over,
        // at 2.1 - 2.0 = 0.1.
        EXPECT_NEAR(state.GetTime(), 2.1, 1e-6);
        EXPECT_NEAR(state.GetWrappedTime(), 0.1f, 1e-5f);
    }
    struct Case
    {
        int wrapMode;
        double time;
        float wrapped;
    };
    // With a length of 2, ping-pong at 2.5 is 0.5 past the turn and so at 1.5 on the way back, and
    // loop at 4.5 has two full rounds behind it. Once and clamp hold at the nearer end, while
    // default passes the time through unchanged.
    const Case cases[] = {
        {kWrapModePingPong, 2.5, 1.5f}, {kWrapModeDefault, 5.0, 5.0f}, {kWrapModeOnce, 5.0, 2.0f},
        {kWrapModeClampHold, -1.0, 0.0f}, {kWrapModeLoop, 4.5, 0.5f},
    };
    for (const Case& c : cases)
    {
        AnimationState& state = State(clip, c.wrapMode);
        state.SetTime(c.time);
        EXPECT_FLOAT_EQ(state.GetWrappedTime(), c.wrapped) << "wrap mode " << c.wrapMode;
    }
}

TEST_F(AnimationStateTest, APlayOnceStateFadesOutBeforeItsEndAndStopsThere)
{
    AnimationState& state = State(Clip("Wave", 2.0f), kWrapModeOnce);
    state.SetWeightImmediate(1.0f, false);
    state.SetAutoFadeOutLength(0.3f);
    // Sixteen steps reach 1.6 s, just short of 2.0 - 0.3 = 1.7 s, where the fade-out has to start
    // to be done by the end.
    for (int i = 0; i < 16; ++i)
        Advance(state, 0.1);
    EXPECT_FALSE(state.IsFading());
    EXPECT_FLOAT_EQ(state.GetWeight(), 1.0f);
    EXPECT_FALSE(Advance(state, 0.1)); // 1.7 s: the fade-out begins
    EXPECT_TRUE(state.IsFading());
    bool stopped = false;
    // The bound turns a state that never stops into a failure at the assertion below instead of an
    // endless loop.
    for (int i = 0; i < 10 && !stopped; ++i)
    {
        const float weightBefore = state.GetWeight();
        stopped = Advance(state, 0.1);
        EXPECT_LE(state.GetWrappedTime(), 2.0f);
        if (stopped)
        {
            // The update that stops the state still began with some weight, so no earlier update
            // left it enabled at zero.
            EXPECT_GT(weightBefore, 0.0f);
        }
    }
    ASSERT_TRUE(stopped);
    EXPECT_FALSE(state.GetEnabled());
    EXPECT_EQ(state.GetTime(), 0.0);
    EXPECT_EQ(state.GetWeight(), 0.0f);
    // Stopping rewinds the time to 0, so the wrapped time at the stop is kept separately and may
    // not lie past the end.
    EXPECT_LE(state.GetStopMomentWrappedTime(), 2.0f);
}

TEST_F(AnimationStateTest, WithoutAFadeOutLengthAPlayOnceStateStopsInTheUpdatePassingItsEnd)
{
    AnimationState& state = State(Clip("Wave", 2.0f), kWrapModeOnce);
    state.SetWeightImmediate(1.0f, false);
    EXPECT_FALSE(Advance(state, 1.95));
    // The time would be 2.05, past the end, so this update stops the state; the recorded stop
    // moment is held at 2.0.
    EXPECT_TRUE(Advance(state, 0.1));
    EXPECT_FALSE(state.GetEnabled());
    EXPECT_FLOAT_EQ(state.GetStopMomentWrappedTime(), 2.0f);
}

TEST_F(AnimationStateTest, ClampHoldKeepsItsWeightAndLastPose)
{
    AnimationState& state = State(Clip("Wave", 2.0f), kWrapModeClampHold);
    state.SetWeightImmediate(1.0f, false);
    // The step overshoots the end by a second, but this mode neither stops nor fades: the state
    // stays enabled on the last pose.
    EXPECT_FALSE(Advance(state, 3.0));
    EXPECT_TRUE(state.GetEnabled());
    EXPECT_FLOAT_EQ(state.GetWeight(), 1.0f);
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 2.0f);
}

TEST_F(AnimationStateTest, AReenabledStateAdvancesNothingInItsFirstUpdate)
{
    AnimationState& state = State(Clip("Walk", 2.0f), kWrapModeLoop);
    state.SetEnabled(false);
    // The clock moves on while the state is off. Enabling must start from the current time, or the
    // next update would add these 5 s.
    m_Time.time += 5.0;
    state.SetEnabled(true);
    Advance(state, 0.0);
    EXPECT_EQ(state.GetTime(), 0.0);
}

TEST_F(AnimationStateTest, FadesEndWhenTheTargetIsPassedAndKeepTheFasterSpeed)
{
    AnimationState& state = State(Clip("Walk", 2.0f), kWrapModeLoop);
    state.SetWeightImmediate(0.5f, false);
    state.FadeTo(0.5f, 1.0f, false);
    // The weight is already at the target, so distance over length would give a speed of 0 and a
    // fade that never ends. The very large speed makes the next update finish it.
    EXPECT_EQ(state.GetFadeSpeed(), 100000.0f);
    Advance(state, 0.01);
    EXPECT_FALSE(state.IsFading());
    EXPECT_EQ(state.GetWeight(), 0.5f);

    state.FadeTo(1.0f, 0.1f, false);
    state.FadeTo(1.0f, 1.0f, false);
    // Covering 0.5 in 0.1 s takes a speed of 5. The second request for the same target would need
    // only 0.5, so the faster one stays.
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), 5.0f);
    state.FadeTo(0.0f, 1.0f, false);
    // A target in the other direction does replace the speed: -0.5 over one second.
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), -0.5f);
}

TEST_F(AnimationStateTest, AnUnknownWrapModeIsReportedAndHoldsTheWrappedTime)
{
    AnimationState& state = State(Clip("Walk", 2.0f), kWrapModeLoop);
    state.SetTime(0.5);
    state.SetWrapMode(3);
    LogCapture log;
    Advance(state, 0.2);
    EXPECT_TRUE(log.Contains("Unknown wrapMode"));
    // The raw time moved on, but with no rule for wrapping it the wrapped time keeps its last
    // value.
    EXPECT_FLOAT_EQ(state.GetWrappedTime(), 0.5f);
}

TEST_F(AnimationStateTest, StopTimeFollowsTheWrapModeAndDirection)
{
    // The clip's range runs from 0.5 to 2.0, so playing forwards stops at 2.0 and backwards at
    // 0.5. A loop has no stop time, and the infinity takes the sign of the speed.
    AnimationState& state = State(Clip("Walk", 2.0f, {}, 0.5f), kWrapModeOnce);
    EXPECT_EQ(state.GetStopTime(), 2.0f);
    state.SetSpeed(-1.0f);
    EXPECT_EQ(state.GetStopTime(), 0.5f);
    state.SetWrapMode(kWrapModeLoop);
    EXPECT_EQ(state.GetStopTime(), -std::numeric_limits<float>::infinity());
}

TEST_F(AnimationStateTest, ScriptAccessorsMeasureByTheRangeEnd)
{
    AnimationState& state = State(Clip("Walk", 2.0f, {}, 0.5f), kWrapModeDefault);
    EXPECT_EQ(state.GetLength(), 2.0f);
    state.SetTime(1.0);
    // Normalised time divides by the range end, 1.0 / 2.0 = 0.5, and ignores that the range starts
    // at 0.5.
    EXPECT_FLOAT_EQ(state.GetNormalizedTime(), 0.5f);
    state.SetNormalizedTime(0.25f);
    EXPECT_DOUBLE_EQ(state.GetTime(), 0.5);
    state.SetNormalizedSpeed(2.0f);
    // A normalised speed of 2 covers the length of 2 twice per second, hence 4.
    EXPECT_EQ(state.GetSpeed(), 4.0f);
    EXPECT_EQ(state.GetEffectiveSpeed(), 4.0f);
    EXPECT_FLOAT_EQ(state.GetNormalizedSpeed(), 2.0f);
}

TEST_F(AnimationStateTest, ZeroLengthLoopsHoldTheRangeStart)
{
    for (int wrapMode : {kWrapModeLoop, kWrapModePingPong})
    {
        // Start and end are both 0.75, so wrapping by the range's length would divide by zero.
        AnimationState& state = State(Clip("Pose", 0.75f, {}, 0.75f), wrapMode);
        Advance(state, 0.3);
        EXPECT_EQ(state.GetWrappedTime(), 0.75f) << "wrap mode " << wrapMode;
        EXPECT_FALSE(std::isnan(state.GetWrappedTime()));
    }
}

TEST_F(AnimationStateTest, MixingTransformsChooseTheAnimatedPartOfTheHierarchy)
{
    GameObject& leg = MakeGameObject();
    GameObject& arm = MakeGameObject();
    GameObject& hand = MakeGameObject();
    Transform& root = *MakeGameObject().QueryComponent<Transform>();
    Transform& armTransform = *arm.QueryComponent<Transform>();
    Transform& handTransform = *hand.QueryComponent<Transform>();
    Transform& legTransform = *leg.QueryComponent<Transform>();
    armTransform.SetParent(&root);
    legTransform.SetParent(&root);
    handTransform.SetParent(&armTransform);
    AnimationState& state = State(Clip("Wave", 1.0f), kWrapModeLoop);
    // With no mixing transforms added, the state applies to the whole hierarchy.
    EXPECT_TRUE(state.ShouldMixTransform(legTransform));

    // The true flag includes the children, so the hand follows the arm while the leg drops out.
    state.AddMixingTransform(armTransform, true);
    EXPECT_TRUE(state.ShouldMixTransform(armTransform));
    EXPECT_TRUE(state.ShouldMixTransform(handTransform));
    EXPECT_FALSE(state.ShouldMixTransform(legTransform));
    // An entry already present keeps its flag.
    state.AddMixingTransform(armTransform, false);
    EXPECT_TRUE(state.ShouldMixTransform(handTransform));

    // Removing the entry first is what lets the flag change, since adding it again while present
    // has no effect.
    state.RemoveMixingTransform(armTransform);
    state.AddMixingTransform(armTransform, false);
    EXPECT_TRUE(state.ShouldMixTransform(armTransform));
    EXPECT_FALSE(state.ShouldMixTransform(handTransform));
    // Which curves apply depends on the mixing transforms, so a change to them has to request a
    // rebind.
    EXPECT_NE(state.GetDirtyMask() & AnimationState::kRebindCurves, 0);

    LogCapture log;
    state.RemoveMixingTransform(legTransform);
    EXPECT_TRUE(log.Contains("RemoveMixingTransform couldn't find transform 'Hero' in a list of mixing transforms. You "
                             "can only remove transforms that have been added through AddMixingTransform"));
}

TEST_F(AnimationStateTest, CurveArraysAreOwnedOrBorrowed)
{
    Animation& animation = Component({&Clip("Walk", 1.0f), &Clip("Run", 1.0f)});
    AnimationState& owner = *animation.GetState("Walk");
    AnimationState& borrower = *animation.GetState("Run");
    owner.AllocateCurves(3);
    EXPECT_TRUE(owner.OwnsCurves());
    // Freshly allocated entries are null until something is bound to them.
    EXPECT_EQ(owner.GetCurves()[2], nullptr);
    borrower.ShareCurves(owner);
    EXPECT_FALSE(borrower.OwnsCurves());
    EXPECT_EQ(borrower.GetCurves(), owner.GetCurves());
    // Releasing a borrowed array only drops the borrower's pointer; the owner's array must survive
    // it.
    borrower.ReleaseCurves();
    EXPECT_EQ(borrower.GetCurves(), nullptr);
    EXPECT_NE(owner.GetCurves(), nullptr);
}

TEST_F(AnimationStateTest, TheClipHookKeepsStatesInStepWithTheirClip)
{
    AnimationClip& clip = Clip("Walk", 1.0f);
    AnimationState& state = State(clip, kWrapModeLoop);
    // Taking the mask also clears it, so what is read after the next step comes from that step
    // alone.
    state.TakeDirtyMask();
    AnimationEvent event;
    // The event lies beyond the one-second clip and stretches its length to 3, which the state has
    // to pick up.
    event.time = 3.0f;
    clip.AddEvent(event);
    EXPECT_EQ(state.GetLength(), 3.0f);
    EXPECT_TRUE(state.ClipHasEvents());
    EXPECT_EQ(state.TakeDirtyMask(), AnimationState::kRebindCurves);

    // The state outlives its clip here, so the hook must clear its clip pointer and request a
    // rebind.
    DestroyObjectLocked(&clip);
    EXPECT_EQ(state.GetClip(), nullptr);
    EXPECT_FALSE(state.ClipHasEvents());
    EXPECT_EQ(state.TakeDirtyMask(), AnimationState::kRebindCurves);
    // Without a clip the state still advances, with nothing to fire.
    Advance(state, 0.5);
    EXPECT_NEAR(state.GetTime(), 0.5, 1e-6);
}
} // namespace
