/*
 * Checks the skinning of interleaved vertices on the processor, by kernels, by the scalar variants
 * and by the function that chooses between them. SkinJob builds a complete record with source,
 * destination, palette and influences; a test runs one of the functions on it and compares the
 * output with the source multiplied by bone 1. The destination starts out filled with a marker
 * byte, which shows what was not written. Another test sends a job through a recording device into
 * a mapped vertex buffer, where the device frees the palette. The last one covers normals computed
 * from triangles.
 */
#include "Runtime/Filters/Mesh/MeshSkinning.h"

#include <gtest/gtest.h>

#include "tests/Runtime/Filters/Mesh/ChannelMasks.h"

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Filters/Mesh/BoneInfluence.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"

namespace
{
// Fill value of the destination buffers; a byte that still holds it is taken as not written.
constexpr std::uint8_t kUntouched = 0xCD;

// A skinning job over count vertices of the channels given, in the mesh's
// interleaved layout, with every influence naming bone 1 (a rotation with a
// translation) at weight 1 and the rest of the palette the identity.
class SkinJob
{
public:
    SkinJob(std::uint32_t channels, int bonesPerVertex, int count) : m_Count(count)
    {
        const bool normals = (channels & ChannelBit(kShaderChannelNormal)) != 0;
        const bool tangents = (channels & ChannelBit(kShaderChannelTangent)) != 0;
        stride = GetVertexStrideForMask(channels);
        record.bonesPerVertex = bonesPerVertex;
        // The palette has entries 0 and 1, so the bone index 1 used by every influence is the last
        // valid one.
        record.boneCount = 2;
        record.sourceStride = record.destinationStride = stride;
        record.hasNormals = normals;
        record.hasTangents = tangents;
        // Normals follow the three floats of the position. The value is set without normals as
        // well, so it means something just when hasNormals is true.
        record.normalOffset = 12;
        // The mask keeps the channels whose bits lie below the tangent's, and their stride is
        // where the tangent begins. With position, normal and one UV set that is 12 + 12 + 8 = 32.
        record.tangentOffset = GetVertexStrideForMask(channels & (ChannelBit(kShaderChannelTangent) - 1));
        record.copyOffset = normals ? 24 : 12;
        // The tangent is left out of the copied bytes just when it will be skinned, which takes
        // normals too. Position, normal, UV and tangent make 48 bytes, so 48 - 24 - 16 = 8 are
        // copied. Without the normal it is 36 - 12 = 24, and the tangent travels with the UV.
        record.copySize = stride - record.copyOffset - (normals && tangents ? 16 : 0);
        record.vertexCount = count;

        // The fixed seed gives the same vertices on every run. Colours are filled with float bytes
        // as well, which does no harm because they are compared as raw bytes.
        std::mt19937 random(5);
        std::uniform_real_distribution<float> value(-3.0f, 3.0f);
        source.resize(static_cast<std::size_t>(stride * count));
        for (std::size_t i = 0; i < source.size() / 4; ++i)
        {
            const float f = value(random);
            std::memcpy(source.data() + 4 * i, &f, 4);
        }
        // The 16 bytes behind the last vertex are a guard that reveals writes past the end.
        destination.assign(source.size() + 16, kUntouched);
        // The record points into the two vectors, so a test that makes one of them grow must set
        // the pointer again. Refilling at the same size keeps the storage.
        record.source = source.data();
        record.destination = destination.data();

        AllocateSkinningPalette(record, 2);
        // Bone 0 leaves points where they are, so skinning with the wrong bone shows up as an
        // unmoved position.
        record.palette[0] = Matrix4x4f::identity;
        record.palette[1].SetTR(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::zAxis, 1.0f));
        for (int i = 0; i < count; ++i)
        {
            oneBone.push_back(1);
            BoneInfluence2 two;
            two.weight0 = 1.0f;
            two.boneIndex0 = 1;
            twoBones.push_back(two);
            BoneInfluence four;
            four.weight[0] = 1.0f;
            four.boneIndex[0] = 1;
            fourBones.push_back(four);
        }
        // All three influence arrays are filled, and the bone count picks one. A count of 3 also
        // gets the four-bone array, so that job has valid influences and is refused for its count
        // alone.
        record.influences = bonesPerVertex == 1   ? static_cast<const void*>(oneBone.data())
                            : bonesPerVertex == 2 ? static_cast<const void*>(twoBones.data())
                                                  : static_cast<const void*>(fourBones.data());
    }
    // A null palette is accepted here, so a test may free it early, or must clear the pointer if
    // something else has freed it.
    ~SkinJob() { FreeSkinningPalette(record); }

