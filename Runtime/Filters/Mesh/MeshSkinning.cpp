/*
 * Deforms mesh vertices with blended bone matrices and builds vertex normals from triangles. A job
 * arrives as a SkinningRecord, and DeformSkinnedMesh offers it to a vector kernel first and to the
 * scalar loop if that declines. Both paths pick their routine from tables indexed by bone count
 * and skinned channels. The palette must be allocated on the record before deforming and freed
 * afterwards. Between InitializeMeshSkinning and CleanupMeshSkinning, the same functions can also
 * be called through the installed hooks object.
 */
#include "Runtime/Filters/Mesh/MeshSkinning.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/SkinningKernels.h"

namespace
{
constexpr std::size_t kPaletteAlignment = 64;
constexpr std::size_t kScalarPrefetchAhead = 256;

// Copies through memcpy because vertex and influence bytes need not be aligned for T; T must be
// trivially copyable.
template <class T>
T Load(const std::uint8_t* p)
{
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

void Prefetch(const void* first, std::size_t bytes)
{
    for (std::size_t offset = 0; offset < bytes; offset += 32)
        __builtin_prefetch(static_cast<const std::uint8_t*>(first) + offset);
}

// The result is a row in the kernel and scalar tables, so callers must rule out -1 before
// indexing.
int BoneFormIndex(int bonesPerVertex)
{
    return bonesPerVertex == 1 ? 0 : bonesPerVertex == 2 ? 1 : bonesPerVertex == 4 ? 2 : -1;
}

// 0 position, 1 with normal, 2 with tangent; tangents are skinned only with normals.
int SkinnedChannelForm(const SkinningRecord& record)
{
    return !record.hasNormals ? 0 : record.hasTangents ? 2 : 1;
}

// Rows 0-2 of the four columns; the fourth row is never used.
struct Bone3x4
{
    float m[4][3];

    // Leaves out the translation column, as normals and tangents are directions. The result is not
    // renormalised, so any scale in the matrix changes its length.
    Vector3f Axes(const Vector3f& v) const
    {
        const auto row = [&](int r) { return m[0][r] * v.x + m[1][r] * v.y + m[2][r] * v.z; };
        return Vector3f(row(0), row(1), row(2));
    }
    Vector3f Point(const Vector3f& p) const
    {
        Vector3f out = Axes(p);
        out += Vector3f(m[3][0], m[3][1], m[3][2]);
        return out;
    }
};

// One bone is stored as a bare index with an implied weight of 1. Otherwise the weights are used
// as they are, without normalising: weights 0.75 and 0.25 on x translations 4 and 8 give 3 + 2 =
// 5. Indices are not checked and must lie inside the palette.
template <int Bones>
Bone3x4 BlendBones(const Matrix4x4f* palette, const std::uint8_t* influence)
{
    Bone3x4 b {};
    if constexpr (Bones == 1)
    {
        const Matrix4x4f& bone = palette[Load<std::int32_t>(influence)];
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r)
                b.m[c][r] = bone.m_Data[4 * c + r];
    }
    else
    {
        for (int k = 0; k < Bones; ++k)
        {
            // All weights come before all indices: with two bones the weights sit at bytes 0 and
            // 4, the indices at 8 and 12.
            const float weight = Load<float>(influence + 4 * k);
            const Matrix4x4f& bone = palette[Load<std::int32_t>(influence + 4 * (Bones + k))];
            for (int c = 0; c < 4; ++c)
                for (int r = 0; r < 3; ++r)
                    b.m[c][r] += weight * bone.m_Data[4 * c + r];
        }
    }
    return b;
}

template <int Bones>
constexpr std::size_t InfluenceBytes()
{
    // Must match what BlendBones reads: 4 bytes for one bone, 16 for two, 32 for four.
    return Bones == 1 ? 4 : 8 * Bones;
}

// Channels: 0 position, 1 with normal, 2 with normal and tangent.
template <int Bones, int Channels>
void SkinScalar(const SkinningRecord& record)
{
    const auto* source = static_cast<const std::uint8_t*>(record.source);
    auto* destination = static_cast<std::uint8_t*>(record.destination);
    const auto* influence = static_cast<const std::uint8_t*>(record.influences);
    // Rounds down to whole 4-byte words, so a copySize of 10 copies 8 bytes.
    const std::size_t copyBytes = static_cast<std::size_t>(record.copySize / 4) * 4;
    // Without skinned normals a tangent still has to reach the destination,
    // which may be a reused buffer holding older bytes: it travels unchanged.
    const bool copyTangents = Channels == 0 && record.hasTangents;
    for (int i = 0; i < record.vertexCount; ++i)
    {
        __builtin_prefetch(source + kScalarPrefetchAhead);
        const Bone3x4 bone = BlendBones<Bones>(record.palette, influence);
        const Vector3f position = bone.Point(Load<Vector3f>(source));
        std::memcpy(destination, &position, sizeof(position));
        if constexpr (Channels >= 1)
        {
            const Vector3f normal = bone.Axes(Load<Vector3f>(source + record.normalOffset));
            std::memcpy(destination + record.normalOffset, &normal, sizeof(normal));
        }
        // Runs after the position and normal are written, so the block must not cover them or it
        // would put unskinned bytes back. A skinned tangent is written later and wins over any
        // overlap.
        std::memcpy(destination + record.copyOffset, source + record.copyOffset, copyBytes);
        if constexpr (Channels == 2)
        {
            const Vector3f tangent = bone.Axes(Load<Vector3f>(source + record.tangentOffset));
            std::memcpy(destination + record.tangentOffset, &tangent, sizeof(tangent));
            // The fourth tangent float is not part of the direction and passes through bit for
            // bit.
            std::memcpy(destination + record.tangentOffset + 12, source + record.tangentOffset + 12, 4);
        }
        if (copyTangents)
            std::memcpy(destination + record.tangentOffset, source + record.tangentOffset, 16);
        source += record.sourceStride;
        destination += record.destinationStride;
        influence += InfluenceBytes<Bones>();
    }
}

using ScalarVariant = void (*)(const SkinningRecord&);
// Row from BoneFormIndex, column from SkinnedChannelForm: four bones with normals but no tangents
// select [2][1].
const ScalarVariant kScalarVariants[3][3] = {
    {SkinScalar1BonePos, SkinScalar1BonePosNormal, SkinScalar1BonePosNormalTangent},
    {SkinScalar2BonesPos, SkinScalar2BonesPosNormal, SkinScalar2BonesPosNormalTangent},
    {SkinScalar4BonesPos, SkinScalar4BonesPosNormal, SkinScalar4BonesPosNormalTangent},
};

class MeshSkinningHooks : public SkinningHooks
{
public:
    // The leading :: reaches the free function; without it the name would find this member.
    void DeformSkinnedMesh(SkinningRecord& record) override { ::DeformSkinnedMesh(record); }
    void FreeSkinningPalette(SkinningRecord& record) override { ::FreeSkinningPalette(record); }
};

// Has static storage, so the address given to Install stays valid until cleanup.
MeshSkinningHooks gMeshSkinningHooks;
} // namespace

