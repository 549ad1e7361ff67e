/*
 * Checks how mesh geometry is packed into bit vectors and restored, how much precision is lost,
 * and how malformed packed data is refused. The usual path compresses a source geometry, writes
 * the result to bytes, reads those into a second compressed object and decompresses that into an
 * empty geometry for comparison. Other tests pack single vectors by hand, so the decoding side can
 * be checked without the encoding side. A refused form has to leave the target geometry empty,
 * even if it held data before the call. The last test fixes the order and size of the streamed
 * fields, on which the byte layout depends.
 */
#include "Runtime/Filters/Mesh/CompressedMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/Filters/Mesh/ChannelMasks.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// A mesh's geometry members, owned here.
struct TestGeometry
{
    VertexData vertices;
    // Raw bytes of 16-bit indices, so the size is twice the index count.
    dynamic_array<std::uint8_t> indexBuffer {kMemVertexData};
    dynamic_array<BoneInfluence> skin {kMemGeometry};
    dynamic_array<Matrix4x4f> bindPoses {kMemGeometry};

    // The view refers to these members instead of holding copies: Decompress writes through it and
    // the tests then read the results here. The struct therefore has to outlive the view.
    MeshGeometry View() { return {vertices, indexBuffer, skin, bindPoses}; }

    // Copies the indices as raw bytes in the machine's own order; three indices fill 6 bytes.
    void SetIndices(const std::vector<std::uint16_t>& indices)
    {
        indexBuffer.SetSize(indices.size() * 2);
        std::memcpy(indexBuffer.data(), indices.data(), indices.size() * 2);
    }
    // Reverses SetIndices. The byte size has to be even, because the vector gets size / 2 elements
    // while the copy takes the full byte size.
    std::vector<std::uint16_t> Indices() const
    {
        std::vector<std::uint16_t> indices(indexBuffer.size() / 2);
        std::memcpy(indices.data(), indexBuffer.data(), indexBuffer.size());
        return indices;
    }
};

// Compressed, streamed out and read back, then decompressed.
bool RoundTrip(TestGeometry& source, TestGeometry& result, int level = 1)
{
    CompressedMesh compressed;
    compressed.Compress(source.View(), level);
    const std::vector<std::uint8_t> bytes = WriteTransferredBytes(compressed);
    // A second object is filled from the bytes, so a field missing from the transfer shows up as
    // lost data and can't be carried over from the first object.
    CompressedMesh read;
    ReadTransferredBytes(bytes, read);
    MeshGeometry view = result.View();
    return read.Decompress(view);
}

// Slot k gets bone k + 1, so a decoded bone index tells which slot it came from and differs from
// zero.
BoneInfluence Influence(float w0, float w1, float w2, float w3)
{
    BoneInfluence influence;
    const float weights[] = {w0, w1, w2, w3};
    for (int k = 0; k < 4; ++k)
    {
        influence.weight[k] = weights[k];
        influence.boneIndex[k] = k + 1;
    }
    return influence;
}
} // namespace

