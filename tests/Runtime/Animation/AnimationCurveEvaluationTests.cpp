/*
 * Samples curves through Evaluate, EvaluateClamp and EvaluateWithoutCache and checks that they
 * agree where a value is defined. A time outside the keys is first wrapped or clamped into their
 * range, then the segment around it is found and its cubic is computed. The first two calls each
 * remember their last segment in a cache of their own, so the result must not depend on what was
 * sampled before. The tests go from curves worked out by hand to steps, NaN times and segments of
 * zero length, and end with the small math helpers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationCurveUtility.h"
#include "tests/Runtime/Animation/AnimationCurveTestSupport.h"

namespace
{
// (0, 0) and (1, 1) with flat slopes: a smoothstep.
AnimationCurve RampCurve()
{
    AnimationCurve curve;
    // The formula is 3u^2 - 2u^3, which gives 0.15625 at 0.25 and 0.84375 at 0.75. These values
    // return in the wrap table.
    SetKeys(curve, {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)});
    return curve;
}

// (0, 1, out 2) and (2, 3, in -1): c0 -0.25, c1 0, c2 2, c3 1.
AnimationCurve HandMadeCurve(float firstOutSlope = 2.0f)
{
    AnimationCurve curve;
    SetKeys(curve, {MakeKey(0.0f, 1.0f, 0.0f, firstOutSlope), MakeKey(2.0f, 3.0f, -1.0f, 0.0f)});
    return curve;
}
} // namespace

TEST(AnimationCurveEvaluationTests, NewCurveHasNoKeysInvalidCachesAndClampCodes)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.GetKeyCount(), 0);
    // A start of infinity with an end of 0 encloses no time at all, so a new cache cannot be
    // mistaken for a filled one.
    for (const AnimationCurve::Cache* cache : {&curve.GetEvaluateCache(), &curve.GetClampCache()})
    {
        EXPECT_EQ(cache->index, 0);
        EXPECT_EQ(cache->time, kInfinity);
        EXPECT_EQ(cache->timeEnd, 0.0f);
        for (float c : cache->coeff)
            EXPECT_EQ(c, 0.0f);
    }
    EXPECT_EQ(curve.GetPreInfinity(), kWrapModeClampHold);
    EXPECT_EQ(curve.GetPostInfinity(), kWrapModeClampHold);
    // An empty curve has a reversed range, from infinity down to minus infinity, so callers have
    // to check for keys before they subtract the two.
    EXPECT_EQ(curve.GetRange().first, kInfinity);
    EXPECT_EQ(curve.GetRange().second, -kInfinity);
    EXPECT_EQ(curve.GetArray().label(), kMemAnimation);
}

TEST(AnimationCurveEvaluationTests, WrapModesOfTheRamp)
{
    struct Case
    {
        const char* name;
        int preWrap;
        int postWrap;
        float time;
        float expected;
    };
    // The wrapped times behind the values: 1.25 loops to 0.25 and bounces back to 0.75, -0.75
    // loops to 0.25, and -0.25 is mirrored to 0.25.
    const Case cases[] = {
        {"inside", kWrapModeOnce, kWrapModeOnce, 0.5f, 0.5f},
        {"clamp after", kWrapModeOnce, kWrapModeOnce, 7.0f, 1.0f},
        {"clamp before", kWrapModeOnce, kWrapModeOnce, -3.0f, 0.0f},
        {"loop after", kWrapModeOnce, kWrapModeLoop, 1.25f, 0.15625f},
        {"ping-pong after", kWrapModeOnce, kWrapModePingPong, 1.25f, 0.84375f},
        {"loop before", kWrapModeLoop, kWrapModeOnce, -0.75f, 0.15625f},
        {"ping-pong before", kWrapModePingPong, kWrapModeOnce, -0.25f, 0.15625f},
    };
    for (const Case& c : cases)
    {
        // A new curve for each case, so its first call starts without a cached segment.
        AnimationCurve curve = RampCurve();
        curve.SetPreInfinity(c.preWrap);
        curve.SetPostInfinity(c.postWrap);
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-6f) << c.name;
        // A second call is served by the cache and agrees.
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-6f) << c.name;
        EXPECT_NEAR(curve.EvaluateWithoutCache(c.time), c.expected, 1e-6f) << c.name;
    }
}

TEST(AnimationCurveEvaluationTests, OneKeyGivesItsValueAndNoKeysGiveZero)
{
    AnimationCurve single;
    SetKeys(single, {Keyframe(2.0f, 4.0f)});
    AnimationCurve empty;
    // The times lie before, on and after the single key, so neither its position nor the wrapping
    // may matter.
    for (float t : {-100.0f, 0.0f, 2.0f, 50.0f})
    {
        EXPECT_EQ(single.Evaluate(t), 4.0f);
        EXPECT_EQ(single.EvaluateClamp(t), 4.0f);
        EXPECT_EQ(empty.Evaluate(t), 0.0f);
        EXPECT_EQ(empty.EvaluateClamp(t), 0.0f);
        EXPECT_EQ(empty.EvaluateWithoutCache(t), 0.0f);
    }
    AnimationCurveQuat emptyRotation;
    EXPECT_EQ(emptyRotation.EvaluateClamp(1.0f), Quaternionf(0.0f, 0.0f, 0.0f, 0.0f));
}

TEST(AnimationCurveEvaluationTests, HandMadeSegmentFillsTheCacheAsComputed)
{
    AnimationCurve curve = HandMadeCurve();
    // With c0 to c3 from the highest power down, the value at 1 is -0.25 + 0 + 2 + 1 = 2.75.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 2.75f);
    const AnimationCurve::Cache& cache = curve.GetEvaluateCache();
    EXPECT_EQ(cache.index, 0);
    EXPECT_EQ(cache.time, 0.0f);
    EXPECT_EQ(cache.timeEnd, 2.0f);
    // With length 2, rise 2 and slopes 2 and -1, c0 = (2 - 1) / 4 - 2 * 2 / 8 = -0.25 and c1 = 3 *
    // 2 / 4 - (2 * 2 - 1) / 2 = 0. The other two are the left slope and the left value.
    EXPECT_FLOAT_EQ(cache.coeff[0], -0.25f);
    EXPECT_FLOAT_EQ(cache.coeff[1], 0.0f);
    EXPECT_FLOAT_EQ(cache.coeff[2], 2.0f);
    EXPECT_FLOAT_EQ(cache.coeff[3], 1.0f);
    // Lies in the cached segment: -0.03125 + 0 + 1 + 1 = 1.96875.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.96875f);
    // Steps of 0.125 are exact in binary, so the loop really reaches the last key at 2.
    for (float t = 0.0f; t <= 2.0f; t += 0.125f)
        EXPECT_NEAR(curve.EvaluateWithoutCache(t), curve.Evaluate(t), 1e-6f) << t;
}

TEST(AnimationCurveEvaluationTests, ClampCacheHoldsEndsAndLeadsThousandSecondsBeforeTheCurve)
{
    AnimationCurve curve = HandMadeCurve();
    EXPECT_FLOAT_EQ(curve.EvaluateClamp(2.5f), 3.0f);
    // Past the end the cache covers everything from the last key on, so further samples there need
    // no search.
    EXPECT_EQ(curve.GetClampCache().time, 2.0f);
    EXPECT_EQ(curve.GetClampCache().timeEnd, kInfinity);
    EXPECT_FLOAT_EQ(curve.EvaluateClamp(-3.0f), 1.0f);
    // Before the start the cached stretch begins 1000 s ahead of the sampled time, -3 - 1000 =
    // -1003, and ends at the first key.
    EXPECT_EQ(curve.GetClampCache().time, -1003.0f);
    EXPECT_EQ(curve.GetClampCache().timeEnd, 0.0f);
    EXPECT_FLOAT_EQ(curve.EvaluateClamp(1.0f), 2.75f);
    // The clamp cache is its own: Evaluate's is still untouched.
    EXPECT_EQ(curve.GetEvaluateCache().time, kInfinity);

    // Resetting the start to infinity is enough to make the cache unusable, which is why the
    // remaining fields may keep old values. Code that reads them has to look at the start first.
    curve.InvalidateCache();
    EXPECT_EQ(curve.GetClampCache().index, 0);
    EXPECT_EQ(curve.GetClampCache().time, kInfinity);
    // End and coefficients are left as they were.
    EXPECT_EQ(curve.GetClampCache().timeEnd, 2.0f);
    EXPECT_FLOAT_EQ(curve.GetClampCache().coeff[0], -0.25f);
}

TEST(AnimationCurveEvaluationTests, PositiveInfinitySlopeStepsNegativeDoesNot)
{
    AnimationCurve stepped = HandMadeCurve(kInfinity);
    // The left value is held right up to the next key. The time 2 itself belongs to that key and
    // gives 3.
    for (float t : {0.0f, 0.5f, 1.999f})
    {
        EXPECT_EQ(stepped.Evaluate(t), 1.0f) << t;
        EXPECT_EQ(stepped.EvaluateClamp(t), 1.0f) << t;
        EXPECT_EQ(stepped.EvaluateWithoutCache(t), 1.0f) << t;
    }
    EXPECT_EQ(stepped.Evaluate(2.0f), 3.0f);

    AnimationCurve negative = HandMadeCurve(-kInfinity);
    // These two checks only demand that the left value is not held. A result that is infinite or
    // NaN passes as well.
    EXPECT_NE(negative.EvaluateWithoutCache(1.0f), 1.0f);
    EXPECT_NE(negative.EvaluateClamp(1.0f), 1.0f);
}

TEST(AnimationCurveEvaluationTests, VectorCurvesStepPerComponent)
{
    AnimationCurveVec3 curve;
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    // Only y has an infinite slope, so y holds 0 while x and z run on from 0 to 1 and reach 0.5 in
    // the middle.
    SetKeys(curve, {MakeKey(0.0f, zero, zero, Vector3f(0.0f, kInfinity, 0.0f)),
                    MakeKey(1.0f, Vector3f(1.0f, 1.0f, 1.0f), zero, zero)});
    for (const Vector3f& value : {curve.EvaluateClamp(0.5f), curve.Evaluate(0.5f), curve.EvaluateWithoutCache(0.5f)})
    {
        EXPECT_FLOAT_EQ(value.x, 0.5f);
        EXPECT_EQ(value.y, 0.0f);
        EXPECT_FLOAT_EQ(value.z, 0.5f);
    }
}

TEST(AnimationCurveEvaluationTests, QuaternionCurvesStepAsAWhole)
{
    AnimationCurveQuat curve;
    const Quaternionf zero(0.0f, 0.0f, 0.0f, 0.0f);
    const Quaternionf from(0.0f, 0.0f, 0.0f, 1.0f);
    // The infinity sits in the incoming slope of the right key and in x, which is 0 in both keys.
    // Even so the whole rotation is held, since stepping one component alone would give a
    // quaternion that is no longer a unit rotation.
    SetKeys(curve, {MakeKey(0.0f, from, zero, zero),
                    MakeKey(1.0f, Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f), Quaternionf(kInfinity, 0.0f, 0.0f, 0.0f), zero)});
    EXPECT_EQ(curve.EvaluateClamp(0.5f), from);
    EXPECT_EQ(curve.Evaluate(0.5f), from);
    EXPECT_EQ(curve.EvaluateWithoutCache(0.5f), from);
}

TEST(AnimationCurveEvaluationTests, SegmentSearchStaysInsideTheKeys)
{
    // Single precision puts this repeat a hair below the first key.
    EXPECT_LT(RepeatFloat(-30.4238205f, 0.0570803359f), 0.0f);

    AnimationCurve curve;
    // The last key's time is smaller than the one before it, so a search that relies on sorted
    // times is led astray and still has to return valid indices.
    SetKeys(curve, {Keyframe(0.0f, 0.0f), Keyframe(0.0570803359f, 1.0f), Keyframe(0.03f, 2.0f)});
    // Starting at -1 exposes a search that returns without writing its results.
    int lhs = -1;
    int rhs = -1;
    // NaN compares false with everything, so it drops through the usual limit checks and reaches
    // the search.
    for (float t : {-5.0f, -1.9073486e-6f, std::numeric_limits<float>::quiet_NaN(), 0.04f, 9.0f})
    {
        curve.FindIndexForSampling(curve.GetEvaluateCache(), t, lhs, rhs);
        EXPECT_GE(lhs, 0) << t;
        EXPECT_LT(rhs, curve.GetKeyCount()) << t;
        EXPECT_LE(lhs, rhs) << t;
    }
    curve.SetPreInfinity(kWrapModeLoop);
    curve.SetPostInfinity(kWrapModeLoop);
    EXPECT_TRUE(std::isfinite(curve.Evaluate(-30.4238205f)));
    // A NaN time stays visible in the result instead of being replaced by a key's value.
    EXPECT_TRUE(std::isnan(curve.Evaluate(std::numeric_limits<float>::quiet_NaN())));
}

TEST(AnimationCurveEvaluationTests, KeysWithNaNOrRepeatedTimesClampToTheirFiniteEnds)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::vector<Keyframe> keys;
        // Times whose value the clamped ends fix: a NaN end fixes none.
        std::vector<std::pair<float, float>> clamped;
    };
    // Keep the repeated-time case at index 3, because the end of the test picks it by number. With
    // all its keys at 1, times before that give the first value and times from 1 on give the last.
    const Case cases[] = {
        {"NaN first time", {Keyframe(nan, 1.0f), Keyframe(1.0f, 2.0f), Keyframe(2.0f, 3.0f)}, {{7.0f, 3.0f}}},
        {"NaN middle time",
         {Keyframe(0.0f, 1.0f), Keyframe(nan, 2.0f), Keyframe(2.0f, 3.0f)},
         {{-2.5f, 1.0f}, {7.0f, 3.0f}}},
        {"NaN last time", {Keyframe(0.0f, 1.0f), Keyframe(1.0f, 2.0f), Keyframe(nan, 3.0f)}, {{-2.5f, 1.0f}}},
        {"one repeated time",
         {Keyframe(1.0f, 1.0f), Keyframe(1.0f, 2.0f), Keyframe(1.0f, 3.0f)},
         {{-2.5f, 1.0f}, {0.5f, 1.0f}, {1.0f, 3.0f}, {7.0f, 3.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AnimationCurve curve = CurveWithKeys(c.keys);
        curve.SetPreInfinity(kWrapModeOnce);
        curve.SetPostInfinity(kWrapModeOnce);
        for (const auto& [time, value] : c.clamped)
        {
            EXPECT_EQ(curve.Evaluate(time), value) << time;
            // At 1.0, where all keys of the last case coincide, only Evaluate is held to a
            // definite value.
            if (time != 1.0f)
            {
                EXPECT_EQ(curve.EvaluateClamp(time), value) << time;
            }
        }
        // Repeating or mirroring a curve whose ends are not finite, or whose
        // length is zero, has no defined value: it must only not fault.
        for (int wrap : {kWrapModeLoop, kWrapModePingPong})
        {
            // Each wrap mode gets a new curve, but its caches live on through the whole list of
            // times, so a segment stored for one time also meets the next.
            AnimationCurve wrapped = CurveWithKeys(c.keys);
            wrapped.SetPreInfinity(wrap);
            wrapped.SetPostInfinity(wrap);
            for (float t : {-2.5f, 0.0f, 0.5f, 1.0f, 1.5f, 7.0f, nan})
            {
                // The results are dropped on purpose; getting through the calls is the whole
                // check.
                wrapped.Evaluate(t);
                wrapped.EvaluateClamp(t);
                wrapped.EvaluateWithoutCache(t);
            }
        }
    }
    // A degenerate segment read without the cache takes its left key (u = 0).
    AnimationCurve repeated = CurveWithKeys(cases[3].keys);
    // Both the first and the second segment begin and end at time 1, so the left key may be the
    // one with value 1 or the one with value 2.
    const float inside = repeated.EvaluateWithoutCache(1.0f);
    EXPECT_TRUE(inside == 1.0f || inside == 2.0f) << inside;
}

TEST(AnimationCurveEvaluationTests, HintSearchFindsNeighbouringSegmentsAndFallsBackFarAway)
{
    AnimationCurve curve;
    std::vector<Keyframe> keys;
    for (int i = 0; i < 20; ++i)
        keys.push_back(Keyframe(static_cast<float>(i), static_cast<float>(i * i)));
    // The keys lie at 0, 1, 2 and so on, so the expected left index is the time rounded down.
    SetKeys(curve, keys);
    AnimationCurve::Cache hint;
    int lhs = 0;
    int rhs = 0;
    // From hint 5 the cases go two segments forward, stay, go two back and then jump far off both
    // ways. The last one starts on the final key, which has no right neighbour, so both indices
    // are 19.
    const struct
    {
        int hintIndex;
        float time;
        int expectedLhs;
    } cases[] = {{5, 7.5f, 7}, {5, 5.0f, 5}, {5, 3.5f, 3}, {5, 15.5f, 15}, {5, 0.5f, 0}, {19, 19.0f, 19}};
    for (const auto& c : cases)
    {
        // The hint is set again for each case, so no case depends on where the last search ended.
        hint.index = c.hintIndex;
        curve.FindIndexForSampling(hint, c.time, lhs, rhs);
        EXPECT_EQ(lhs, c.expectedLhs) << c.time;
        EXPECT_EQ(rhs, std::min(c.expectedLhs + 1, 19)) << c.time;
    }
}

TEST(AnimationCurveEvaluationTests, ZeroLengthWrapsGiveZeroInsteadOfNaN)
{
    // A remainder by a length of 0 would be NaN, which would then spread into the pose; the
    // helpers return 0 instead.
    EXPECT_EQ(RepeatFloat(3.0f, 0.0f), 0.0f);
    EXPECT_EQ(PingPong(3.0f, 0.0f), 0.0f);
    // The repeat counts from below, so -0.25 becomes 0.75 and not -0.25. The ping-pong turns at 1
    // and comes back by 0.25.
    EXPECT_FLOAT_EQ(RepeatFloat(-0.25f, 1.0f), 0.75f);
    EXPECT_FLOAT_EQ(PingPong(1.25f, 1.0f), 0.75f);

    // Two keys at one time: every wrap lands on that time.
    AnimationCurve curve;
    SetKeys(curve, {Keyframe(1.0f, 2.0f), Keyframe(1.0f, 5.0f)});
    curve.SetPostInfinity(kWrapModeLoop);
    curve.SetPreInfinity(kWrapModePingPong);
    EXPECT_FALSE(std::isnan(curve.Evaluate(3.0f)));
    EXPECT_FALSE(std::isnan(curve.Evaluate(-3.0f)));
    // The range has length 0, so the wrapped offset is 0 and only the start time 1 is left.
    EXPECT_EQ(curve.WrapTime(-3.0f), 1.0f);
}

TEST(AnimationCurveEvaluationTests, WrapTimeAndRange)
{
    AnimationCurve curve;
    SetKeys(curve, {Keyframe(1.0f, 0.0f), Keyframe(3.0f, 1.0f)});
    EXPECT_EQ(curve.GetRange(), std::make_pair(1.0f, 3.0f));
    // With the default clamp codes a time outside 1 to 3 moves to the nearer end.
    EXPECT_EQ(curve.WrapTime(5.0f), 3.0f);
    EXPECT_EQ(curve.WrapTime(0.0f), 1.0f);
    EXPECT_EQ(curve.WrapTime(2.0f), 2.0f);
    curve.SetPostInfinity(kWrapModeLoop);
    curve.SetPreInfinity(kWrapModePingPong);
    // Wrapping counts from the first key, not from 0: (3.5 - 1) modulo 2 is 0.5, plus 1 is 1.5.
    EXPECT_FLOAT_EQ(curve.WrapTime(3.5f), 1.5f);
    // Mirrored at the first key: 0.5 lies 0.5 before it and lands 0.5 after it.
    EXPECT_FLOAT_EQ(curve.WrapTime(0.5f), 1.5f);
}

TEST(AnimationCurveEvaluationTests, CopiesCarryKeysCodesAndCaches)
{
    AnimationCurve curve = HandMadeCurve();
    curve.SetPostInfinity(kWrapModeLoop);
    // Fills the clamp cache with the segment from 0 to 2, so the copy has something to carry over.
    curve.EvaluateClamp(1.0f);
    const AnimationCurve copy = curve;
    EXPECT_EQ(copy.GetKeyCount(), 2);
    EXPECT_EQ(copy.GetPostInfinity(), kWrapModeLoop);
    EXPECT_EQ(copy.GetClampCache().time, 0.0f);
    EXPECT_EQ(copy.GetClampCache().timeEnd, 2.0f);
}

TEST(AnimationCurveEvaluationTests, HermiteBasisAndSafeDivide)
{
    // The arguments after the time are left value, left slope, right slope and right value. With
    // flat slopes the middle of a rise of 1 is 0.5, and the curve is steepest there with 6 * 0.5 -
    // 6 * 0.25 = 1.5.
    EXPECT_FLOAT_EQ(HermiteInterpolate(0.5f, 0.0f, 0.0f, 0.0f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(HermiteDerivative(0.5f, 0.0f, 0.0f, 0.0f, 1.0f), 1.5f);
    const Vector3f v = HermiteInterpolate(1.0f, Vector3f(1, 2, 3), Vector3f(), Vector3f(), Vector3f(4, 5, 6));
    EXPECT_EQ(v, Vector3f(4, 5, 6));
    // A divisor this close to 0 gives 0 rather than the quotient of a million, which keeps huge
    // slopes out of the keys.
    EXPECT_EQ(SafeDivide(1.0f, 1e-6f), 0.0f);
    EXPECT_EQ(SafeDivide(Quaternionf(2, 4, 6, 8), 2.0f), Quaternionf(1, 2, 3, 4));
    EXPECT_FLOAT_EQ(Rad2Deg(3.14159265f), 180.0f);
    // The half goes up to 3, whereas rounding halves to even would give 2.
    EXPECT_EQ(RoundToInt(2.5f), 3);
    EXPECT_EQ(RoundToInt(-2.4f), -2);
    EXPECT_EQ(RoundToInt(-2.6f), -3);
}
