#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Element access shared by the vertex kernels, whose streams are only 4-byte
// aligned and interleave floats with bytes of other types.

inline float LoadFloatAt(const std::uint8_t* p, int index)
{
    float value;
    std::memcpy(&value, p + index * sizeof(float), sizeof(value));
    return value;
}

#if defined(__SSE2__)
inline __m128 BroadcastFloatAt(const std::uint8_t* p, int index)
{
    return _mm_set1_ps(LoadFloatAt(p, index));
}

// Lanes 0-2 to memory; lane 3 (the unused fourth matrix row) is never stored,
// so nothing past a vector is written.
inline void StoreXYZ(std::uint8_t* out, __m128 v)
{
    _mm_storel_pi(reinterpret_cast<__m64*>(out), v);
    _mm_store_ss(reinterpret_cast<float*>(out + 2 * sizeof(float)), _mm_movehl_ps(v, v));
}
#endif