// Weights are stored as whole thirty-firsts and a running sum of 31 completes a vertex. For two
// halves, 0.5 * 31 = 15.5 is stored as 15 and the second as 16, which brings the sum to 31. For
// four quarters, 7.75 becomes 7 three times and the fourth weight isn't stored: it comes back as
// 31 - 21 = 10, though its bone index is stored. A single bone needs one weight, 31, and one
// index.
TEST(CompressedMesh, StoresBoneWeightsInThirtyFirsts)
{
    struct Case
    {
        const char* name;
        BoneInfluence influence;
        std::vector<std::uint32_t> weights;
        std::vector<std::uint32_t> bones;
        std::vector<float> decoded;
    };
    const Case cases[] = {
        {"two halves", Influence(0.5f, 0.5f, 0, 0), {15, 16}, {1, 2}, {15 / 31.0f, 16 / 31.0f, 0, 0}},
        {"four quarters", Influence(0.25f, 0.25f, 0.25f, 0.25f), {7, 7, 7}, {1, 2, 3, 4},
         {7 / 31.0f, 7 / 31.0f, 7 / 31.0f, 10 / 31.0f}},
        {"one bone", Influence(1, 0, 0, 0), {31}, {1}, {1, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestGeometry source;
        ASSERT_TRUE(source.vertices.Resize(1, kPosition));
        source.skin.push_back(c.influence);
        // Compressed here without streaming, so that the packed integers can be read directly;
        // RoundTrip below compresses the same source again for the decoded values.
        CompressedMesh compressed;
        compressed.Compress(source.View(), 1);
        std::vector<std::uint32_t> weights(compressed.m_Weights.GetNumItems());
        std::vector<std::uint32_t> bones(compressed.m_BoneIndices.GetNumItems());
        compressed.m_Weights.UnpackInts(weights.data());
        compressed.m_BoneIndices.UnpackInts(bones.data());
        EXPECT_EQ(weights, c.weights);
        EXPECT_EQ(bones, c.bones);

        TestGeometry result;
        ASSERT_TRUE(RoundTrip(source, result));
        ASSERT_EQ(result.skin.size(), 1u);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_FLOAT_EQ(result.skin[0].weight[k], c.decoded[static_cast<std::size_t>(k)]) << k;
            // A weight of zero marks an unused slot. Its bone index isn't stored, so nothing is
            // expected of it.
            if (c.decoded[static_cast<std::size_t>(k)] != 0)
            {
                EXPECT_EQ(result.skin[0].boneIndex[k], k + 1);
            }
        }
    }
}

// Fills every channel the mask names, sends the geometry through the whole path and compares each
// vertex. Positions, normals, tangents, coordinates and weights may differ by a tolerance, while
// colours, indices and the tangent's w have to match exactly.
TEST(CompressedMesh, RoundTripStaysWithinTheQuantisation)
{
    // A fixed seed gives the same values on each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(13);
    std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const std::uint32_t count = 50;
    TestGeometry source;
    ASSERT_TRUE(source.vertices.Resize(count, kPosition | kNormal | kColor | kUV | kUV2 | kTangent));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        source.vertices.GetChannelVector3f(kShaderChannelVertex)[i] =
            Vector3f(coordinate(random), coordinate(random), coordinate(random));
        // Unit length is required here: the packed form keeps x, y and a sign for z, and the size
        // of z is worked out again from the length being one.
        const Vector3f normal = Normalize(Vector3f(unit(random), unit(random), unit(random)));
        source.vertices.GetChannelVector3f(kShaderChannelNormal)[i] = normal;
        // Swapping x and y and negating one keeps the unit length of the normal. The w alternates
        // so that both signs are tested.
        source.vertices.GetChannelVector4f(kShaderChannelTangent)[i] =
            Vector4f(normal.y, -normal.x, normal.z, i % 2 == 0 ? 1.0f : -1.0f);
        source.vertices.GetChannelVector2f(kShaderChannelTexCoord0)[i] = Vector2f(unit(random) + 1, unit(random) + 1);
        source.vertices.GetChannelVector2f(kShaderChannelTexCoord1)[i] = Vector2f(unit(random) * 3, unit(random));
        // Red rises while green falls with the vertex number, so colours that are shifted by a
        // vertex or have swapped channels don't compare equal.
        source.vertices.GetChannelColor32(kShaderChannelColor)[i] =
            ColorRGBA32(std::uint8_t(i), std::uint8_t(255 - i), 7, 255);
        source.skin.push_back(Influence(0.6f, 0.4f, 0, 0));
    }
    // 49 is the last of the 50 vertices and so the highest index that is still valid.
    source.SetIndices({0, 1, 2, 2, 1, 49});
    // A pose is supplied so that the empty result below shows that poses are left out, and not
    // merely that there were none.
    Matrix4x4f pose;
    pose.SetTranslate(Vector3f(1, 2, 3));
    source.bindPoses.push_back(pose);

    TestGeometry result;
    ASSERT_TRUE(RoundTrip(source, result));
    EXPECT_EQ(result.vertices.GetChannelMask(), source.vertices.GetChannelMask());
    EXPECT_EQ(result.Indices(), source.Indices());
    // The bind poses travel in full with the mesh, not here.
    EXPECT_TRUE(result.bindPoses.empty());
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const VertexData& a = source.vertices;
        const VertexData& b = result.vertices;
        const Vector3f p = a.GetChannelVector3f(kShaderChannelVertex)[i] - b.GetChannelVector3f(kShaderChannelVertex)[i];
        // The bound is two steps of a 20 unit range divided into 2^20, about 0.000038. An error of
        // one full step on each of the three axes has a length of sqrt(3), about 1.73 steps, and
        // still passes.
        EXPECT_LT(Magnitude(p), 20.0f * 2 / (1 << 20)) << i;
        const Vector3f n = a.GetChannelVector3f(kShaderChannelNormal)[i] - b.GetChannelVector3f(kShaderChannelNormal)[i];
        // The tolerance is wide because z is rebuilt from x and y, which magnifies small errors
        // where z is near zero. If x is 0.999 instead of 1 and y is 0, z becomes sqrt(1 - 0.998),
        // about 0.045, instead of 0.
        EXPECT_LT(Magnitude(n), 0.2f) << i;
        const Vector4f ta = a.GetChannelVector4f(kShaderChannelTangent)[i];
        const Vector4f tb = b.GetChannelVector4f(kShaderChannelTangent)[i];
        EXPECT_LT(Magnitude(Vector3f(ta.x - tb.x, ta.y - tb.y, ta.z - tb.z)), 0.2f) << i;
        // The w is kept as a sign and not quantised, so it has to match exactly.
        EXPECT_EQ(ta.w, tb.w);
        for (int set : {kShaderChannelTexCoord0, kShaderChannelTexCoord1})
        {
            const Vector2f ua = a.GetChannelVector2f(set)[i], ub = b.GetChannelVector2f(set)[i];
            EXPECT_NEAR(ua.x, ub.x, 1e-4f);
            EXPECT_NEAR(ua.y, ub.y, 1e-4f);
        }
        const ColorRGBA32 ca = a.GetChannelColor32(kShaderChannelColor)[i];
        const ColorRGBA32 cb = b.GetChannelColor32(kShaderChannelColor)[i];
        EXPECT_EQ(std::memcmp(&ca, &cb, 4), 0);
        // 0.6 * 31 is 18.6, so a stored 18 comes back as about 0.581, which is less than one step
        // of 1/31 away.
        EXPECT_NEAR(result.skin[i].weight[0], 0.6f, 1.0f / 31);
    }
}

