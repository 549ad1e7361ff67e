/*
 * Checks the byte stream that a Mesh writes and what a Mesh becomes when such a stream is read
 * back. Write and Read turn a mesh into a plain byte vector and back, so a test can compare the
 * bytes, change one at a known offset, and load the result into a second mesh. The offsets are
 * sums of field sizes in stream order: name, submeshes, compression, index buffer, skin, bind
 * poses, vertex data. A change to that order or to a field's size therefore breaks several tests
 * at once.
 */
#include "Runtime/Filters/Mesh/LodMesh.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/Filters/Mesh/MeshTestSupport.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
using MeshTransferTest = MeshFixture;

// The stream is copied out of the dynamic_array into a std::vector so that tests can compare it
// with EXPECT_EQ, slice it by iterator and patch single bytes.
std::vector<std::uint8_t> Write(Mesh& mesh)
{
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    WriteObjectToBuffer(mesh, buffer, 0);
    return {buffer.begin(), buffer.end()};
}

void Read(Mesh& mesh, const std::vector<std::uint8_t>& bytes)
{
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    ReadObjectFromBuffer(mesh, buffer, 0);
}

void Append(std::vector<std::uint8_t>& bytes, const std::vector<std::uint8_t>& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
}

std::vector<std::uint8_t> Zeros(std::size_t count)
{
    return std::vector<std::uint8_t>(count, 0);
}

// Builds the expected stream piece by piece in field order, so this test is the reference for the
// offsets used in the tests below. The pieces before the vertex data add up to 4 + 4 + 48 + 4 + 12
// = 72 bytes.
TEST_F(MeshTransferTest, FreshMeshWritesTheDocumentedBytes)
{
    Mesh* mesh = NewMesh();
    std::vector<std::uint8_t> expected = Zeros(4); // empty name
    // Array lengths are 32-bit little-endian counts; this one announces the single submesh record
    // that follows.
    Append(expected, LittleEndianBytes<std::uint32_t>({1}));
    Append(expected, Zeros(48));                   // one default submesh
    Append(expected, Zeros(4));                    // compression 0 and pad
    Append(expected, Zeros(12));                   // index buffer, skin, bind poses: empty
    // Vertex data starts here, at byte 72. Its first word is the channel set, which is 0 because
    // the mesh has no vertices yet.
    Append(expected, LittleEndianBytes<std::uint32_t>({0, 0, 63, 0, 60, 16, 0, 0, 0, 16, 0, 0, 0, 16, 0, 0, 0, 16, 0}));
    CompressedMesh empty;
    // The compressed part is produced by the serializer itself, so this line pins where the block
    // sits in the stream and not what its bytes are.
    Append(expected, WriteTransferredBytes(empty));
    Append(expected, Zeros(24 + 4)); // bounds and usage flags
    EXPECT_EQ(Write(*mesh), expected);
}

// Uses an odd number of 16-bit indices so that the index data ends off a four-byte boundary and
// padding has to appear.
TEST_F(MeshTransferTest, IndexBufferPadsAndMatricesStreamRowByRow)
{
    Mesh* mesh = NewMesh();
    MakeQuad(*mesh);
    const std::uint16_t tri[] = {1, 2, 3};
    mesh->SetTriangles(tri, 3, 0, kTriangles16Bit);
    Matrix4x4f pose;
    pose.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
    mesh->SetBindPoses(&pose, 1);
    const std::vector<std::uint8_t> bytes = Write(*mesh);

    // Name, submesh count and record, compression and pad come first.
    const std::size_t indexAt = 4 + 4 + 48 + 4;
    // The length is in bytes, not indices: 3 indices * 2 = 6. Six data bytes follow, then two
    // bytes of padding that bring the array to 12 bytes, so the skin count after it is aligned.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + indexAt, bytes.begin() + indexAt + 12),
              (std::vector<std::uint8_t> {6, 0, 0, 0, 1, 0, 2, 0, 3, 0, 0, 0}));
    // Skips the 12 index bytes, the skin count (0) and the bind pose count (1), which gives 60 +
    // 12 + 4 + 4 = 80.
    const std::size_t poseAt = indexAt + 12 + 4 + 4;
    float floats[16];
    std::memcpy(floats, bytes.data() + poseAt, sizeof(floats));
    // The translation is the last column of the matrix. Written row by row, element (row, 3) lands
    // at row * 4 + 3, so x, y and z are floats 3, 7 and 11; column order would put them at 12, 13
    // and 14.
    EXPECT_EQ(floats[3], 1.0f);
    EXPECT_EQ(floats[7], 2.0f);
    EXPECT_EQ(floats[11], 3.0f);
}

