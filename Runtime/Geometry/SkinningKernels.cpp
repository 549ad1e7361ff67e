/*
 * Skins interleaved vertex streams with one kernel for each combination of bone count, channel set
 * and copy size. A kernel walks source, influences and output in step: it blends the vertex's
 * palette entries into one matrix, transforms the channels with it and copies the remaining bytes.
 * The loop is written once in plain C++ and once with SSE2, with the float operations in the same
 * order so that the two can be compared. The kernel list in the header generates both the named
 * functions and the two lookup tables, which keeps their order in agreement.
 */
#include "Runtime/Geometry/SkinningKernels.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/VectorKernelLoads.h"

namespace
{
// index counts 4-byte elements, not bytes. memcpy allows any alignment and avoids reading the
// bytes through an int pointer.
std::int32_t LoadInt32At(const std::uint8_t* p, int index)
{
    std::int32_t value;
    std::memcpy(&value, p + index * sizeof(value), sizeof(value));
    return value;
}

// A weight and an index take 4 bytes each, hence 8 per bone; a single bone stores no weight.
template <int Bones>
constexpr int InfluenceRecordBytes()
{
    return Bones == 1 ? 4 : Bones * 8;
}

// Record of one bone: the index alone. Others: Bones weights, then Bones indices.
template <int Bones>
int BoneIndex(const std::uint8_t* influence, int slot)
{
    // With 4 bones the weights fill elements 0 to 3, so slot 2 is element 6, at byte 24.
    return LoadInt32At(influence, Bones == 1 ? 0 : Bones + slot);
}

// Meant for records of two or more bones. In a one-bone record element 0 is the index, and its
// bits would be read as a float.
template <int Bones>
float BoneWeight(const std::uint8_t* influence, int slot)
{
    return LoadFloatAt(influence, slot);
}

// Only source is compared with end. The influence and output buffers must hold as many records as
// there are source vertices.
struct SkinCursor
{
    const std::uint8_t* source;
    const std::uint8_t* end;
    const std::uint8_t* influence;
    std::uint8_t* out;
};

SkinCursor MakeSkinCursor(const void* source, const void* sourceEnd, const void* influences, void* destination)
{
    return {static_cast<const std::uint8_t*>(source), static_cast<const std::uint8_t*>(sourceEnd),
            static_cast<const std::uint8_t*>(influences), static_cast<std::uint8_t*>(destination)};
}

// Offsets inside a vertex of the kernel's layout.
template <int Channels, int CopyBytes>
struct SkinLayout
{
    // With 3 channels and 8 copied bytes, the copy block starts at 24, the tangent at 32, and the
    // stride is 48. kTangent has a meaning only when Channels is 3.
    static constexpr int kCopy = Channels >= 2 ? 24 : 12;
    static constexpr int kTangent = kCopy + CopyBytes;
    static constexpr int kStride = SkinningKernelStride(Channels, CopyBytes);
};

// The 3x4 part that is used: columns 0-2 the axes, 3 the translation.
struct BoneMatrix3x4
{
    // Indexed as [column][row].
    float m[4][3];
};

template <int Bones>
BoneMatrix3x4 BlendPortable(const Matrix4x4f* palette, const std::uint8_t* influence)
{
    BoneMatrix3x4 b;
    for (int c = 0; c < 4; ++c)
    {
        for (int r = 0; r < 3; ++r)
        {
            if constexpr (Bones == 1)
            {
                // Palette matrices are stored column by column with four floats each, so 4 * c + r
                // finds row r of column c, and stopping at r = 2 skips the fourth row.
                b.m[c][r] = palette[BoneIndex<1>(influence, 0)].m_Data[4 * c + r];
            }
            else
            {
                // The sum starts from the first product, as in the SSE2 form; starting from 0
                // would turn a negative zero into a positive one. Weights 0.25 and 0.75 with x
                // translations 4 and 8 blend to 1 + 6 = 7.
                float sum = BoneWeight<Bones>(influence, 0) * palette[BoneIndex<Bones>(influence, 0)].m_Data[4 * c + r];
                for (int k = 1; k < Bones; ++k)
                    sum = sum + BoneWeight<Bones>(influence, k) * palette[BoneIndex<Bones>(influence, k)].m_Data[4 * c + r];
                b.m[c][r] = sum;
            }
        }
    }
    return b;
}

// Applies the three axes without the translation, because normals and tangents are directions and
// must not move with the bone.
void WriteAxesProduct(const BoneMatrix3x4& b, const std::uint8_t* in, std::uint8_t* out)
{
    const float x = LoadFloatAt(in, 0), y = LoadFloatAt(in, 1), z = LoadFloatAt(in, 2);
    float result[3];
    for (int r = 0; r < 3; ++r)
        result[r] = (b.m[0][r] * x + b.m[1][r] * y) + b.m[2][r] * z;
    std::memcpy(out, result, sizeof(result));
}

template <int Bones, int Channels, int CopyBytes>
void SkinPortable(const Matrix4x4f* palette, const void* source, const void* sourceEnd, const void* influences,
                  void* destination)
{
    using Layout = SkinLayout<Channels, CopyBytes>;
    SkinCursor at = MakeSkinCursor(source, sourceEnd, influences, destination);
    // The influence pointer advances by its own record size, not by the vertex stride. An empty
    // range, with source equal to sourceEnd, writes nothing.
    for (; at.source < at.end; at.source += Layout::kStride, at.out += Layout::kStride,
                               at.influence += InfluenceRecordBytes<Bones>())
    {
        const BoneMatrix3x4 b = BlendPortable<Bones>(palette, at.influence);
        const float x = LoadFloatAt(at.source, 0), y = LoadFloatAt(at.source, 1), z = LoadFloatAt(at.source, 2);
        float position[3];
        // The brackets fix the order of the additions to that of the SSE2 form. Regrouping them
        // could change the rounding and make the two forms differ.
        for (int r = 0; r < 3; ++r)
            position[r] = ((b.m[0][r] * x + b.m[1][r] * y) + b.m[2][r] * z) + b.m[3][r];
        std::memcpy(at.out, position, sizeof(position));
        if constexpr (Channels >= 2)
            WriteAxesProduct(b, at.source + 12, at.out + 12);
        std::memcpy(at.out + Layout::kCopy, at.source + Layout::kCopy, CopyBytes);
        if constexpr (Channels == 3)
        {
            WriteAxesProduct(b, at.source + Layout::kTangent, at.out + Layout::kTangent);
            std::memcpy(at.out + Layout::kTangent + 12, at.source + Layout::kTangent + 12, sizeof(float));
        }
    }
}

#if defined(__SSE2__)
// One register for each matrix column. The arithmetic below works lane by lane, so the fourth lane
// never reaches x, y or z.
struct BoneColumns
{
    __m128 c0, c1, c2, c3;
};

BoneColumns LoadColumns(const Matrix4x4f& m)
{
    // Unaligned loads, so the palette need not start on a 16-byte boundary.
    return {_mm_loadu_ps(m.m_Data), _mm_loadu_ps(m.m_Data + 4), _mm_loadu_ps(m.m_Data + 8),
            _mm_loadu_ps(m.m_Data + 12)};
}

BoneColumns Scaled(const BoneColumns& m, __m128 w)
{
    return {_mm_mul_ps(m.c0, w), _mm_mul_ps(m.c1, w), _mm_mul_ps(m.c2, w), _mm_mul_ps(m.c3, w)};
}

BoneColumns Sum(const BoneColumns& a, const BoneColumns& b)
{
    return {_mm_add_ps(a.c0, b.c0), _mm_add_ps(a.c1, b.c1), _mm_add_ps(a.c2, b.c2), _mm_add_ps(a.c3, b.c3)};
}

// Weighted sum in slot order, the same order as the portable form.
template <int Bones>
BoneColumns BlendSSE2(const Matrix4x4f* palette, const std::uint8_t* influence)
{
    // The single bone's matrix is used as it is; its record has no weight to read.
    if constexpr (Bones == 1)
    {
        return LoadColumns(palette[BoneIndex<1>(influence, 0)]);
    }
    else
    {
        BoneColumns b = Scaled(LoadColumns(palette[BoneIndex<Bones>(influence, 0)]),
                               _mm_set1_ps(BoneWeight<Bones>(influence, 0)));
        for (int k = 1; k < Bones; ++k)
            b = Sum(b, Scaled(LoadColumns(palette[BoneIndex<Bones>(influence, k)]),
                              _mm_set1_ps(BoneWeight<Bones>(influence, k))));
        return b;
    }
}

// Same grouping as WriteAxesProduct. The caller adds c3 for positions only.
__m128 AxesProduct(const BoneColumns& b, const std::uint8_t* in)
{
    const __m128 xy = _mm_add_ps(_mm_mul_ps(b.c0, BroadcastFloatAt(in, 0)), _mm_mul_ps(b.c1, BroadcastFloatAt(in, 1)));
    return _mm_add_ps(xy, _mm_mul_ps(b.c2, BroadcastFloatAt(in, 2)));
}

// Distance in bytes, not vertices: two bones look just one vertex ahead, the other forms a fixed
// distance. Prefetching is only a hint, so an address past the end of the stream does not fault.
template <int Bones>
constexpr int PrefetchAhead(int stride)
{
    return Bones == 1 ? 256 : Bones == 2 ? stride : 512;
}

template <int Bones, int Channels, int CopyBytes>
void SkinSSE2(const Matrix4x4f* palette, const void* source, const void* sourceEnd, const void* influences,
              void* destination)
{
    using Layout = SkinLayout<Channels, CopyBytes>;
    SkinCursor at = MakeSkinCursor(source, sourceEnd, influences, destination);
    for (; at.source < at.end; at.source += Layout::kStride, at.out += Layout::kStride,
                               at.influence += InfluenceRecordBytes<Bones>())
    {
        __builtin_prefetch(at.source + PrefetchAhead<Bones>(Layout::kStride));
        // Four-bone records are the largest, 32 bytes per vertex; the other forms issue no
        // prefetch for their influences.
        if constexpr (Bones == 4)
            __builtin_prefetch(at.influence + PrefetchAhead<Bones>(Layout::kStride));
        const BoneColumns b = BlendSSE2<Bones>(palette, at.influence);
        StoreXYZ(at.out, _mm_add_ps(AxesProduct(b, at.source), b.c3));
        if constexpr (Channels >= 2)
            StoreXYZ(at.out + 12, AxesProduct(b, at.source + 12));
        std::memcpy(at.out + Layout::kCopy, at.source + Layout::kCopy, CopyBytes);
        if constexpr (Channels == 3)
        {
            StoreXYZ(at.out + Layout::kTangent, AxesProduct(b, at.source + Layout::kTangent));
            std::memcpy(at.out + Layout::kTangent + 12, at.source + Layout::kTangent + 12, sizeof(float));
        }
    }
}
// SkinSSE2 and SkinPortable take the same template and function parameters, so the definitions
// below can use either through this name.
#define QUORVA_FASTEST_SKIN SkinSSE2
#else
#define QUORVA_FASTEST_SKIN SkinPortable
#endif
} // namespace

