/*
 * Checks what quaternion animation curves lose, and must not lose, when packed into bit vectors.
 * The first tests pack single rotations into four bytes, dropping the largest component and
 * rebuilding it from the other three. The later ones send whole curves through CompressQuatCurve
 * and DecompressQuatCurve, where times, rotations and slopes are packed separately and must agree
 * in number when they are put together again. Tolerances are given in code steps of the packed
 * values.
 */
#include "Runtime/Filters/Mesh/CompressedAnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// One code step of a 9-bit component over [-1, 1].
constexpr float kNineBitStep = 2.0f / 511.0f;

// Joins the four bytes of one packed quaternion, lowest byte first: 07 01 00 00 reads as 0x107.
std::uint32_t CodeOf(const PackedBitVector& packed, int index)
{
    std::uint32_t code = 0;
    for (int byte = 0; byte < 4; ++byte)
        code |= static_cast<std::uint32_t>(packed.GetData()[4 * index + byte]) << (8 * byte);
    return code;
}

// The rotation is the identity at each key, so such curves differ in their times alone.
AnimationCurveQuat CurveAt(std::initializer_list<float> times)
{
    std::vector<KeyframeQuat> keys;
    for (float time : times)
        keys.emplace_back(time, Quaternionf(0.0f, 0.0f, 0.0f, 1.0f));
    AnimationCurveQuat curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    return curve;
}

std::vector<float> KeyTimes(const AnimationCurveQuat& curve)
{
    std::vector<float> times;
    for (const KeyframeQuat& key : curve.GetArray())
        times.push_back(key.time);
    return times;
}

// Leaves the packed form in compressed for the caller to inspect. The check is EXPECT because
// ASSERT can't be used in a function that returns a value.
AnimationCurveQuat RoundTrip(const AnimationCurveQuat& curve, CompressedAnimationCurve& compressed)
{
    compressed.CompressQuatCurve("Root/Spine", curve);
    AnimationCurveQuat back;
    std::string path;
    EXPECT_TRUE(compressed.DecompressQuatCurve(path, back));
    return back;
}
} // namespace

TEST(PackedQuaternions, TheIdentityPacksToItsDefinedCodeAndComesBack)
{
    const Quaternionf identity(0.0f, 0.0f, 0.0f, 1.0f);
    PackedBitVector packed(PackedBitVector::kQuaternions);
    packed.PackQuats(&identity, 1);
    EXPECT_EQ(std::vector<std::uint8_t>(packed.GetData().begin(), packed.GetData().end()),
              (std::vector<std::uint8_t> {0xFB, 0xF7, 0xDF, 0x7F}));
    Quaternionf back;
    packed.UnpackQuats(&back);
    EXPECT_NEAR(back.x, 0.0f, kNineBitStep);
    EXPECT_NEAR(back.y, 0.0f, kNineBitStep);
    EXPECT_NEAR(back.z, 0.0f, kNineBitStep);
    // w is rebuilt from one minus the squares of the others, so an error e in one of them costs
    // about e * e / 2: half a step, 0.002, changes w by 0.000002. Hence the much tighter bound.
    EXPECT_NEAR(back.w, 1.0f, 1e-5f);
}

