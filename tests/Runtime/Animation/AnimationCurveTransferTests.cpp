/*
 * Checks the serialized form of animation curves, both the exact bytes and the state a read leaves
 * behind. A curve is written as a key count, the keys back to back and two int wrap codes, so
 * expected sizes can be worked out by hand. Byte tests go through WriteTransferredBytes and
 * ReadTransferredBytes; the last test sets up a StreamedReadTransfer itself because its keys lie
 * in a ResourceImage and not in the stream. Reading replaces keys under a curve that may already
 * have been evaluated, so its caches must be invalid afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "tests/Runtime/Animation/AnimationCurveTestSupport.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
using Bytes = std::vector<std::uint8_t>;

template <class T> void ExpectInvalidCaches(const AnimationCurveTpl<T>& curve, const char* what)
{
    // Infinity marks a cache as unfilled, so the first evaluation after a read has to look up its
    // segment again.
    EXPECT_EQ(curve.GetEvaluateCache().time, kInfinity) << what;
    EXPECT_EQ(curve.GetClampCache().time, kInfinity) << what;
    EXPECT_EQ(curve.GetEvaluateCache().index, 0) << what;
}

// Writes curve, reads the bytes into a curve whose caches are in use, and
// writes that again.
template <class T> void ExpectRoundTrip(AnimationCurveTpl<T> curve, std::size_t expectedSize, const char* what)
{
    const Bytes written = WriteTransferredBytes(curve);
    EXPECT_EQ(written.size(), expectedSize) << what;

    // Two keys give both evaluations a segment to cache. With unused caches, the check for invalid
    // ones would pass even if the read left them alone.
    AnimationCurveTpl<T> readBack = CurveWithKeys<T>({KeyframeTpl<T>(0.0f, T {}), KeyframeTpl<T>(1.0f, T {})});
    readBack.Evaluate(0.5f);
    readBack.EvaluateClamp(0.5f);
    EXPECT_EQ(ReadTransferredBytes(written, readBack), written.size()) << what;
    ExpectInvalidCaches(readBack, what);
    EXPECT_EQ(readBack.GetKeyCount(), curve.GetKeyCount()) << what;
    EXPECT_EQ(readBack.GetPreInfinity(), curve.GetPreInfinity()) << what;
    EXPECT_EQ(readBack.GetPostInfinity(), curve.GetPostInfinity()) << what;
    // Comparing bytes also covers key times, values and slopes, which the checks above don't look
    // at.
    EXPECT_EQ(WriteTransferredBytes(readBack), written) << what;
}

// A curve whose key array is read from resource image slot 1.
struct ImageBackedCurve
{
    static const char* GetTypeString() { return "ImageBackedCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // This branch is compiled for the streamed read alone, so other transfers need no
        // GetCachedReader. The slot has to be active before m_Curve is transferred, as that call
        // reads the key array.
        if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
            transfer.GetCachedReader().SetActiveResourceImage(1);
        transfer.Transfer(m_Curve, "m_Curve");
    }
    AnimationCurve m_Curve;
};
} // namespace

TEST(AnimationCurveTransferTests, FloatCurveBytesAreCountKeysAndCodes)
{
    AnimationCurve curve = CurveWithKeys<float>({MakeKey(0.0f, 1.0f, 2.0f, 3.0f), MakeKey(4.0f, 5.0f, 6.0f, 7.0f)});
    curve.SetPreInfinity(kWrapModeClampHold);
    curve.SetPostInfinity(kWrapModeLoop);
    Bytes expected = LittleEndianBytes<int>({2});
    const Bytes keys = LittleEndianBytes<float>({0, 1, 2, 3, 4, 5, 6, 7});
    expected.insert(expected.end(), keys.begin(), keys.end());
    // Code 2 is ClampHold and 1 is Loop. The total is 4 bytes of count, 2 * 16 of keys and 2 * 4
    // of codes, which makes 44.
    const Bytes codes = LittleEndianBytes<int>({2, 1});
    expected.insert(expected.end(), codes.begin(), codes.end());
    EXPECT_EQ(WriteTransferredBytes(curve), expected);
    EXPECT_EQ(expected.size(), 44u);

    // Ping-pong is stored as code 0.
    curve.SetPostInfinity(kWrapModePingPong);
    const Bytes pingPong = WriteTransferredBytes(curve);
    EXPECT_EQ(Bytes(pingPong.end() - 4, pingPong.end()), LittleEndianBytes<int>({0}));
}

TEST(AnimationCurveTransferTests, RoundTripsAreByteExactForEveryValueType)
{
    AnimationCurve floats = CurveWithKeys<float>({MakeKey(0.0f, 1.0f, 2.0f, 3.0f), MakeKey(4.0f, 5.0f, 6.0f, kInfinity)});
    floats.SetPostInfinity(kWrapModePingPong);
    // The 12 bytes are the count and the two codes. A key adds a float time and three values: 16
    // bytes for float, 40 for Vector3f and 52 for Quaternionf.
    ExpectRoundTrip(floats, 12u + 2 * 16, "float");

    AnimationCurveVec3 vectors = CurveWithKeys<Vector3f>(
        {MakeKey(0.5f, Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9)), KeyframeVec3(2.0f, Vector3f(-1, -2, -3))});
    vectors.SetPreInfinity(kWrapModeLoop);
    ExpectRoundTrip(vectors, 12u + 2 * 40, "vector");

    AnimationCurveQuat rotations = CurveWithKeys<Quaternionf>({MakeKey(0.0f, Quaternionf(0, 0, 0, 1), Quaternionf(1, 2, 3, 4),
                                                                       Quaternionf(5, 6, 7, 8)),
                                                               KeyframeQuat(1.0f, Quaternionf(0, 1, 0, 0)),
                                                               KeyframeQuat(2.0f, Quaternionf(1, 0, 0, 0))});
    ExpectRoundTrip(rotations, 12u + 3 * 52, "rotation");

    ExpectRoundTrip(AnimationCurve(), 12u, "empty");
}

TEST(AnimationCurveTransferTests, TypeTreeNamesVersionAndMetaFlags)
{
    AnimationCurveVec3 curve;
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &curve, sizeof(curve));
    transfer.Transfer(curve, "Base");

    EXPECT_EQ(tree.m_Type, "AnimationCurve");
    EXPECT_EQ(tree.m_Version, 2);
    ASSERT_EQ(tree.m_Children.size(), 3u);
    const char* const names[] = {"m_Curve", "m_PreInfinity", "m_PostInfinity"};
    const char* const types[] = {"vector", "int", "int"};
    int i = 0;
    for (const TypeTree& field : tree.m_Children)
    {
        EXPECT_EQ(field.m_Name, names[i]);
        EXPECT_EQ(field.m_Type, types[i]);
        EXPECT_EQ(field.m_MetaFlag, 1u) << names[i];
        ++i;
    }

    const TypeTree* key = FindFieldByPath(tree, "m_Curve.Array.data");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->m_Type, "Keyframe");
    // 4 bytes of time and three vectors of 12 bytes.
    EXPECT_EQ(key->m_ByteSize, 40);
    const char* const keyFields[] = {"time", "value", "inSlope", "outSlope"};
    const char* const keyTypes[] = {"float", "Vector3f", "Vector3f", "Vector3f"};
    ASSERT_EQ(key->m_Children.size(), 4u);
    i = 0;
    for (const TypeTree& field : key->m_Children)
    {
        EXPECT_EQ(field.m_Name, keyFields[i]);
        EXPECT_EQ(field.m_Type, keyTypes[i]);
        ++i;
    }
}

TEST(AnimationCurveTransferTests, KeyCountBeyondTheBytesLeftReadsAnEmptyCurve)
{
    LogCapture log;
    // Three rotation keys need 156 bytes; 100 remain after the count.
    Bytes bytes = LittleEndianBytes<int>({3});
    bytes.resize(4 + 100, 0);
    // Starts with a key, so a count of 0 shows that the failed read emptied the curve.
    AnimationCurveQuat curve = CurveWithKeys<Quaternionf>({KeyframeQuat(0.0f, Quaternionf())});
    ReadTransferredBytes(bytes, curve);
    EXPECT_EQ(curve.GetKeyCount(), 0);
    // An empty curve evaluates to all zeros, not to the identity rotation (0, 0, 0, 1).
    EXPECT_EQ(curve.EvaluateClamp(1.0f), Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(log.Count(), 1u);
}

TEST(AnimationCurveTransferTests, KeysFromAResourceImageAreReadInPlaceAndCopiedOutBeforeEdits)
{
    const Keyframe keys[2] = {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)};
    ResourceImage image("curves.resS", sizeof(keys));
    std::memcpy(image.GetData(), keys, sizeof(keys));

    // Key count 2 at image offset 0, then both wrap codes in the stream.
    const Bytes bytes = LittleEndianBytes<int>({2, 0, 2, 2});
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader cache(buffer);
    StreamedReadTransfer transfer;
    // Slot 1 is the one ImageBackedCurve activates. The image is declared before holder and so
    // outlives it, which matters because the curve keeps pointing into the image's bytes.
    transfer.GetCachedReader().SetResourceImage(1, &image);
    transfer.GetCachedReader().InitRead(cache, 0, bytes.size());
    ImageBackedCurve holder;
    transfer.Transfer(holder, "Base");
    transfer.GetCachedReader().End();

    AnimationCurve& curve = holder.m_Curve;
    EXPECT_FALSE(curve.GetArray().owns_data());
    EXPECT_FLOAT_EQ(curve.EvaluateClamp(0.5f), 0.5f);

    // Smoothing writes slopes, so the curve first copies the keys into memory of its own. Key 0
    // gets (1 - 0) / (1 - 0) = 1 from its only neighbour.
    curve.SmoothTangents(0, 0.0f);
    EXPECT_TRUE(curve.GetArray().owns_data());
    EXPECT_EQ(curve.GetKey(0).outSlope, 1.0f);
    EXPECT_EQ(std::memcmp(image.GetData(), keys, sizeof(keys)), 0) << "the image's bytes are never written";
}
