/*
 * Checks the operations that rewrite a curve's keys: making a key between two others, merging a
 * float curve into one component of a vector or rotation curve, cutting out a range of frames,
 * closing a loop and correcting quaternion signs. The inputs are small enough to work out the
 * results by hand. Merging and cutting both need keys at times where the source has none, so they
 * lean on the interpolation that the first test pins down. The edits change the curve in place,
 * and later steps in a test build on the keys left by earlier ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Animation/AnimationCurve.h"
#include "tests/Runtime/Animation/AnimationCurveTestSupport.h"

namespace
{
// One key every 1/30 s from 0 to 1 s, valued by its frame.
AnimationCurve KeysEveryFrame()
{
    // Since the value is the frame number, a key that has been moved in time still tells which
    // frame it came from.
    std::vector<Keyframe> keys;
    for (int frame = 0; frame <= 30; ++frame)
        keys.push_back(Keyframe(static_cast<float>(frame) / 30.0f, static_cast<float>(frame)));
    return CurveWithKeys(keys);
}

// Gives each key the same slope on both sides, so the segments have a known shape that does not
// depend on automatic smoothing.
AnimationCurve FloatCurveWithSlopes(const std::vector<std::pair<float, float>>& points, float slope)
{
    std::vector<Keyframe> keys;
    for (const auto& [time, value] : points)
        keys.push_back(MakeKey(time, value, slope, slope));
    return CurveWithKeys(keys);
}
} // namespace

TEST(AnimationCurveClipEditsTests, InterpolateKeyframeOnTheSegmentAndBeyondIt)
{
    const Keyframe lhs = MakeKey(0.0f, 1.0f, 0.5f, 0.5f);
    const Keyframe rhs = MakeKey(1.0f, 2.0f, 0.5f, 0.5f);
    // At the middle of a Hermite segment of length 1 the value is (1 + 2) / 2 + (0.5 - 0.5) / 8 =
    // 1.5. The slope is 1.5 * (2 - 1) - (0.5 + 0.5) / 4 = 1.25, and both sides of the new key get
    // it.
    const Keyframe middle = InterpolateKeyframe(lhs, rhs, 0.5f);
    EXPECT_EQ(middle.time, 0.5f);
    EXPECT_FLOAT_EQ(middle.value, 1.5f);
    EXPECT_FLOAT_EQ(middle.inSlope, 1.25f);
    EXPECT_FLOAT_EQ(middle.outSlope, 1.25f);

    // Outside the segment the nearer end is held: the new key keeps the requested time, takes that
    // end's value and is flat.
    const Keyframe before = InterpolateKeyframe(lhs, rhs, -1.0f);
    EXPECT_EQ(before.time, -1.0f);
    EXPECT_EQ(before.value, 1.0f);
    EXPECT_EQ(before.outSlope, 0.0f);
    const Keyframe after = InterpolateKeyframe(lhs, rhs, 1.5f);
    EXPECT_EQ(after.value, 2.0f);
    EXPECT_EQ(after.inSlope, 0.0f);

    // A segment too short to divide by gets the stand-in slope.
    const Keyframe tiny = InterpolateKeyframe(lhs, MakeKey(1e-7f, 2.0f, 0.0f, 0.0f), 5e-8f);
    EXPECT_EQ(tiny.outSlope, 5729578.0f);

    // An infinite slope marks a step. The new key holds the left value 1 and stays stepped, so
    // splitting the segment does not turn the step into a ramp.
    const Keyframe stepped = InterpolateKeyframe(MakeKey(0.0f, 1.0f, 0.0f, kInfinity), rhs, 0.5f);
    EXPECT_EQ(stepped.value, 1.0f);
    EXPECT_EQ(stepped.inSlope, kInfinity);

    // Quaternions hold their whole value while only the stepped slope is infinite.
    const Quaternionf zero(0, 0, 0, 0);
    const KeyframeQuat held = InterpolateKeyframe(MakeKey(0.0f, Quaternionf(0, 0, 0, 1), zero, Quaternionf(0, kInfinity, 0, 0)),
                                                  MakeKey(1.0f, Quaternionf(0, 1, 0, 0), zero, zero), 0.5f);
    EXPECT_EQ(held.value, Quaternionf(0, 0, 0, 1));
    EXPECT_EQ(held.outSlope.y, kInfinity);
    // The w slope stays finite, although the value as a whole is held: the infinity is not spread
    // to the other components.
    EXPECT_NE(held.outSlope.w, kInfinity);
}

TEST(AnimationCurveClipEditsTests, CombineComponentCurveFillsAnEmptyCurveThenMergesKeyTimes)
{
    AnimationCurveVec3 target;
    const AnimationCurve y = FloatCurveWithSlopes({{0.0f, 1.0f}, {1.0f, 2.0f}}, 0.5f);
    // The second argument picks the component, here 1 for y. An empty target takes over the key
    // times of the source, and the components not given are 0.
    CombineComponentCurve(y, 1, target);
    ASSERT_EQ(target.GetKeyCount(), 2);
    EXPECT_EQ(target.GetKey(0).value, Vector3f(0, 1, 0));
    EXPECT_EQ(target.GetKey(1).value, Vector3f(0, 2, 0));
    EXPECT_EQ(target.GetKey(1).inSlope, Vector3f(0, 0.5f, 0));

    AnimationCurve x = CurveWithKeys<float>({Keyframe(0.5f, 5.0f)});
    x.SetPreInfinity(kWrapModeLoop);
    x.SetPostInfinity(kWrapModePingPong);
    // The result has keys at the times of both curves, so x needs values at 0 and 1 and y needs
    // one at 0.5. A curve with one key is constant, which gives x = 5 with slope 0 everywhere,
    // while y is interpolated to 1.5.
    CombineComponentCurve(x, 0, target);
    EXPECT_EQ(KeyTimes(target), (std::vector<float> {0.0f, 0.5f, 1.0f}));
    const float expectedY[] = {1.0f, 1.5f, 2.0f};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(target.GetKey(i).value.x, 5.0f) << i;
        EXPECT_EQ(target.GetKey(i).outSlope.x, 0.0f) << i;
        EXPECT_FLOAT_EQ(target.GetKey(i).value.y, expectedY[i]) << i;
    }
    // The same segment as in the interpolation test, hence the same slope of 1.25 in the middle.
    EXPECT_FLOAT_EQ(target.GetKey(1).inSlope.y, 1.25f);
    // Component 0 passes its wrap codes on to the target.
    EXPECT_EQ(target.GetPreInfinity(), kWrapModeLoop);
    EXPECT_EQ(target.GetPostInfinity(), kWrapModePingPong);

    // Other components leave the wrap codes alone; keys within 2e-6 are shared.
    AnimationCurve z = FloatCurveWithSlopes({{0.0f, 3.0f}, {1.000001f, 4.0f}}, 0.0f);
    // The source key at 1.000001 joins the target key at 1 instead of adding a fourth one. Without
    // that tolerance, rounding in the times would leave pairs of keys almost on top of each other.
    CombineComponentCurve(z, 2, target);
    EXPECT_EQ(target.GetPreInfinity(), kWrapModeLoop);
    EXPECT_EQ(KeyTimes(target), (std::vector<float> {0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(target.GetKey(2).value.z, 4.0f);
    // Halfway between 3 and 4 with flat slopes; the target's key at 0.5 has no partner in z, so
    // its value is interpolated.
    EXPECT_NEAR(target.GetKey(1).value.z, 3.5f, 1e-5f);
}

TEST(AnimationCurveClipEditsTests, CombineComponentCurveIntoRotationsAndRefusedComponents)
{
    AnimationCurveQuat rotation;
    // Component 3 is w, so the value 1 alone makes an identity rotation.
    CombineComponentCurve(FloatCurveWithSlopes({{0.0f, 1.0f}}, 0.0f), 3, rotation);
    ASSERT_EQ(rotation.GetKeyCount(), 1);
    EXPECT_EQ(rotation.GetKey(0).value, Quaternionf(0, 0, 0, 1));

    // One key in the target: each new time gets a copy of it.
    CombineComponentCurve(FloatCurveWithSlopes({{0.5f, 0.25f}, {1.0f, 0.5f}}, 0.0f), 0, rotation);
    EXPECT_EQ(KeyTimes(rotation), (std::vector<float> {0.0f, 0.5f, 1.0f}));
    // Time 0 lies before the first x key, so x is held at 0.25 there, while w = 1 is carried to
    // the new keys.
    EXPECT_EQ(rotation.GetKey(0).value, Quaternionf(0.25f, 0, 0, 1));
    EXPECT_EQ(rotation.GetKey(2).value, Quaternionf(0.5f, 0, 0, 1));

    // In a debug build the statement runs in a child process and has to die with a message
    // containing "component". In a release build it runs right here, so the count below shows that
    // the refused call added no keys.
    EXPECT_DEBUG_DEATH(CombineComponentCurve(FloatCurveWithSlopes({{0.0f, 1.0f}}, 0.0f), 4, rotation), "component");
    EXPECT_EQ(rotation.GetKeyCount(), 3);
}

TEST(AnimationCurveClipEditsTests, ClipToFramesKeepsTheFrameRangeShiftedToZero)
{
    AnimationCurve curve = KeysEveryFrame();
    // Frames 10 to 20 at 30 per second are the times 1/3 to 2/3, both ends included, which makes
    // 11 keys. The key of frame 10 moves to time 0 with its value unchanged.
    EXPECT_TRUE(curve.ClipToFrames(10, 20, 30.0f));
    ASSERT_EQ(curve.GetKeyCount(), 11);
    for (int i = 0; i <= 10; ++i)
    {
        EXPECT_NEAR(curve.GetKey(i).time, static_cast<float>(i) / 30.0f, 1e-6f) << i;
        EXPECT_EQ(curve.GetKey(i).value, static_cast<float>(10 + i)) << i;
    }
}

TEST(AnimationCurveClipEditsTests, ClipToFramesKeepsOffGridKeysAndAddsInterpolatedEnds)
{
    AnimationCurve curve = CurveWithKeys<float>({MakeKey(0.0f, 0.0f, 1.0f, 1.0f), MakeKey(0.25f, 0.25f, 1.0f, 1.0f),
                                                 MakeKey(0.5f, 0.5f, 1.0f, 1.0f), MakeKey(0.75f, 0.75f, 1.0f, 1.0f),
                                                 MakeKey(1.0f, 1.0f, 1.0f, 1.0f)});
    // Frames 1 to 6 at 10 per second are the range 0.1 to 0.6 s. The keys at 0.25 and 0.5 lie
    // inside and move to 0.15 and 0.4; no key lies on the limits, so new ones are made at 0 and
    // 0.5.
    EXPECT_TRUE(curve.ClipToFrames(1, 6, 10.0f));
    const std::vector<float> times = KeyTimes(curve);
    const std::vector<float> expected = {0.0f, 0.15f, 0.4f, 0.5f};
    ASSERT_EQ(times.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(times[i], expected[i], 1e-6f) << i;
        // The line y = t shifted by the start: every kept key stays on it.
        EXPECT_NEAR(curve.GetKey(static_cast<int>(i)).value, expected[i] + 0.1f, 1e-6f) << i;
    }

    // A range between two keys keeps only the two interpolated ends.
    AnimationCurve sparse = CurveWithKeys<float>({Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)});
    // The range is 0.3 to 0.5 s, so the result is 0.2 s long.
    EXPECT_TRUE(sparse.ClipToFrames(3, 5, 10.0f));
    EXPECT_EQ(sparse.GetKeyCount(), 2);
    EXPECT_NEAR(sparse.GetKey(1).time, 0.2f, 1e-6f);
}

// A failed cut also empties the curve, so a caller who still needs the keys has to keep a copy.
TEST(AnimationCurveClipEditsTests, ClipToFramesFailsWithoutARangeAndLeavesNoKeys)
{
    const struct
    {
        const char* name;
        AnimationCurve curve;
        int start;
        int end;
        float rate;
    } cases[] = {
        {"one key", CurveWithKeys<float>({Keyframe(0.0f, 1.0f)}), 0, 10, 30.0f},
        {"empty after clamping", KeysEveryFrame(), 40, 50, 30.0f},
        {"start after end", KeysEveryFrame(), 20, 10, 30.0f},
        {"no sample rate", KeysEveryFrame(), 0, 10, 0.0f},
    };
    // Takes a copy because the table is const and the cut changes the curve. Frames 40 to 50 lie
    // beyond the last key at 1 s, so nothing is left of that range after clamping.
    for (auto c : cases)
    {
        EXPECT_FALSE(c.curve.ClipToFrames(c.start, c.end, c.rate)) << c.name;
        EXPECT_EQ(c.curve.GetKeyCount(), 0) << c.name;
    }
}

TEST(AnimationCurveClipEditsTests, AddLoopFrameClosesTheLoopAndSmoothsTheSeam)
{
    AnimationCurve curve = CurveWithKeys<float>({MakeKey(0.0f, 0.0f, 0.0f, 1.0f), Keyframe(0.5f, 1.0f)});
    // Frame 60 at 60 per second is 1 s. The key added there repeats the first value, 0, so that
    // the end meets the start.
    curve.AddLoopFrame(60, 60.0f);
    ASSERT_EQ(KeyTimes(curve), (std::vector<float> {0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(curve.GetKey(2).value, 0.0f);
    // Each end takes the slope of the segment next to it: (1 - 0) / 0.5 = 2 at the start and (0 -
    // 1) / 0.5 = -2 at the end. The hand-set slopes of the first key are replaced.
    EXPECT_FLOAT_EQ(curve.GetKey(0).inSlope, 2.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(0).outSlope, 2.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(2).inSlope, -2.0f);
    EXPECT_FLOAT_EQ(curve.GetKey(2).outSlope, -2.0f);
    // The middle key is untouched.
    EXPECT_EQ(curve.GetKey(1).outSlope, 0.0f);
}

TEST(AnimationCurveClipEditsTests, QuaternionSignFixes)
{
    const Quaternionf identity(0, 0, 0, 1);
    const Quaternionf quarter(0.0f, 0.70710677f, 0.0f, -0.70710677f);
    AnimationCurveQuat curve = CurveWithKeys<Quaternionf>({KeyframeQuat(0.0f, identity), KeyframeQuat(1.0f, quarter)});
    // A quaternion and its negative are the same rotation, but interpolating between opposite
    // signs takes the long way round. The dot product here is -0.707, and the first key is the one
    // negated, to agree with the last.
    curve.EnsureQuaternionContinuity();
    EXPECT_EQ(curve.GetKey(0).value, Quaternionf(0, 0, 0, -1));
    EXPECT_EQ(curve.GetKey(1).value, quarter);
    // The slopes have to be computed after the sign change: w goes from -1 to -0.707 in one
    // second, a slope of about 0.293. With the old sign it would be -1.707.
    const Quaternionf slope = curve.GetKey(0).outSlope;
    EXPECT_FLOAT_EQ(slope.y, 0.70710677f);
    EXPECT_FLOAT_EQ(slope.w, 1.0f - 0.70710677f);

    AnimationCurveQuat flipped = CurveWithKeys<Quaternionf>(
        {KeyframeQuat(0.0f, identity), KeyframeQuat(0.5f, identity), KeyframeQuat(1.0f, Quaternionf(0, 0, 0, -1))});
    // Only the sign of the last key differs from its neighbour. Once it is turned, both values are
    // equal and the slope has to drop to 0.
    flipped.FixLastQuaternionSign();
    EXPECT_EQ(flipped.GetKey(2).value, identity);
    EXPECT_EQ(flipped.GetKey(2).outSlope, Quaternionf(0, 0, 0, 0));
}
