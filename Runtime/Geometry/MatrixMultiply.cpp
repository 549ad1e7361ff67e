#include "Runtime/Geometry/MatrixMultiply.h"

#include <cassert>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
[[maybe_unused]] bool Overlaps16Floats(const float* x, const float* y)
{
    const uintptr_t xBegin = reinterpret_cast<uintptr_t>(x);
    const uintptr_t yBegin = reinterpret_cast<uintptr_t>(y);
    const uintptr_t size = 16 * sizeof(float);
    return xBegin < yBegin + size && yBegin < xBegin + size;
}
}

void MultiplyMatrices4x4Portable(const float* a, const float* b, float* out)
{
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

#if defined(__SSE2__)
void MultiplyMatrices4x4SSE2(const float* a, const float* b, float* out)
{
    const __m128 a0 = _mm_loadu_ps(a);
    const __m128 a1 = _mm_loadu_ps(a + 4);
    const __m128 a2 = _mm_loadu_ps(a + 8);
    const __m128 a3 = _mm_loadu_ps(a + 12);
    for (int column = 0; column < 4; ++column)
    {
        const float* bColumn = b + column * 4;
        __m128 sum = _mm_add_ps(_mm_mul_ps(a0, _mm_set1_ps(bColumn[0])), _mm_mul_ps(a1, _mm_set1_ps(bColumn[1])));
        sum = _mm_add_ps(sum, _mm_mul_ps(a2, _mm_set1_ps(bColumn[2])));
        sum = _mm_add_ps(sum, _mm_mul_ps(a3, _mm_set1_ps(bColumn[3])));
        _mm_storeu_ps(out + column * 4, sum);
    }
}
#endif

void MultiplyMatrices4x4(const float* a, const float* b, float* out)
{
    assert(!Overlaps16Floats(out, a) && !Overlaps16Floats(out, b));
#if defined(__SSE2__)
    MultiplyMatrices4x4SSE2(a, b, out);
#else
    MultiplyMatrices4x4Portable(a, b, out);
#endif
}
