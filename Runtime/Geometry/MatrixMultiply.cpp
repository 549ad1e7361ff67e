/*
 * Multiplies, copies and transposes 4x4 float matrices, singly or over arrays. The unsuffixed
 * functions pick the SSE2 or the portable form at compile time, and the batch functions apply the
 * single product, or its column step, once per index. Both forms add the terms of an element in
 * the same order, so a change to the sum in one has to be made in the other too.
 */
#include "Runtime/Geometry/MatrixMultiply.h"

#include <cassert>
#include <cstdint>
#include <cstring>

#include "Runtime/Geometry/Matrix4x4.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// The two 64-byte blocks are compared as half-open address ranges: blocks 64 bytes apart do not
// overlap, blocks 60 bytes apart do. The attribute is needed because the callers are asserts,
// which disappear when NDEBUG is defined.
[[maybe_unused]] bool Overlaps16Floats(const float* x, const float* y)
{
    // Integer addresses, because ordering pointers into different arrays with < has no specified
    // result.
    const uintptr_t xBegin = reinterpret_cast<uintptr_t>(x);
    const uintptr_t yBegin = reinterpret_cast<uintptr_t>(y);
    const uintptr_t size = 16 * sizeof(float);
    return xBegin < yBegin + size && yBegin < xBegin + size;
}

using ProductKernel = void (*)(const float*, const float*, float*);

// The kernel is a template argument, so each instantiation calls a known function that the
// compiler can inline. Pair i is finished before pair i + 1 is read, and a count of 0 touches
// nothing.
template <ProductKernel Multiply>
void MultiplyPairs(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
        Multiply(a[i].GetPtr(), b[i].GetPtr(), out[i].GetPtr());
}
} // namespace

void MultiplyMatrices4x4Portable(const float* a, const float* b, float* out)
{
    // All of a is read again for each column and bColumn for each row, so writing into either
    // input would spoil later elements.
    for (int column = 0; column < 4; ++column)
    {
        const float* bColumn = b + column * 4;
        for (int row = 0; row < 4; ++row)
        {
            // Same summation order as the vector kernel so both give identical bits.
            out[row + column * 4] = ((a[row] * bColumn[0] + a[row + 4] * bColumn[1]) + a[row + 8] * bColumn[2])
                + a[row + 12] * bColumn[3];
        }
    }
}

void CopyMatrix4x4Portable(const float* source, float* destination)
{
    std::memcpy(destination, source, 16 * sizeof(float));
}

void TransposeMatrix4x4Portable(const float* source, float* destination)
{
    // Row 0, column 3 takes source[3] to destination[12]. Copying bytes rather than doing
    // arithmetic keeps the bits of a NaN.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            std::memcpy(destination + row + column * 4, source + column + row * 4, sizeof(float));
}

void MultiplyMatrix4x4PairsPortable(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out,
                                    std::uint32_t count)
{
    MultiplyPairs<MultiplyMatrices4x4Portable>(a, b, out, count);
}

void MultiplyMatrix4x4PairsByBasePortable(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                          Matrix4x4f* out, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // The local holds the whole inner product before out[i] is written, so out[i] may be a[i]
        // or b[i]. It must not be base, which is read again on each pass.
        Matrix4x4f pair;
        MultiplyMatrices4x4Portable(a[i].GetPtr(), b[i].GetPtr(), pair.GetPtr());
        MultiplyMatrices4x4Portable(base.GetPtr(), pair.GetPtr(), out[i].GetPtr());
    }
}

#if defined(__SSE2__)
namespace
{
struct MatrixColumns
{
    __m128 c0, c1, c2, c3;
};

MatrixColumns LoadMatrixColumns(const float* m)
{
    return {_mm_loadu_ps(m), _mm_loadu_ps(m + 4), _mm_loadu_ps(m + 8), _mm_loadu_ps(m + 12)};
}

// One column of a × b: a's columns weighted by the four elements of b's column.
__m128 ProductColumn(const MatrixColumns& a, __m128 bColumn)
{
    // Each shuffle repeats one element of bColumn in all four lanes, so a.c0 is scaled by element
    // 0, a.c1 by element 1 and so on. The sum runs left to right; adding two pair sums instead
    // could round differently.
    __m128 sum = _mm_add_ps(_mm_mul_ps(a.c0, _mm_shuffle_ps(bColumn, bColumn, _MM_SHUFFLE(0, 0, 0, 0))),
                            _mm_mul_ps(a.c1, _mm_shuffle_ps(bColumn, bColumn, _MM_SHUFFLE(1, 1, 1, 1))));
    sum = _mm_add_ps(sum, _mm_mul_ps(a.c2, _mm_shuffle_ps(bColumn, bColumn, _MM_SHUFFLE(2, 2, 2, 2))));
    return _mm_add_ps(sum, _mm_mul_ps(a.c3, _mm_shuffle_ps(bColumn, bColumn, _MM_SHUFFLE(3, 3, 3, 3))));
}
} // namespace