// Positions, normals, uv, colours, a skin and two submeshes.
void FillMesh(Mesh& mesh)
{
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0.5f}};
    mesh.SetVertices(positions, 4);
    // The normals have unit length, and the third points to negative z, so a round trip that lost
    // the sign of z would be noticed.
    const Vector3f normals[] = {{0, 0, 1}, {0, 0.6f, 0.8f}, {0.6f, 0, -0.8f}, {0, 0, 1}};
    mesh.SetNormals(normals, 4);
    const Vector2f uv[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    mesh.SetUV(0, uv, 4);
    const ColorRGBA32 colors[] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    mesh.SetColors32(colors, 4);
    BoneInfluence skin[4];
    for (BoneInfluence& influence : skin)
        influence.weight[0] = 1.0f;
    // The last vertex uses a different bone, which gives the round trip a distinctive index to
    // look for.
    skin[3].boneIndex[0] = 1;
    mesh.SetBoneWeights(skin, 4);
    // The count comes before the triangles because the second SetTriangles call addresses submesh
    // 1.
    mesh.SetSubMeshCount(2);
    const std::uint16_t first[] = {0, 1, 2};
    const std::uint16_t second[] = {2, 1, 3};
    mesh.SetTriangles(first, 3, 0, kTriangles16Bit);
    mesh.SetTriangles(second, 3, 1, kTriangles16Bit);
}

// Runs the same mesh through both storage forms. Level 0 must come back exactly, while level 1 may
// differ by the quantisation error of the packed values.
TEST_F(MeshTransferTest, PlainAndCompressedRoundTrips)
{
    for (std::uint8_t level : {0, 1})
    {
        SCOPED_TRACE(int {level});
        Mesh* source = NewMesh();
        FillMesh(*source);
        source->SetMeshCompression(level);
        Mesh* target = NewMesh();
        Read(*target, Write(*source));

        ASSERT_EQ(target->GetVertexCount(), 4u);
        EXPECT_EQ(target->GetChannelMask(), source->GetChannelMask());
        // Sizes are in bytes: two submeshes of three 16-bit indices make 12, and the second starts
        // at byte 6.
        EXPECT_EQ(target->GetIndexBuffer().size(), 12u);
        EXPECT_EQ(0, std::memcmp(target->GetIndexBuffer().data(), source->GetIndexBuffer().data(), 12));
        ASSERT_EQ(target->GetSubMeshCount(), 2u);
        EXPECT_EQ(target->GetSubMesh(1).firstByte, 6u);
        ASSERT_EQ(target->GetSkin().size(), 4u);
        EXPECT_EQ(target->GetSkin()[3].boneIndex[0], 1);
        EXPECT_EQ(target->GetBounds(), source->GetBounds());
        std::vector<Vector3f> got(4), want(4);
        target->GetVertices(got.data());
        source->GetVertices(want.data());
        // EXPECT_NEAR with a tolerance of 0 demands equality, so one loop serves both levels.
        const float tolerance = level == 0 ? 0.0f : 1e-5f;
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(got[i].x, want[i].x, tolerance);
            EXPECT_NEAR(got[i].z, want[i].z, tolerance);
        }
        target->GetNormals(got.data());
        source->GetNormals(want.data());
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i].z, want[i].z, level == 0 ? 0.0f : 0.02f);
        // Writing the loaded mesh again must reproduce the stream, which also covers fields not
        // compared above. Compressed values have been rounded once already, so identical bytes are
        // not demanded there.
        if (level == 0)
        {
            EXPECT_EQ(Write(*target), Write(*source));
        }
    }
}