TEST(PackedQuaternions, TheLargestComponentIsDroppedWithItsSign)
{
    const float half = std::sqrt(0.5f);
    struct Case
    {
        const char* name;
        Quaternionf q;
        // The low three bits of the code: 0 to 3 name the dropped component in the order x, y, z,
        // w, and 4 is added when it was negative. A dropped -w gives 3 | 4 = 7.
        std::uint32_t header;
    };
    const Case cases[] = {
        {"x and w tie: x, the lower index, goes", Quaternionf(half, 0.0f, 0.0f, half), 0},
        {"negative w keeps its sign", Quaternionf(0.0f, 0.0f, 0.0f, -1.0f), 3 | 4},
        {"negative y", Quaternionf(0.1f, -0.9f, 0.3f, 0.3f), 1 | 4},
        {"z", Quaternionf(0.5f, 0.1f, 0.7f, -0.5f), 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PackedBitVector packed(PackedBitVector::kQuaternions);
        packed.PackQuats(&c.q, 1);
        EXPECT_EQ(CodeOf(packed, 0) & 7u, c.header);
        Quaternionf back;
        packed.UnpackQuats(&back);
        const float length = std::sqrt(c.q.x * c.q.x + c.q.y * c.q.y + c.q.z * c.q.z + c.q.w * c.q.w);
        // The dropped component takes on the errors of the three stored ones, so two steps are
        // allowed here.
        EXPECT_NEAR(back.x, c.q.x / length, 2 * kNineBitStep);
        EXPECT_NEAR(back.y, c.q.y / length, 2 * kNineBitStep);
        EXPECT_NEAR(back.z, c.q.z / length, 2 * kNineBitStep);
        EXPECT_NEAR(back.w, c.q.w / length, 2 * kNineBitStep);
    }
}

// w is the largest and is dropped, but 3 * 0.36 = 1.08 leaves -0.08 under the root, which would
// give a NaN if it weren't held at zero. x returns as 0.6 and not as 0.6 / 1.205 = 0.498, so
// packing doesn't normalize its input.
TEST(PackedQuaternions, ComponentsWhoseSquaresPassOneRebuildTheDroppedOneAsZero)
{
    // Three stored components of about 0.6 each: 1 - sum is negative.
    const Quaternionf q(0.6f, 0.6f, 0.6f, 0.61f);
    PackedBitVector packed(PackedBitVector::kQuaternions);
    packed.PackQuats(&q, 1);
    Quaternionf back;
    packed.UnpackQuats(&back);
    EXPECT_EQ(back.w, 0.0f);
    EXPECT_NEAR(back.x, 0.6f, kNineBitStep);
}

TEST(PackedQuaternions, StreamAsCountThenBytesWithoutABitSize)
{
    const Quaternionf identity(0.0f, 0.0f, 0.0f, 1.0f);
    PackedBitVector packed(PackedBitVector::kQuaternions);
    packed.PackQuats(&identity, 1);
    // The item count 1 and the byte count 4, both in four bytes with the lowest first, then the
    // code itself: 12 bytes in all, which the reader must consume completely.
    const std::vector<std::uint8_t> expected {1, 0, 0, 0, 4, 0, 0, 0, 0xFB, 0xF7, 0xDF, 0x7F};
    EXPECT_EQ(WriteTransferredBytes(packed), expected);
    PackedBitVector read(PackedBitVector::kQuaternions);
    EXPECT_EQ(ReadTransferredBytes(expected, read), expected.size());
    Quaternionf back;
    read.UnpackQuats(&back);
    EXPECT_NEAR(back.w, 1.0f, 1e-5f);

    // The type tree has to describe the same two fields that the stream holds, with the align flag
    // on the last.
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &packed, sizeof(packed));
    transfer.Transfer(packed, "m_Values");
    std::vector<std::string> names;
    for (const TypeTree& field : tree.m_Children)
        names.push_back(field.m_Name);
    EXPECT_EQ(names, (std::vector<std::string> {"m_NumItems", "m_Data"}));
    EXPECT_NE(tree.m_Children.back().m_MetaFlag & kAlignBytesMetaFlag, 0u);
}