    Vector3f SourceVector(int vertex, int offset) const { return Read(source, vertex, offset); }
    Vector3f OutputVector(int vertex, int offset) const { return Read(destination, vertex, offset); }
    // Uses one stride for both buffers, so it holds just while source and destination strides are
    // equal.
    bool SameBytes(int vertex, int offset, int size) const
    {
        const std::size_t at = static_cast<std::size_t>(vertex * stride + offset);
        return std::memcmp(source.data() + at, destination.data() + at, static_cast<std::size_t>(size)) == 0;
    }
    bool Untouched() const
    {
        for (std::uint8_t byte : destination)
            if (byte != kUntouched)
                return false;
        return true;
    }
    const Matrix4x4f& Bone() const { return record.palette[1]; }
    int Count() const { return m_Count; }

    SkinningRecord record;
    int stride = 0;
    std::vector<std::uint8_t> source;
    std::vector<std::uint8_t> destination;

private:
    Vector3f Read(const std::vector<std::uint8_t>& bytes, int vertex, int offset) const
    {
        Vector3f v;
        // Copied out bytewise because the byte vector holds no Vector3f objects to refer to.
        std::memcpy(&v, bytes.data() + vertex * stride + offset, sizeof(v));
        return v;
    }

    int m_Count;
    std::vector<std::int32_t> oneBone;
    std::vector<BoneInfluence2> twoBones;
    std::vector<BoneInfluence> fourBones;
};

bool Near(const Vector3f& a, const Vector3f& b)
{
    // The limit is on the squared distance, so points up to 1e-4 apart count as equal.
    return SqrMagnitude(a - b) < 1e-8f;
}

} // namespace

// Layouts with and without a kernel: every one skins positions, normals and
// tangents and carries the other bytes over unchanged.
TEST(DeformSkinnedMesh, SkinsEveryLayoutWithKernelsOrScalarVariants)
{
    struct Case
    {
        std::uint32_t channels;
        bool kernel;
    };
    const Case cases[] = {
        {kPosition | kNormal | kUV, true},
        {kPosition | kNormal | kUV | kUV2 | kTangent, true},
        {kPosition | kUV, true},
        {kPosition | kNormal | kColor | kUV, false},
        {kPosition | kNormal, false},
        {kPosition | kColor, false},
        {kPosition | kNormal | kColor | kUV | kUV2 | kTangent, false},
    };
    for (const Case& c : cases)
    {
        for (int bones : {1, 2, 4})
        {
            SCOPED_TRACE(::testing::Message() << "channels " << c.channels << ", " << bones << " bones");
            SkinJob job(c.channels, bones, 5);
            // The call does the skinning itself when it has a kernel for the layout, and reports
            // whether it did.
            EXPECT_EQ(SkinMeshWithKernels(job.record), c.kernel);
            // Wipes the kernel's output; otherwise DeformSkinnedMesh could write nothing and still
            // pass. The size is unchanged, so record.destination stays valid.
            job.destination.assign(job.destination.size(), kUntouched);
            DeformSkinnedMesh(job.record);
            for (int i = 0; i < job.Count(); ++i)
            {
                // One bone at weight 1 means that the blended result is plainly bone 1 applied to
                // the source, whatever the number of influences.
                EXPECT_TRUE(Near(job.OutputVector(i, 0), job.Bone().MultiplyPoint3(job.SourceVector(i, 0))));
                if (job.record.hasNormals)
                {
                    EXPECT_TRUE(Near(job.OutputVector(i, 12), job.Bone().MultiplyVector3(job.SourceVector(i, 12))));
                }
                EXPECT_TRUE(job.SameBytes(i, job.record.copyOffset, job.record.copySize));
                if (job.record.hasTangents)
                {
                    const int t = job.record.tangentOffset;
                    EXPECT_TRUE(Near(job.OutputVector(i, t), job.Bone().MultiplyVector3(job.SourceVector(i, t))));
                    // The tangent's fourth float is not a direction and has to come through bit
                    // for bit.
                    EXPECT_TRUE(job.SameBytes(i, t + 12, 4));
                }
            }
            EXPECT_EQ(job.destination.back(), kUntouched);
        }
    }
}

