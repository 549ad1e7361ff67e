/*
 * Runs the vertex transform loops and publishes them in two tables indexed by channel row and
 * copy-size column. A cursor walks the source by stride while a separate output pointer advances
 * by the bytes written, which packs the records. Each record is laid out as position, normal, copy
 * block, tangent, with the parts a kernel lacks left out at compile time. The SSE2 loop and the
 * portable loop add in the same order, so a change to the arithmetic of one has to be made in the
 * other too.
 */
#include "Runtime/Geometry/VertexTransformKernels.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/VectorKernelLoads.h"

namespace
{
constexpr int kPositionBytes = 12;
constexpr int kNormalBytes = 12;
constexpr int kTangentBytes = 16;
constexpr int kTransformPrefetchAhead = 512;

// Read positions for one pass over the stream. The three source pointers advance together by the
// stride, while end stays fixed; out holds just the start of the output, since the loops advance
// their own copy of it.
struct VertexCursor
{
    const std::uint8_t* position;
    const std::uint8_t* end;
    const std::uint8_t* copy;
    const std::uint8_t* tangent;
    std::uint8_t* out;
};

VertexCursor MakeVertexCursor(const void* source, const void* sourceEnd, const void* copySource, void* destination,
                        const void* tangentSource)
{
    // The braces fill the fields in declaration order, so the tangent goes before the destination
    // here although the parameters come the other way round.
    return {static_cast<const std::uint8_t*>(source), static_cast<const std::uint8_t*>(sourceEnd),
            static_cast<const std::uint8_t*>(copySource), static_cast<const std::uint8_t*>(tangentSource),
            static_cast<std::uint8_t*>(destination)};
}

// Copy block and tangent w travel as bytes, never through float arithmetic.
template <int CopyBytes>
std::uint8_t* CopyUntransformed(std::uint8_t* out, const VertexCursor& in)
{
    // With CopyBytes 0 the block is dropped at compile time and out comes back unchanged, so a
    // tangent follows the normal directly.
    if constexpr (CopyBytes > 0)
    {
        std::memcpy(out, in.copy, CopyBytes);
        out += CopyBytes;
    }
    return out;
}

// Works one float at a time through memcpy, because the streams need not be aligned for wider
// access. With Channels 3 and CopyBytes 8 a record has the position at byte 0, the normal at 12,
// the copy block at 24 and the tangent at 32, 48 bytes in all.
template <int Channels, int CopyBytes>
void TransformPortable(const void* source, const void* sourceEnd, const void* copySource, const Matrix4x4f* matrix,
                       void* destination, unsigned stride, const void* tangentSource)
{
    const float* m = matrix->m_Data;
    VertexCursor in = MakeVertexCursor(source, sourceEnd, copySource, destination, tangentSource);
    std::uint8_t* out = in.out;
    // The position pointer alone decides the end: stride 24 and three vertices give an end at byte
    // 72 and reads at 0, 24 and 48. An empty range writes nothing, and a stride of 0 on a
    // non-empty range would never finish.
    for (; in.position < in.end; in.position += stride, in.copy += stride, in.tangent += stride)
    {
        const float x = LoadFloatAt(in.position, 0), y = LoadFloatAt(in.position, 1), z = LoadFloatAt(in.position, 2);
        float result[3];
        // The matrix is stored by columns, so row r takes elements r, 4 + r, 8 + r and the
        // translation at 12 + r. Scale 2 with translation (10, 0, 0) takes (1, 2, 3) to (12, 4,
        // 6). Keep the brackets: float addition rounds differently when regrouped.
        for (int r = 0; r < 3; ++r)
            result[r] = ((m[12 + r] + m[r] * x) + m[4 + r] * y) + m[8 + r] * z;
        std::memcpy(out, result, kPositionBytes);
        out += kPositionBytes;
        if constexpr (Channels >= 2)
        {
            const float nx = LoadFloatAt(in.position, 3), ny = LoadFloatAt(in.position, 4), nz = LoadFloatAt(in.position, 5);
            // Element 12 + r is left out because a direction must not shift with the translation.
            for (int r = 0; r < 3; ++r)
                result[r] = (m[r] * nx + m[4 + r] * ny) + m[8 + r] * nz;
            std::memcpy(out, result, kNormalBytes);
            out += kNormalBytes;
        }
        out = CopyUntransformed<CopyBytes>(out, in);
        if constexpr (Channels == 3)
        {
            const float tx = LoadFloatAt(in.tangent, 0), ty = LoadFloatAt(in.tangent, 1), tz = LoadFloatAt(in.tangent, 2);
            for (int r = 0; r < 3; ++r)
                result[r] = (m[r] * tx + m[4 + r] * ty) + m[8 + r] * tz;
            std::memcpy(out, result, 3 * sizeof(float));
            // The w float is moved as raw bytes, so its bit pattern arrives unchanged.
            std::memcpy(out + 3 * sizeof(float), in.tangent + 3 * sizeof(float), sizeof(float));
            out += kTangentBytes;
        }
    }
}

#if defined(__SSE2__)
// Computes x, y and z of a vector at once, one matrix column per register, with the same record
// layout as the portable loop.
template <int Channels, int CopyBytes>
void TransformSSE2(const void* source, const void* sourceEnd, const void* copySource, const Matrix4x4f* matrix,
                   void* destination, unsigned stride, const void* tangentSource)
{
    // Unaligned loads, so the matrix needs no 16-byte alignment. Lane r of each register is row r;
    // lane 3 is computed along but not stored.
    const __m128 c0 = _mm_loadu_ps(matrix->m_Data);
    const __m128 c1 = _mm_loadu_ps(matrix->m_Data + 4);
    const __m128 c2 = _mm_loadu_ps(matrix->m_Data + 8);
    const __m128 c3 = _mm_loadu_ps(matrix->m_Data + 12);
    VertexCursor in = MakeVertexCursor(source, sourceEnd, copySource, destination, tangentSource);
    std::uint8_t* out = in.out;
    for (; in.position < in.end; in.position += stride, in.copy += stride, in.tangent += stride)
    {
        // Near the end this address lies past the stream, which is harmless because a prefetch is
        // a hint and does not fault.
        __builtin_prefetch(in.position + kTransformPrefetchAhead);
        // Starts from the translation column and adds x, y, z in turn, matching the portable sum
        // bit for bit.
        __m128 p = _mm_add_ps(c3, _mm_mul_ps(c0, BroadcastFloatAt(in.position, 0)));
        p = _mm_add_ps(p, _mm_mul_ps(c1, BroadcastFloatAt(in.position, 1)));
        p = _mm_add_ps(p, _mm_mul_ps(c2, BroadcastFloatAt(in.position, 2)));
        StoreXYZ(out, p);
        out += kPositionBytes;
        if constexpr (Channels >= 2)
        {
            __m128 n = _mm_add_ps(_mm_mul_ps(c0, BroadcastFloatAt(in.position, 3)), _mm_mul_ps(c1, BroadcastFloatAt(in.position, 4)));
            n = _mm_add_ps(n, _mm_mul_ps(c2, BroadcastFloatAt(in.position, 5)));
            StoreXYZ(out, n);
            out += kNormalBytes;
        }
        out = CopyUntransformed<CopyBytes>(out, in);
        if constexpr (Channels == 3)
        {
            // The tangent has its own pointer, so it may sit anywhere in the vertex, unlike the
            // normal, which is read at floats 3 to 5 behind the position.
            __m128 t = _mm_add_ps(_mm_mul_ps(c0, BroadcastFloatAt(in.tangent, 0)), _mm_mul_ps(c1, BroadcastFloatAt(in.tangent, 1)));
            t = _mm_add_ps(t, _mm_mul_ps(c2, BroadcastFloatAt(in.tangent, 2)));
            StoreXYZ(out, t);
            std::memcpy(out + 3 * sizeof(float), in.tangent + 3 * sizeof(float), sizeof(float));
            out += kTangentBytes;
        }
    }
}
#define QUORVA_FASTEST_TRANSFORM TransformSSE2
#else
#define QUORVA_FASTEST_TRANSFORM TransformPortable
#endif
} // namespace