// These wrappers give the template instances external names, which the header declares and the
// table above points to.
void SkinScalar1BonePos(const SkinningRecord& record) { SkinScalar<1, 0>(record); }
void SkinScalar1BonePosNormal(const SkinningRecord& record) { SkinScalar<1, 1>(record); }
void SkinScalar1BonePosNormalTangent(const SkinningRecord& record) { SkinScalar<1, 2>(record); }
void SkinScalar2BonesPos(const SkinningRecord& record) { SkinScalar<2, 0>(record); }
void SkinScalar2BonesPosNormal(const SkinningRecord& record) { SkinScalar<2, 1>(record); }
void SkinScalar2BonesPosNormalTangent(const SkinningRecord& record) { SkinScalar<2, 2>(record); }
void SkinScalar4BonesPos(const SkinningRecord& record) { SkinScalar<4, 0>(record); }
void SkinScalar4BonesPosNormal(const SkinningRecord& record) { SkinScalar<4, 1>(record); }
void SkinScalar4BonesPosNormalTangent(const SkinningRecord& record) { SkinScalar<4, 2>(record); }

bool SkinMeshWithKernels(const SkinningRecord& record)
{
    // Integer division lets a copySize of 8 to 11 count as two words, the same rounding the scalar
    // loop uses.
    const int copyWords = record.copySize / 4;
    if (copyWords != 2 && copyWords != 4)
        return false;
    // SkinnedChannelForm would report position only here and the tangents would go unmentioned to
    // the kernel; the scalar loop copies them across.
    if (record.hasTangents && !record.hasNormals)
        return false;
    const int bones = BoneFormIndex(record.bonesPerVertex);
    // Returning true keeps the caller from trying the scalar path, which has no variant for this
    // count either. The destination stays unwritten.
    if (bones < 0)
        return true;

    // Warms at most 4096 bytes, which is 64 matrices of 64 bytes.
    Prefetch(record.palette, std::min<std::size_t>(static_cast<std::size_t>(record.boneCount) * 64, 4096));
    // Without this check a vertexCount of 0 would turn -1 into a huge unsigned size and prefetch
    // the full 512 bytes.
    if (record.vertexCount > 1)
        Prefetch(static_cast<const std::uint8_t*>(record.source) + record.sourceStride,
                 std::min<std::size_t>(static_cast<std::size_t>(record.vertexCount - 1) * record.sourceStride, 512));

    const SkinningKernel kernel = kSkinningKernels[bones][SkinnedChannelForm(record)][copyWords == 2 ? 0 : 1];
    const auto* source = static_cast<const std::uint8_t*>(record.source);
    // The vertices are passed as a begin and end pointer. The cast widens the product before it is
    // added, so a large mesh does not overflow int.
    kernel(record.palette, source, source + static_cast<std::ptrdiff_t>(record.sourceStride) * record.vertexCount,
           record.influences, record.destination);
    return true;
}