TEST(DeformSkinnedMesh, ScalarVariantsMatchTheKernels)
{
    for (std::uint32_t channels : {kPosition | kUV, kPosition | kNormal | kUV2 | kUV, kPosition | kNormal | kUV | kTangent})
    {
        for (int bones : {1, 2, 4})
        {
            SkinJob job(channels, bones, 9);
            // Must succeed for the comparison to mean anything: without a kernel the saved output
            // would be nothing but fill bytes.
            ASSERT_TRUE(SkinMeshWithKernels(job.record));
            const std::vector<std::uint8_t> byKernel = job.destination;
            job.destination.assign(job.destination.size(), kUntouched);
            SkinMeshScalar(job.record);
            // The guard bytes are compared too; as long as neither side writes them they read as
            // the same float.
            for (std::size_t i = 0; i < byKernel.size(); i += 4)
            {
                float a, b;
                std::memcpy(&a, byKernel.data() + i, 4);
                std::memcpy(&b, job.destination.data() + i, 4);
                ASSERT_NEAR(a, b, 1e-5f) << "byte " << i;
            }
        }
    }
}

TEST(DeformSkinnedMesh, TangentsWithoutNormalsArriveUnchanged)
{
    // Without normals the tangent counts as copied data, so its 16 bytes must match the source
    // instead of being rotated.
    SkinJob job(kPosition | kUV | kTangent, 4, 3);
    EXPECT_FALSE(SkinMeshWithKernels(job.record));
    DeformSkinnedMesh(job.record);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(Near(job.OutputVector(i, 0), job.Bone().MultiplyPoint3(job.SourceVector(i, 0))));
        EXPECT_TRUE(job.SameBytes(i, job.record.tangentOffset, 16));
    }
}

TEST(DeformSkinnedMesh, WritesNothingForOtherBoneCountsOrWithoutPalette)
{
    // The first layout has a kernel and the second has none, so both paths are shown to refuse the
    // job.
    for (std::uint32_t channels : {kPosition | kNormal | kUV, kPosition | kColor})
    {
        SkinJob threeBones(channels, 3, 4);
        DeformSkinnedMesh(threeBones.record);
        EXPECT_TRUE(threeBones.Untouched());

        SkinJob noPalette(channels, 1, 4);
        // The job's destructor frees the palette again, which does nothing once the pointer is
        // null.
        FreeSkinningPalette(noPalette.record);
        EXPECT_EQ(noPalette.record.palette, nullptr);
        DeformSkinnedMesh(noPalette.record);
        EXPECT_TRUE(noPalette.Untouched());
    }
}

TEST(DeformSkinnedMesh, ScalarVariantsStepEachStreamByItsOwnStride)
{
    SkinJob job(kPosition | kColor, 1, 4);
    // Source vertices are 16 bytes apart and destination vertices 24, leaving a gap of 8 bytes
    // after each one written.
    job.record.destinationStride = job.stride + 8;
    job.destination.assign(static_cast<std::size_t>(job.record.destinationStride * 4), kUntouched);
    // The new size can move the vector's storage, so the record needs the new address.
    job.record.destination = job.destination.data();
    DeformSkinnedMesh(job.record);
    for (int i = 0; i < 4; ++i)
    {
        Vector3f p;
        std::memcpy(&p, job.destination.data() + i * job.record.destinationStride, sizeof(p));
        EXPECT_TRUE(Near(p, job.Bone().MultiplyPoint3(job.SourceVector(i, 0))));
        // The first gap byte must keep its fill: vertex 1 starts at 24, so its gap starts at byte
        // 40.
        EXPECT_EQ(job.destination[static_cast<std::size_t>(i * job.record.destinationStride + job.stride)], kUntouched);
    }
}

TEST(SkinningPalette, IsAlignedFor64ByteMatricesAndFreedOnce)
{
    SkinningRecord record;
    AllocateSkinningPalette(record, 3);
    ASSERT_NE(record.palette, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(record.palette) % 64, 0u);
    // Writes the last of the three entries, which the allocation has to have room for.
    record.palette[2] = Matrix4x4f::identity;
    FreeSkinningPalette(record);
    EXPECT_EQ(record.palette, nullptr);
    // The first call cleared the pointer, so this one must find nothing to free. SkinJob's
    // destructor relies on that.
    FreeSkinningPalette(record);
    EXPECT_EQ(record.palette, nullptr);
}