TEST(CompressedAnimationCurve, KeyTimesAreHundredthsFromTheEarliestKeyOrZero)
{
    struct Case
    {
        const char* name;
        AnimationCurveQuat curve;
        // Stored whole hundredths, each counted from the key before; the first is counted from
        // zero, or from the earliest key if that is negative.
        std::vector<std::uint32_t> deltas;
        std::vector<float> back;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Times 0, 0.5, 1.25 store 0, 50, 75, and 0.019 gives 1.9, cut to 1. A curve from -1 to 1
    // comes back shifted to run from 0 to 2. 5e7 seconds would be 5e9 hundredths, so it stops at
    // 4294967295, read back as 42949672.95.
    const Case cases[] = {
        {"exact hundredths", CurveAt({0.0f, 0.5f, 1.25f}), {0, 50, 75}, {0.0f, 0.5f, 1.25f}},
        {"truncated", CurveAt({0.019f}), {1}, {0.01f}},
        {"a start before 0 is not kept", CurveAt({-1.0f, 0.0f, 1.0f}), {0, 100, 100}, {0.0f, 1.0f, 2.0f}},
        {"beyond 32 bits clamps, a non-number is 0", CurveAt({nan, 5e7f}), {0, 0xFFFFFFFFu},
         {0.0f, 42949672.95f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CompressedAnimationCurve compressed;
        const AnimationCurveQuat back = RoundTrip(c.curve, compressed);
        std::vector<std::uint32_t> deltas(compressed.m_Times.GetNumItems());
        compressed.m_Times.UnpackInts(deltas.data());
        EXPECT_EQ(deltas, c.deltas);
        EXPECT_EQ(KeyTimes(back), c.back);
    }
    CompressedAnimationCurve compressed;
    compressed.CompressTimes(CurveAt({0.0f, 0.5f, 1.25f}));
    // The largest delta sets the width: 75 lies between 64 and 127 and needs 7 bits.
    EXPECT_EQ(compressed.m_Times.GetBitSize(), 7);
}

TEST(CompressedAnimationCurve, SlopesTakeFourItemsPerKeyUnlessATangentIsBroken)
{
    std::vector<KeyframeQuat> keys(3);
    for (int k = 0; k < 3; ++k)
    {
        keys[k].time = 0.5f * k;
        keys[k].value = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
        // Equal slopes on both sides, with -1 and 1 as the ends of the value range. The ends fall
        // on the first and last code, so y and z can be compared exactly below.
        keys[k].inSlope = keys[k].outSlope = Quaternionf(0.1f * k, -1.0f, 1.0f, 0.0f);
    }
    AnimationCurveQuat curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    CompressedAnimationCurve joined;
    AnimationCurveQuat back = RoundTrip(curve, joined);
    // Three keys with one slope of four components each; the outgoing slope is restored from the
    // incoming one.
    EXPECT_EQ(joined.m_Slopes.GetNumItems(), 12u);
    EXPECT_EQ(joined.m_Slopes.GetBitSize(), 6);
    ASSERT_EQ(back.GetKeyCount(), 3);
    for (const KeyframeQuat& key : back.GetArray())
    {
        EXPECT_EQ(key.outSlope, key.inSlope);
        EXPECT_EQ(key.inSlope.y, -1.0f);
        EXPECT_EQ(key.inSlope.z, 1.0f);
    }

    // One differing component in one key is enough to make the whole curve store both slopes: 3
    // keys * 8 = 24 items.
    keys[1].outSlope.w = 0.5f;
    curve.Assign(keys.data(), keys.data() + keys.size());
    CompressedAnimationCurve broken;
    back = RoundTrip(curve, broken);
    EXPECT_EQ(broken.m_Slopes.GetNumItems(), 24u);
    // Six bits over the range from -1 to 1 give a step of 2 / 63.
    EXPECT_NEAR(back.GetKey(1).outSlope.w, 0.5f, 2.0f / 63.0f);
    EXPECT_NEAR(back.GetKey(1).inSlope.w, 0.0f, 2.0f / 63.0f);

    // All slopes equal: range 0, and every slope comes back as that value.
    for (KeyframeQuat& key : keys)
        key.inSlope = key.outSlope = Quaternionf(0.25f, 0.25f, 0.25f, 0.25f);
    curve.Assign(keys.data(), keys.data() + keys.size());
    CompressedAnimationCurve flat;
    back = RoundTrip(curve, flat);
    EXPECT_EQ(flat.m_Slopes.GetRange(), 0.0f);
    for (const KeyframeQuat& key : back.GetArray())
        EXPECT_EQ(key.outSlope, Quaternionf(0.25f, 0.25f, 0.25f, 0.25f));
}

TEST(CompressedAnimationCurve, PathAndStoredWrapCodesComeBackUnchangedThroughAFile)
{
    AnimationCurveQuat curve = CurveAt({0.0f, 1.0f});
    curve.SetInternalPreInfinity(AnimationCurveQuat::kInternalPingPong);
    curve.SetInternalPostInfinity(AnimationCurveQuat::kInternalRepeat);
    CompressedAnimationCurve compressed;
    compressed.CompressQuatCurve("Root/Spine/Neck", curve);

    const std::vector<std::uint8_t> bytes = WriteTransferredBytes(compressed);
    CompressedAnimationCurve read;
    EXPECT_EQ(ReadTransferredBytes(bytes, read), bytes.size());
    AnimationCurveQuat back;
    // Evaluated while still empty, so that the curve has a cache to get wrong. The last
    // evaluation, at 3.5, lies past the final key at 1; both keys are the identity, so w must be 1
    // wherever the repeat leads.
    back.Evaluate(0.5f);
    std::string path;
    ASSERT_TRUE(read.DecompressQuatCurve(path, back));
    EXPECT_EQ(path, "Root/Spine/Neck");
    EXPECT_EQ(back.GetInternalPreInfinity(), AnimationCurveQuat::kInternalPingPong);
    EXPECT_EQ(back.GetInternalPostInfinity(), AnimationCurveQuat::kInternalRepeat);
    EXPECT_EQ(KeyTimes(back), (std::vector<float> {0.0f, 1.0f}));
    // The cache filled before describes nothing of the new keys.
    EXPECT_NEAR(back.Evaluate(3.5f).w, 1.0f, 1e-5f);

    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &compressed, sizeof(compressed));
    transfer.Transfer(compressed, "curve");
    std::vector<std::string> names;
    for (const TypeTree& field : tree.m_Children)
        names.push_back(field.m_Name);
    EXPECT_EQ(tree.m_Type, "CompressedAnimationCurve");
    // Names and order are part of the stored layout, so a change to either shows up here.
    EXPECT_EQ(names, (std::vector<std::string> {"m_Path", "m_Times", "m_Values", "m_Slopes", "m_PreInfinity",
                                                "m_PostInfinity"}));
}

TEST(CompressedAnimationCurve, StoredCurvesWhoseCountsDisagreeAreRefused)
{
    const AnimationCurveQuat three = CurveAt({0.0f, 0.5f, 1.0f});
    const AnimationCurveQuat two = CurveAt({0.0f, 0.5f});
    struct Case
    {
        const char* name;
        // Damages one part of a curve that was compressed correctly. The second argument is the
        // two-key curve, which the first case alone uses.
        void (*spoil)(CompressedAnimationCurve&, const AnimationCurveQuat&);
    };
    const Case cases[] = {
        {"fewer times than rotations", [](CompressedAnimationCurve& c, const AnimationCurveQuat& shorter)
         { c.CompressTimes(shorter); }},
        {"slopes neither 4 nor 8 per key", [](CompressedAnimationCurve& c, const AnimationCurveQuat&)
         {
             // Five slope values, where three keys need 12 or 24.
             const float slopes[5] = {};
             c.m_Slopes.PackFloats(slopes, 1, 4, 5, 6, false);
         }},
        {"rotations whose bytes are missing", [](CompressedAnimationCurve& c, const AnimationCurveQuat&)
         {
             std::vector<std::uint8_t> bytes = WriteTransferredBytes(c.m_Values);
             // Overwrites the low byte of the item count, 3, with 9, while the data stays at 12
             // bytes instead of the 36 that nine rotations need.
             bytes[0] = 9;
             ReadTransferredBytes(bytes, c.m_Values);
             // The times are raised to nine as well, so their number agrees with the claimed
             // rotations. The temporary vector lives until the call has returned.
             c.m_Times.PackInts(std::vector<std::uint32_t>(9, 1).data(), 9);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CompressedAnimationCurve compressed;
        compressed.CompressQuatCurve("Hips", three);
        c.spoil(compressed, two);
        // The target starts with two keys, so a count of 0 afterwards shows that a refusal empties
        // it.
        AnimationCurveQuat target = CurveAt({0.0f, 2.0f});
        std::string path;
        // Starts after the compression and the damage, so the one message counted comes from the
        // refusal.
        LogCapture log;
        EXPECT_FALSE(compressed.DecompressQuatCurve(path, target));
        EXPECT_EQ(target.GetKeyCount(), 0);
        EXPECT_EQ(log.Count(), 1u);
    }
}
