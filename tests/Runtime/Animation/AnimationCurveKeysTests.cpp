/*
 * Pins down how edits change an AnimationCurve's keys and how wrap modes are converted. Tests
 * build a small curve, edit it and read back key times, values and slopes. Editing shares state
 * with evaluation through two caches, one filled by Evaluate and one by EvaluateClamp, so some
 * tests evaluate first and then check whether the edit dropped or kept the cached segment. AddKey
 * and MoveKey return the key's resulting index, or -1 when they refuse.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/AnimationCurve.h"
#include "tests/Runtime/Animation/AnimationCurveTestSupport.h"

namespace
{
AnimationCurve KeysAtZeroOneTwo()
{
    return CurveWithKeys<float>({Keyframe(0.0f, 0.0f), Keyframe(1.0f, 10.0f), Keyframe(2.0f, 20.0f)});
}

void ExpectSlopes(const AnimationCurve& curve, const std::vector<float>& slopes)
{
    // A count mismatch returns from this helper alone, before slopes[i] could be read past its
    // end; the calling test carries on.
    ASSERT_EQ(curve.GetKeyCount(), static_cast<int>(slopes.size()));
    for (int i = 0; i < curve.GetKeyCount(); ++i)
    {
        EXPECT_FLOAT_EQ(curve.GetKey(i).inSlope, slopes[i]) << i;
        EXPECT_FLOAT_EQ(curve.GetKey(i).outSlope, slopes[i]) << i;
    }
}
} // namespace

TEST(AnimationCurveKeysTests, AddKeyKeepsTimesSortedAndRefusesATakenTime)
{
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(Keyframe(2.0f, 1.0f)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(0.0f, 1.0f)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(1.0f, 1.0f)), 1);
    EXPECT_EQ(KeyTimes(curve), (std::vector<float> {0.0f, 1.0f, 2.0f}));

    // Caches the segment starting at time 0, so the check for 0 below shows that the refused
    // AddKey did not reset the cache to infinity.
    curve.Evaluate(0.5f);
    EXPECT_EQ(curve.AddKey(Keyframe(1.0f, 99.0f)), -1);
    EXPECT_EQ(curve.GetKey(1).value, 1.0f);
    EXPECT_EQ(curve.GetKeyCount(), 3);
    // A refused key leaves the cache as it was.
    EXPECT_EQ(curve.GetEvaluateCache().time, 0.0f);
}

TEST(AnimationCurveKeysTests, AddKeySmoothTangentsSmoothsTheNewKeyAndItsNeighbours)
{
    AnimationCurve curve = CurveWithKeys<float>({Keyframe(0.0f, 0.0f), Keyframe(3.0f, 3.0f)});
    EXPECT_EQ(curve.AddKeySmoothTangents(1.0f, 2.0f), 1);
    // The slope is 2 from (0, 0) to (1, 2) and 0.5 from there to (3, 3). The new key gets their
    // mean, 1.25; the end keys have one neighbour each and take that slope whole.
    ExpectSlopes(curve, {2.0f, 1.25f, 0.5f});

    AnimationCurve flat = CurveWithKeys<float>({Keyframe(0.0f, 0.0f), Keyframe(3.0f, 3.0f)});
    EXPECT_EQ(flat.AddKeySmoothTangents(3.0f, 7.0f), -1);
    ExpectSlopes(flat, {0.0f, 0.0f});
}

TEST(AnimationCurveKeysTests, SmoothTangentsWeighsTheNeighbouringSlopes)
{
    const struct
    {
        float weight;
        float slope;
    } cases[] = {{0.0f, 1.25f}, {1.0f, 2.0f}, {-1.0f, 0.5f}};
    for (const auto& c : cases)
    {
        AnimationCurve curve = CurveWithKeys<float>({Keyframe(0.0f, 0.0f), Keyframe(1.0f, 2.0f), Keyframe(3.0f, 3.0f)});
        // The slopes are 2 before the key and 0.5 after it, mixed as 2 * (1 + w) / 2 + 0.5 * (1 -
        // w) / 2. Weight 1 takes the earlier slope alone, -1 the later one.
        curve.SmoothTangents(1, c.weight);
        EXPECT_FLOAT_EQ(curve.GetKey(1).inSlope, c.slope) << c.weight;
        EXPECT_FLOAT_EQ(curve.GetKey(1).outSlope, c.slope) << c.weight;
    }

    // Keys closer than the safe division allows contribute nothing.
    AnimationCurve close = CurveWithKeys<float>({Keyframe(0.0f, 0.0f), Keyframe(1e-6f, 2.0f), Keyframe(1.0f, 3.0f)});
    // Only the later slope, 1 / (1 - 1e-6), is left, and it is still halved because the missing
    // one counts as 0.
    close.SmoothTangents(1, 0.0f);
    EXPECT_FLOAT_EQ(close.GetKey(1).outSlope, 0.5f * 1.0f / (1.0f - 1e-6f));
}

TEST(AnimationCurveKeysTests, MoveKey)
{
    const struct
    {
        const char* name;
        float newTime;
        int expectedIndex;
        std::vector<float> expectedTimes;
    } cases[] = {
        {"between", 1.5f, 1, {0.0f, 1.5f, 2.0f}},
        {"onto the start", 0.000005f, 1, {0.0f, 1.0f, 2.0f}},
        {"before the start", -1.0f, 0, {-1.0f, 0.0f, 2.0f}},
        {"after the end", 3.0f, 2, {0.0f, 2.0f, 3.0f}},
        {"taken time", 2.0f, -1, {0.0f, 1.0f, 2.0f}},
    };
    for (const auto& c : cases)
    {
        AnimationCurve curve = KeysAtZeroOneTwo();
        Keyframe moved(c.newTime, 5.0f);
        // The result is the index after re-sorting, so a move to -1 gives 0. A time just 0.000005
        // from the first key is not refused: the key stays at 1 but takes the value 5. The exact
        // time 2 gives -1.
        EXPECT_EQ(curve.MoveKey(1, moved), c.expectedIndex) << c.name;
        EXPECT_EQ(KeyTimes(curve), c.expectedTimes) << c.name;
        if (c.expectedIndex == -1)
            EXPECT_EQ(curve.GetKey(1).value, 10.0f) << "the refused key is back as it was";
        else
            EXPECT_EQ(curve.GetKey(c.expectedIndex).value, 5.0f) << c.name;
    }
}

TEST(AnimationCurveKeysTests, RemoveAssignAndScaleTime)
{
    AnimationCurve curve = KeysAtZeroOneTwo();
    curve.RemoveKeys(0, 2);
    EXPECT_EQ(KeyTimes(curve), (std::vector<float> {2.0f}));

    // Assign takes the keys as given, unsorted.
    SetKeys(curve, {Keyframe(3.0f, 0.0f), MakeKey(1.0f, 4.0f, 2.0f, -6.0f)});
    EXPECT_EQ(KeyTimes(curve), (std::vector<float> {3.0f, 1.0f}));

    // Stretching time by 2 halves the slopes, 2 to 1 and -6 to -3, which keeps the curve's shape
    // over the longer span.
    curve.ScaleTime(2.0f);
    EXPECT_EQ(KeyTimes(curve), (std::vector<float> {6.0f, 2.0f}));
    EXPECT_EQ(curve.GetKey(1).inSlope, 1.0f);
    EXPECT_EQ(curve.GetKey(1).outSlope, -3.0f);
}

TEST(AnimationCurveKeysTests, EditsInvalidateBothCaches)
{
    AnimationCurve curve = KeysAtZeroOneTwo();
    curve.Evaluate(0.5f);
    curve.EvaluateClamp(0.5f);
    curve.SmoothTangents(0, 0.0f);
    // An infinite time marks a cache as holding no segment.
    EXPECT_EQ(curve.GetEvaluateCache().time, std::numeric_limits<float>::infinity());
    EXPECT_EQ(curve.GetClampCache().time, std::numeric_limits<float>::infinity());
    // The next evaluation sees the new slope.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), curve.EvaluateWithoutCache(0.5f));
}

TEST(AnimationCurveKeysTests, WrapModesConvertToInternalCodesAndBack)
{
    // Default, Once and unknown values such as 77 fold into ClampHold, so the mode read back can
    // differ from the one set.
    const struct
    {
        int set;
        int readBack;
    } cases[] = {{kWrapModeDefault, kWrapModeClampHold}, {kWrapModeOnce, kWrapModeClampHold},
                 {kWrapModeLoop, kWrapModeLoop},         {kWrapModePingPong, kWrapModePingPong},
                 {kWrapModeClampHold, kWrapModeClampHold}, {77, kWrapModeClampHold}};
    for (const auto& c : cases)
    {
        AnimationCurve curve;
        curve.SetPreInfinity(c.set);
        curve.SetPostInfinity(c.set);
        EXPECT_EQ(curve.GetPreInfinity(), c.readBack) << c.set;
        EXPECT_EQ(curve.GetPostInfinity(), c.readBack) << c.set;
    }
}

TEST(AnimationCurveKeysTests, KeyIndicesOutsideTheKeysChangeNothing)
{
    AnimationCurve curve = KeysAtZeroOneTwo();
    // In debug builds these calls must die in the death test's child process. In release builds
    // EXPECT_DEBUG_DEATH runs them in this process, and the checks at the end show that they
    // changed nothing.
    EXPECT_DEBUG_DEATH(curve.MoveKey(3, Keyframe(1.5f, 0.0f)), "key index");
    EXPECT_DEBUG_DEATH(curve.SmoothTangents(-1, 0.0f), "key index");
    EXPECT_DEBUG_DEATH(curve.RecalculateLoopSlope(5, 0.0f), "key index");
    EXPECT_DEBUG_DEATH(curve.RemoveKeys(2, 4), "key range");
    EXPECT_DEBUG_DEATH(curve.GetKey(3), "key index");
    EXPECT_EQ(KeyTimes(curve), (std::vector<float> {0.0f, 1.0f, 2.0f}));
    EXPECT_EQ(curve.GetKey(1).value, 10.0f);
    ExpectSlopes(curve, {0.0f, 0.0f, 0.0f});
}