// The bit count grows with the range so that the step size stays the same. A range of 4 in 18 bits
// and a range of 0.5 in 15 bits both give steps of about 1/65536: the range is eight times as
// large and takes three more bits.
TEST(CompressedMesh, TextureCoordinatesTakeBitsByTheirRange)
{
    struct Case
    {
        std::uint32_t channels;
        float high;
        int bits;
        // Two floats for each coordinate set, so two vertices with both sets make 8 items.
        std::uint32_t itemsPerVertex;
    };
    for (const Case& c : {Case {kPosition | kUV, 4.0f, 18, 2}, Case {kPosition | kUV, 0.5f, 15, 2},
                          Case {kPosition | kUV | kUV2, 0.5f, 15, 4}})
    {
        TestGeometry source;
        ASSERT_TRUE(source.vertices.Resize(2, c.channels));
        for (int set : {kShaderChannelTexCoord0, kShaderChannelTexCoord1})
        {
            // Just one of the three cases has the second set, so the channel has to be checked
            // before it is written.
            if (source.vertices.HasChannel(set))
            {
                source.vertices.GetChannelVector2f(set)[0] = Vector2f(0, 0);
                source.vertices.GetChannelVector2f(set)[1] = Vector2f(c.high, c.high);
            }
        }
        for (std::uint32_t i = 0; i < 2; ++i)
            source.vertices.GetChannelVector3f(kShaderChannelVertex)[i] = Vector3f::zero;
        CompressedMesh compressed;
        compressed.Compress(source.View(), 2);
        EXPECT_EQ(compressed.m_UV.GetBitSize(), c.bits);
        EXPECT_EQ(compressed.m_UV.GetNumItems(), 2 * c.itemsPerVertex);

        TestGeometry result;
        MeshGeometry view = result.View();
        ASSERT_TRUE(compressed.Decompress(view));
        // Both sets share the one m_UV vector. The mask shows that 4 items for two vertices come
        // back as one set and 8 items as two.
        EXPECT_EQ(result.vertices.GetChannelMask(), c.channels);
    }
}