// Takes copy sizes and channel mixes that the kernels decline, such as a 12-byte copy block.
void SkinMeshScalar(const SkinningRecord& record)
{
    const int bones = BoneFormIndex(record.bonesPerVertex);
    if (bones >= 0)
        kScalarVariants[bones][SkinnedChannelForm(record)](record);
}

void DeformSkinnedMesh(SkinningRecord& record)
{
    if (record.palette == nullptr)
        return;
    if (!SkinMeshWithKernels(record))
        SkinMeshScalar(record);
}

// Overwrites the pointer without freeing it, so release an existing palette first. The matrices
// are not filled in and record.boneCount is not set here.
void AllocateSkinningPalette(SkinningRecord& record, int boneCount)
{
    record.palette = boneCount > 0 ? static_cast<Matrix4x4f*>(MallocWithLabel(
                                         static_cast<std::size_t>(boneCount) * sizeof(Matrix4x4f), kPaletteAlignment,
                                         kMemSkinning))
                                   : nullptr;
}

void FreeSkinningPalette(SkinningRecord& record)
{
    if (record.palette == nullptr)
        return;
    FreeWithLabel(record.palette, kMemSkinning);
    // Makes a second call harmless and lets DeformSkinnedMesh skip the record.
    record.palette = nullptr;
}

void FillStrided(const StridedVector3& destination, const Vector3f& value, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        destination[i] = value;
}

// Without the zero case the result would be infinite, and NormalizeFast would turn a zero vector
// into non-numbers.
float InvSqrtOrZero(float x)
{
    return x == 0.0f ? 0.0f : 1.0f / std::sqrt(x);
}

Vector3f NormalizeFast(const Vector3f& v)
{
    return v * InvSqrtOrZero(SqrMagnitude(v));
}

// Clears, accumulates, then normalises, so the old contents of normals do not matter. Indices are
// not checked and must be below vertexCount.
void CalculateNormals(const StridedVector3& positions, const std::int32_t* indexTriples, std::size_t vertexCount,
                      std::size_t triangleCount, const StridedVector3& normals)
{
    FillStrided(normals, Vector3f::zero, vertexCount);
    for (std::size_t t = 0; t < triangleCount; ++t)
    {
        const std::int32_t* triangle = indexTriples + 3 * t;
        // Added at its full length, which grows with the triangle's area, so larger triangles
        // weigh more. Contributions (0, 3, 0) and (0, 0, 4) sum to (0, 3, 4) and normalise to (0,
        // 0.6, 0.8).
        const Vector3f n = TriangleCrossNormal(positions[triangle[0]], positions[triangle[1]], positions[triangle[2]]);
        for (int corner = 0; corner < 3; ++corner)
            normals[triangle[corner]] += n;
    }
    for (std::size_t i = 0; i < vertexCount; ++i)
        normals[i] = NormalizeFast(normals[i]);
}

void InitializeMeshSkinning()
{
    InstalledHooks<SkinningHooks>::Install(&gMeshSkinningHooks);
}

void CleanupMeshSkinning()
{
    InstalledHooks<SkinningHooks>::Install(nullptr);
}