// The engine's start-up (run by the test environment) installs the skinning.
TEST(SkinningThroughTheDevice, SkinMeshRunsTheInstalledSkinningIntoTheMappedBufferAndFreesThePalette)
{
    RecordingGfxDevice device;
    auto* vbo = static_cast<RecordingVBO*>(device.CreateVBO());
    SkinJob job(kPosition | kNormal | kUV, 2, 6);
    VertexBufferData layout;
    layout.vertexCount = 6;
    layout.channels[kShaderChannelVertex] = job.source.data();
    layout.channels[kShaderChannelNormal] = job.source.data();
    layout.channels[kShaderChannelTexCoord0] = job.source.data();
    // Gives the buffer its size and channels before skinning. It starts with source positions, so
    // the final check fails if the skinned ones are not written.
    vbo->UpdateVertexData(layout);

    // Copied now because SkinMesh frees the palette that Bone() refers to.
    const Matrix4x4f bone = job.Bone();
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemSkinning);
    device.BeginSkinning(1);
    // Taken while the job's palette is allocated, so a count lower by one afterwards means that
    // the device has freed it.
    const int allocationsBefore = allocator->GetNumberOfAllocations();
    EXPECT_TRUE(device.SkinMesh(job.record, vbo, 0));
    EXPECT_EQ(allocator->GetNumberOfAllocations(), allocationsBefore - 1);
    // The palette is gone already; a pointer left here would make the job's destructor free it a
    // second time.
    job.record.palette = nullptr;
    device.EndSkinning();

    VertexStreamPointers mapped;
    ASSERT_TRUE(vbo->MapVertexStream(mapped));
    Vector3f position;
    std::memcpy(&position, mapped.channels[kShaderChannelVertex], sizeof(position));
    vbo->UnmapVertexStream();
    EXPECT_TRUE(Near(position, bone.MultiplyPoint3(job.SourceVector(0, 0))));
    // The output went to the mapped buffer instead of the destination the job had set up.
    EXPECT_TRUE(job.Untouched());
    device.DeleteVBO(vbo);
}

TEST(CalculateNormals, WeighsTrianglesByAreaAndLeavesUnusedVerticesZero)
{
    // Vertex 0 is shared by a large triangle facing +z and a small one facing +x;
    // vertex 6 is used by no triangle; triangle 3 is degenerate.
    const std::vector<Vector3f> positions = {
        {0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0.1f, 0}, {0, 0, 0.1f}, {1, 1, 1}, {9, 9, 9}};
    const std::int32_t triangles[] = {0, 1, 2, 0, 3, 4, 5, 5, 1};
    // Starting from sevens shows that the zeros expected below were really written.
    std::vector<Vector3f> normals(positions.size(), Vector3f(7, 7, 7));
    CalculateNormals({const_cast<Vector3f*>(positions.data()), sizeof(Vector3f)}, triangles, positions.size(), 3,
                     {normals.data(), sizeof(Vector3f)});
    // The cross products are (0, 0, 16) for the large triangle and (0.01, 0, 0) for the small one,
    // so their sum points almost along +z with a slight lean to +x. Equal weights would give about
    // 0.71 for both.
    EXPECT_GT(normals[0].z, 0.99f);
    EXPECT_GT(normals[0].x, 0.0f);
    EXPECT_NEAR(Magnitude(normals[0]), 1.0f, 1e-5f);
    EXPECT_TRUE(Near(normals[2], Vector3f(0, 0, 1)));
    EXPECT_TRUE(Near(normals[3], Vector3f(1, 0, 0)));
    // Vertex 5 belongs to the degenerate triangle alone, which adds no area, so there is no
    // direction to normalise.
    EXPECT_EQ(normals[5], Vector3f::zero);
    EXPECT_EQ(normals[6], Vector3f::zero);
    // A plain reciprocal root would give infinity here, and scaling a zero vector by that yields
    // NaN.
    EXPECT_EQ(InvSqrtOrZero(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(InvSqrtOrZero(4.0f), 0.5f);
}