void MultiplyMatrices4x4SSE2(const float* a, const float* b, float* out)
{
    const MatrixColumns left = LoadMatrixColumns(a);
    const MatrixColumns right = LoadMatrixColumns(b);
    const __m128 c0 = ProductColumn(left, right.c0);
    const __m128 c1 = ProductColumn(left, right.c1);
    const __m128 c2 = ProductColumn(left, right.c2);
    const __m128 c3 = ProductColumn(left, right.c3);
    _mm_storeu_ps(out, c0);
    _mm_storeu_ps(out + 4, c1);
    _mm_storeu_ps(out + 8, c2);
    _mm_storeu_ps(out + 12, c3);
}

// Integer moves, so no float operation can touch a non-number's bits.
void CopyMatrix4x4SSE2(const float* source, float* destination)
{
    // One step of an __m128i pointer is 16 bytes, so from + 1 starts at float 4, the second
    // column.
    const auto* from = reinterpret_cast<const __m128i*>(source);
    auto* to = reinterpret_cast<__m128i*>(destination);
    const __m128i c0 = _mm_loadu_si128(from);
    const __m128i c1 = _mm_loadu_si128(from + 1);
    const __m128i c2 = _mm_loadu_si128(from + 2);
    const __m128i c3 = _mm_loadu_si128(from + 3);
    _mm_storeu_si128(to, c0);
    _mm_storeu_si128(to + 1, c1);
    _mm_storeu_si128(to + 2, c2);
    _mm_storeu_si128(to + 3, c3);
}

void TransposeMatrix4x4SSE2(const float* source, float* destination)
{
    __m128 c0 = _mm_loadu_ps(source);
    __m128 c1 = _mm_loadu_ps(source + 4);
    __m128 c2 = _mm_loadu_ps(source + 8);
    __m128 c3 = _mm_loadu_ps(source + 12);
    // The macro rewrites its four arguments in place: afterwards c0 holds the first element of
    // each source column, which is row 0.
    _MM_TRANSPOSE4_PS(c0, c1, c2, c3);
    _mm_storeu_ps(destination, c0);
    _mm_storeu_ps(destination + 4, c1);
    _mm_storeu_ps(destination + 8, c2);
    _mm_storeu_ps(destination + 12, c3);
}

void MultiplyMatrix4x4PairsSSE2(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, std::uint32_t count)
{
    MultiplyPairs<MultiplyMatrices4x4SSE2>(a, b, out, count);
}

// The base stays in registers and each pair's product never goes to memory.
void MultiplyMatrix4x4PairsByBaseSSE2(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                      Matrix4x4f* out, std::uint32_t count)
{
    const MatrixColumns left = LoadMatrixColumns(base.GetPtr());
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const MatrixColumns pairLeft = LoadMatrixColumns(a[i].GetPtr());
        const MatrixColumns pairRight = LoadMatrixColumns(b[i].GetPtr());
        float* result = out[i].GetPtr();
        // The inner call yields column 0 of a[i] × b[i], the outer one multiplies it by base. The
        // grouping matters, since (base × a[i]) × b[i] may round differently.
        _mm_storeu_ps(result, ProductColumn(left, ProductColumn(pairLeft, pairRight.c0)));
        _mm_storeu_ps(result + 4, ProductColumn(left, ProductColumn(pairLeft, pairRight.c1)));
        _mm_storeu_ps(result + 8, ProductColumn(left, ProductColumn(pairLeft, pairRight.c2)));
        _mm_storeu_ps(result + 12, ProductColumn(left, ProductColumn(pairLeft, pairRight.c3)));
    }
}
#endif

void MultiplyMatrices4x4(const float* a, const float* b, float* out)
{
    // The SSE2 kernel loads both inputs before its first store and the portable one does not, so
    // the stricter rule is checked in either build.
    assert(!Overlaps16Floats(out, a) && !Overlaps16Floats(out, b));
#if defined(__SSE2__)
    MultiplyMatrices4x4SSE2(a, b, out);
#else
    MultiplyMatrices4x4Portable(a, b, out);
#endif
}

void CopyMatrix4x4(const float* source, float* destination)
{
#if defined(__SSE2__)
    CopyMatrix4x4SSE2(source, destination);
#else
    CopyMatrix4x4Portable(source, destination);
#endif
}

void TransposeMatrix4x4(const float* source, float* destination)
{
    assert(!Overlaps16Floats(source, destination));
#if defined(__SSE2__)
    TransposeMatrix4x4SSE2(source, destination);
#else
    TransposeMatrix4x4Portable(source, destination);
#endif
}

void MultiplyMatrix4x4Pairs(const Matrix4x4f* a, const Matrix4x4f* b, Matrix4x4f* out, std::uint32_t count)
{
#if defined(__SSE2__)
    MultiplyMatrix4x4PairsSSE2(a, b, out, count);
#else
    MultiplyMatrix4x4PairsPortable(a, b, out, count);
#endif
}

void MultiplyMatrix4x4PairsByBase(const Matrix4x4f& base, const Matrix4x4f* a, const Matrix4x4f* b,
                                  Matrix4x4f* out, std::uint32_t count)
{
#if defined(__SSE2__)
    MultiplyMatrix4x4PairsByBaseSSE2(base, a, b, out, count);
#else
    MultiplyMatrix4x4PairsByBasePortable(base, a, b, out, count);
#endif
}