TEST_F(MeshTransferTest, VertexDataWithoutChannelSetTakesItFromTheStreams)
{
    Mesh* source = NewMesh();
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    source->SetVertices(positions, 4);
    source->SetNormals(positions, 4);
    std::vector<std::uint8_t> bytes = Write(*source);
    // m_CurrentChannels sits after name, submeshes, compression and three empty arrays.
    const std::size_t channelsAt = 4 + 4 + 48 + 4 + 12;
    // Mask 3 is bit 0 for positions and bit 1 for normals. The assertion also proves that the
    // offset is right before the byte is overwritten.
    ASSERT_EQ(bytes[channelsAt], 3);
    bytes[channelsAt] = 0;
    Mesh* target = NewMesh();
    Read(*target, bytes);
    EXPECT_EQ(target->GetChannelMask(), 3u);
    // The normal follows a position of three floats, hence offset 12, and the two together make a
    // stride of 24.
    EXPECT_EQ(target->GetVertexData().GetChannel(kShaderChannelNormal).offset, 12);
    EXPECT_EQ(target->GetVertexData().GetStreams().streams[0].stride, 24u);
}

// Changes one byte per case and expects the loader to drop the whole mesh with one log message,
// leaving the single submesh of a fresh mesh and no partly loaded data.
TEST_F(MeshTransferTest, DamagedFilesLeaveTheMeshEmpty)
{
    struct Damage
    {
        const char* name;
        std::size_t at;
        std::uint8_t value;
    };
    // Offsets into a quad mesh: the second index, a submesh's firstByte, a skin bone index.
    const std::size_t submeshAt = 4 + 4;
    // Points at the first index itself: past the submesh count and record, the padded compression
    // byte and the index buffer's length.
    const std::size_t indexAt = submeshAt + 48 + 4 + 4;
    // The bone index offset passes 12 index bytes, the skin count and four float weights, then 3
    // more bytes to the top byte of a little-endian int. Setting that byte to 0xFF makes the
    // number negative. The value 40 puts firstByte beyond the 12 bytes of indices.
    const Damage cases[] = {
        {"index past the vertices", indexAt + 2, 9},
        {"submesh outside the index buffer", submeshAt, 40},
        {"negative bone index", indexAt + 12 + 4 + 16 + 3, 0xFF},
    };
    for (const Damage& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* source = NewMesh();
        MakeQuad(*source);
        BoneInfluence skin[4];
        source->SetBoneWeights(skin, 4);
        std::vector<std::uint8_t> bytes = Write(*source);
        bytes[c.at] = c.value;
        Mesh* target = NewMesh();
        LogCapture log;
        Read(*target, bytes);
        EXPECT_EQ(log.Count(), 1u);
        EXPECT_EQ(target->GetVertexCount(), 0u);
        EXPECT_TRUE(target->GetIndexBuffer().empty());
        EXPECT_TRUE(target->GetSkin().empty());
        EXPECT_EQ(target->GetSubMeshCount(), 1u);
    }
}

// Describes the mesh instead of writing it. The children must appear in the order in which the
// fields are streamed, since that is how the tree maps names to bytes.
TEST_F(MeshTransferTest, TypeTreeNamesFlagsAndAligns)
{
    Mesh* mesh = NewMesh();
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, mesh, sizeof(Mesh));
    mesh->VirtualTransfer(transfer);
    std::vector<std::string> names;
    std::vector<bool> aligned;
    for (const TypeTree& field : tree.m_Children)
    {
        names.push_back(field.m_Name);
        aligned.push_back((field.m_MetaFlag & kAlignBytesMetaFlag) != 0);
        EXPECT_EQ(field.m_MetaFlag & 1u, 1u) << field.m_Name;
    }
    EXPECT_EQ(names, (std::vector<std::string> {"m_Name", "m_SubMeshes", "m_MeshCompression", "m_IndexBuffer",
                                                 "m_Skin", "m_BindPose", "m_VertexData", "m_CompressedMesh",
                                                 "m_LocalAABB", "m_MeshUsageFlags"}));
    // Entry 2 is m_MeshCompression, a byte padded to four in the stream, and entry 6 is
    // m_VertexData.
    EXPECT_TRUE(aligned[2]);
    EXPECT_TRUE(aligned[6]);
}
} // namespace