// Channel count and copy size become template arguments, so each kernel gets its own loop without
// run-time tests for them.
#define QUORVA_DEFINE_TRANSFORM_KERNEL(name, channels, copyBytes)                                              \
    void name(const void* source, const void* sourceEnd, const void* copySource, const Matrix4x4f* matrix,    \
              void* destination, unsigned stride, const void* tangentSource)                                  \
    {                                                                                                         \
        QUORVA_FASTEST_TRANSFORM<channels, copyBytes>(source, sourceEnd, copySource, matrix, destination,      \
                                                      stride, tangentSource);                                 \
    }                                                                                                         \
    void name##Portable(const void* source, const void* sourceEnd, const void* copySource,                   \
                        const Matrix4x4f* matrix, void* destination, unsigned stride, const void* tangentSource)  \
    {                                                                                                         \
        TransformPortable<channels, copyBytes>(source, sourceEnd, copySource, matrix, destination, stride,     \
                                               tangentSource);                                                \
    }
QUORVA_TRANSFORM_VERTEX_KERNELS(QUORVA_DEFINE_TRANSFORM_KERNEL)
#undef QUORVA_DEFINE_TRANSFORM_KERNEL

#define QUORVA_TRANSFORM_KERNEL_ENTRY(name, channels, copyBytes) name,
const TransformVerticesKernel kTransformVerticesKernels[kTransformKernelRows][kTransformKernelColumns] = {
    QUORVA_TRANSFORM_VERTEX_KERNELS(QUORVA_TRANSFORM_KERNEL_ENTRY)};
#undef QUORVA_TRANSFORM_KERNEL_ENTRY
#define QUORVA_TRANSFORM_KERNEL_ENTRY(name, channels, copyBytes) name##Portable,
// The flat list fills the table row by row, so list order is the index: [1][2] is entry 8 counted
// from 0, TransformPosNormal8. Reordering the list would make lookups return the wrong kernel.
const TransformVerticesKernel kTransformVerticesKernelsPortable[kTransformKernelRows][kTransformKernelColumns] = {
    QUORVA_TRANSFORM_VERTEX_KERNELS(QUORVA_TRANSFORM_KERNEL_ENTRY)};
#undef QUORVA_TRANSFORM_KERNEL_ENTRY