// The mask has the second coordinate set without the first. Compress is expected to report this
// and pack no coordinates at all, instead of storing the second set where the first would be read.
TEST(CompressedMesh, OnlyASecondUVSetIsDroppedWithAnError)
{
    LogCapture log;
    TestGeometry source;
    ASSERT_TRUE(source.vertices.Resize(3, kPosition | kUV2));
    CompressedMesh compressed;
    compressed.Compress(source.View(), 1);
    EXPECT_TRUE(log.Contains("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 "
                             "channel. UVs will be dropped."));
    EXPECT_EQ(compressed.m_UV.GetNumItems(), 0u);
}

// The stored pair (0.8, 0.8) has a squared length of 1.28, so 1 - 1.28 is negative and gives no
// real z. Decompress is expected to take z as 0 and scale the rest back to unit length: 0.8 /
// sqrt(1.28) is about 0.7071.
TEST(CompressedMesh, NormalsLongerThanOneComeBackFlat)
{
    const float positions[] = {0, 0, 0, 1, 1, 1};
    const float pairs[] = {0.8f, 0.8f, -0.8f, -0.8f};
    const std::uint32_t signs[] = {1, 0};
    CompressedMesh compressed;
    // After the data come the floats per vertex, the bytes from one vertex to the next, the vertex
    // count and the bits per value.
    compressed.m_Vertices.PackFloats(positions, 3, 12, 2, 20, false);
    compressed.m_Normals.PackFloats(pairs, 2, 8, 2, 8, false);
    compressed.m_NormalSigns.PackInts(signs, 2);
    TestGeometry result;
    MeshGeometry view = result.View();
    ASSERT_TRUE(compressed.Decompress(view));
    const Vector3f n = result.vertices.GetChannelVector3f(kShaderChannelNormal)[0];
    EXPECT_EQ(n.z, 0.0f);
    // Since x and y are equal, they are rounded alike at 8 bits and renormalise to sqrt(0.5)
    // whatever the rounding did, which allows the narrow tolerance.
    EXPECT_NEAR(n.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(n.y, std::sqrt(0.5f), 1e-5f);
}

// Each case starts from three valid vertices and spoils or replaces one part. Decompress has to
// return false, log exactly one message and clear the target, including what was in it before.
TEST(CompressedMesh, DamagedFormsLeaveTheGeometryEmpty)
{
    const float positions[] = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    struct Case
    {
        const char* name;
        void (*damage)(CompressedMesh&);
    };
    const Case cases[] = {
        {"an index past the vertices",
         [](CompressedMesh& c) {
             // Three vertices allow the indices 0 to 2, so 3 is the first one out of range.
             const std::uint16_t indices[] = {0, 1, 3};
             c.m_Triangles.PackInts16(indices, 3);
         }},
        {"fewer uv than vertices",
         [](CompressedMesh& c) {
             // Two pairs are 4 floats, while three vertices need at least 6.
             const float uv[] = {0, 0, 1, 1};
             c.m_UV.PackFloats(uv, 2, 8, 2, 16, true);
         }},
        {"colours beyond the vertices",
         [](CompressedMesh& c) {
             const std::uint32_t colors[] = {1, 2, 3, 4};
             c.m_Colors.PackInts(colors, 4);
         }},
        {"weights without bone indices",
         [](CompressedMesh& c) {
             // A weight of 31 completes a vertex by itself and calls for a bone index of its own.
             // The second weight finds none left.
             const std::uint32_t weights[] = {31, 31};
             const std::uint32_t bones[] = {0};
             c.m_Weights.PackInts(weights, 2);
             c.m_BoneIndices.PackInts(bones, 1);
         }},
        {"more than 65535 vertices",
         [](CompressedMesh& c) {
             // 65536 vertices is one more than the limit. One bit per value keeps the packed data
             // small.
             std::vector<float> many(3 * 65536, 0.0f);
             c.m_Vertices.PackFloats(many.data(), 3, 12, 65536, 1, false);
         }},
        {"billions of equal bind-pose values in zero bits",
         [](CompressedMesh& c) {
             // Item count 2^31, range 0, no bytes, bit size 0.
             ReadTransferredBytes({0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, c.m_BindPoses);
         }},
        {"more weights than three per vertex",
         [](CompressedMesh& c) {
             // The running sum never reaches 31, so each vertex takes three weights and leaves 31
             // - 3 = 28 for the fourth. Three vertices use up 9 weights and the tenth is left
             // over, while the 12 bone indices are the right number, four per vertex.
             const std::uint32_t weights[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
             const std::uint32_t bones[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
             c.m_Weights.PackInts(weights, 10);
             c.m_BoneIndices.PackInts(bones, 12);
         }},
        {"a stream shorter than its items",
         [](CompressedMesh& c) {
             // The bytes give 3 items, a data length of 1, the byte 0xFF with three bytes of
             // padding, and 16 bits per item. Three items need 48 bits, or 6 bytes, but there is
             // 1.
             ReadTransferredBytes({3, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0, 0, 0, 16, 0, 0, 0}, c.m_Triangles);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CompressedMesh compressed;
        compressed.m_Vertices.PackFloats(positions, 3, 12, 3, 20, false);
        c.damage(compressed);
        TestGeometry result;
        // The target starts with another vertex count, an extra channel, indices and skin, so
        // anything left over from before the call is noticed.
        ASSERT_TRUE(result.vertices.Resize(4, kPosition | kNormal));
        result.SetIndices({0, 1, 2});
        result.skin.push_back(BoneInfluence());
        // Created after the set-up, so the count covers the messages of Decompress alone.
        LogCapture log;
        MeshGeometry view = result.View();
        EXPECT_FALSE(compressed.Decompress(view));
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_EQ(result.vertices.GetVertexCount(), 0u);
        EXPECT_EQ(result.vertices.GetChannelMask(), 0u);
        EXPECT_TRUE(result.indexBuffer.empty());
        EXPECT_TRUE(result.skin.empty());
    }
}

// The type tree records each field as the transfer visits it, which gives the names in streaming
// order. Moving a field would change the byte layout that readers of the stream rely on.
TEST(CompressedMesh, StreamsItsVectorsInTheSerializedOrder)
{
    CompressedMesh compressed;
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &compressed, sizeof(compressed));
    transfer.Transfer(compressed, "m_CompressedMesh");
    EXPECT_EQ(tree.m_Type, "CompressedMesh");
    std::vector<std::string> names;
    for (const TypeTree& field : tree.m_Children)
    {
        names.push_back(field.m_Name);
        EXPECT_EQ(field.m_Type, "PackedBitVector");
        // Float vectors have two more fields than integer ones. Those add 4 bytes each, which is
        // the difference between the 20 and 12 bytes counted below.
        EXPECT_EQ(field.m_Children.size(), field.m_Name == "m_Vertices" || field.m_Name == "m_UV" ||
                                                   field.m_Name == "m_BindPoses" || field.m_Name == "m_Normals" ||
                                                   field.m_Name == "m_Tangents"
                                               ? 5u
                                               : 3u)
            << field.m_Name;
    }
    EXPECT_EQ(names, (std::vector<std::string> {"m_Vertices", "m_UV", "m_BindPoses", "m_Normals", "m_Tangents",
                                                "m_Weights", "m_NormalSigns", "m_TangentSigns", "m_BoneIndices",
                                                "m_Triangles", "m_Colors"}));
    // An empty form: five float vectors of 20 bytes, six integer vectors of 12.
    EXPECT_EQ(WriteTransferredBytes(compressed).size(), 5u * 20 + 6u * 12);
}