// Emits two functions for each list entry. In a build without SSE2 both run the portable loop.
#define QUORVA_DEFINE_SKINNING_KERNEL(name, bones, channels, copyBytes)                                        \
    void name(const Matrix4x4f* palette, const void* source, const void* sourceEnd, const void* influences,    \
              void* destination)                                                                              \
    {                                                                                                         \
        QUORVA_FASTEST_SKIN<bones, channels, copyBytes>(palette, source, sourceEnd, influences, destination);  \
    }                                                                                                         \
    void name##Portable(const Matrix4x4f* palette, const void* source, const void* sourceEnd,                 \
                        const void* influences, void* destination)                                            \
    {                                                                                                         \
        SkinPortable<bones, channels, copyBytes>(palette, source, sourceEnd, influences, destination);         \
    }
QUORVA_SKINNING_KERNELS(QUORVA_DEFINE_SKINNING_KERNEL)
#undef QUORVA_DEFINE_SKINNING_KERNEL

namespace
{
// The kernel list runs bones, then channels, then copy size.
constexpr int kSkinningKernelCount = kSkinningBoneForms * kSkinningChannelForms * kSkinningCopyForms;

// The parameter is an array of exactly the expected size: a longer kernel list does not compile,
// while a shorter one would leave null entries at the end.
constexpr SkinningKernelTable MakeSkinningKernelTable(const SkinningKernel (&kernels)[kSkinningKernelCount])
{
    SkinningKernelTable table {};
    // Turns the flat list position into three indices. Position 9 gives 9 / 6 = 1 (2 bones), (9 /
    // 2) % 3 = 1 (with normal) and 9 % 2 = 1 (16 bytes), which is Skin2BonesPosNormal16.
    for (int i = 0; i < kSkinningKernelCount; ++i)
        table[i / (kSkinningChannelForms * kSkinningCopyForms)][(i / kSkinningCopyForms) % kSkinningChannelForms]
             [i % kSkinningCopyForms] = kernels[i];
    return table;
}
} // namespace

#define QUORVA_SKINNING_KERNEL_ENTRY(name, bones, channels, copyBytes) name,
// The extern declaration in the header gives this const table external linkage; without it the
// name would be local to this source file.
const SkinningKernelTable kSkinningKernels = MakeSkinningKernelTable({QUORVA_SKINNING_KERNELS(QUORVA_SKINNING_KERNEL_ENTRY)});
#undef QUORVA_SKINNING_KERNEL_ENTRY
#define QUORVA_SKINNING_KERNEL_ENTRY(name, bones, channels, copyBytes) name##Portable,
// Filled from the same list in the same order, so equal indices in both tables name the two forms
// of one kernel.
const SkinningKernelTable kSkinningKernelsPortable =
    MakeSkinningKernelTable({QUORVA_SKINNING_KERNELS(QUORVA_SKINNING_KERNEL_ENTRY)});
#undef QUORVA_SKINNING_KERNEL_ENTRY
