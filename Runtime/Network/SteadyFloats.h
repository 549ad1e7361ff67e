#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Whether a float lies less than maxDelta from the float at the same place of
// `previous` (native order, any alignment): the delta packer's rule for an
// unchanged value, |value - previous| < maxDelta, so a value that is not a
// number never counts as steady and a zero of the other sign does. The
// vector forms compute each lane as the scalar rule does.

inline bool IsFloatWithin(float value, const std::uint8_t* previous, float maxDelta)
{
    float last;
    std::memcpy(&last, previous, sizeof last);
    return std::fabs(value - last) < maxDelta;
}

// The floats of a vector that are not steady by the same rule: bit i set for
// the vector's float i.
inline unsigned UnsteadyFloatsPortable(const Vector3f& value, const std::uint8_t* previous, float maxDelta)
{
    return unsigned(!IsFloatWithin(value.x, previous, maxDelta)) |
           unsigned(!IsFloatWithin(value.y, previous + 4, maxDelta)) << 1 |
           unsigned(!IsFloatWithin(value.z, previous + 8, maxDelta)) << 2;
}

inline unsigned UnsteadyFloatsPortable(const Quaternionf& value, const std::uint8_t* previous, float maxDelta)
{
    return unsigned(!IsFloatWithin(value.x, previous, maxDelta)) |
           unsigned(!IsFloatWithin(value.y, previous + 4, maxDelta)) << 1 |
           unsigned(!IsFloatWithin(value.z, previous + 8, maxDelta)) << 2 |
           unsigned(!IsFloatWithin(value.w, previous + 12, maxDelta)) << 3;
}

#if defined(__SSE2__)
// Three floats from any address, the fourth lane zero.
inline __m128 LoadThreeFloats(const void* p)
{
    float z;
    std::memcpy(&z, static_cast<const std::uint8_t*>(p) + 8, sizeof z);
    return _mm_movelh_ps(_mm_loadl_pi(_mm_setzero_ps(), static_cast<const __m64*>(p)), _mm_set_ss(z));
}

// All ones in each lane where `value - last` is below the lane's maxDelta,
// the sign cleared as fabs does.
inline __m128 WithinLanes(__m128 value, __m128 last, __m128 maxDelta)
{
    const __m128 distance = _mm_and_ps(_mm_sub_ps(value, last), _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff)));
    return _mm_cmplt_ps(distance, maxDelta);
}

// The lanes of `value - last` below maxDelta, as bits.
inline int LanesWithin(__m128 value, __m128 last, float maxDelta)
{
    return _mm_movemask_ps(WithinLanes(value, last, _mm_set1_ps(maxDelta)));
}

// Each lane of `last` where it is within, else the lane of `value`.
inline __m128 KeptLanes(__m128 within, __m128 last, __m128 value)
{
    return _mm_or_ps(_mm_and_ps(within, last), _mm_andnot_ps(within, value));
}

// The three vectors in one pass with no early exit: each vector's unused
// fourth lane is zero on both sides, so it passes whatever its delta (1 here,
// which also lets the compiler compare against the constant in memory).
inline bool IsSteadySSE2(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale,
                         const std::uint8_t* previous, float positionDelta, float rotationDelta)
{
    const __m128 vectorDelta = _mm_setr_ps(positionDelta, positionDelta, positionDelta, 1.0f);
    const __m128 positionLanes = WithinLanes(LoadThreeFloats(&position), LoadThreeFloats(previous), vectorDelta);
    const __m128 rotationLanes = WithinLanes(_mm_loadu_ps(&rotation.x),
                                             _mm_loadu_ps(reinterpret_cast<const float*>(previous + 12)),
                                             _mm_set1_ps(rotationDelta));
    const __m128 scaleLanes = WithinLanes(LoadThreeFloats(&scale), LoadThreeFloats(previous + 28), vectorDelta);
    return _mm_movemask_ps(_mm_and_ps(_mm_and_ps(positionLanes, rotationLanes), scaleLanes)) == 15;
}
#endif

inline bool IsSteadyPortable(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale,
                             const std::uint8_t* previous, float positionDelta, float rotationDelta)
{
    return (UnsteadyFloatsPortable(position, previous, positionDelta) |
            UnsteadyFloatsPortable(rotation, previous + 12, rotationDelta) |
            UnsteadyFloatsPortable(scale, previous + 28, positionDelta)) == 0;
}

// A position, rotation and scale against the 40 bytes last packed for them,
// in that order (the scale takes the position's delta): steady only when
// every float is.
inline bool IsSteady(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale,
                     const std::uint8_t* previous, float positionDelta, float rotationDelta)
{
#if defined(__SSE2__)
    return IsSteadySSE2(position, rotation, scale, previous, positionDelta, rotationDelta);
#else
    return IsSteadyPortable(position, rotation, scale, previous, positionDelta, rotationDelta);
#endif
}

#if defined(__SSE2__)
inline unsigned UnsteadyFloatsSSE2(const Vector3f& value, const std::uint8_t* previous, float maxDelta)
{
    return unsigned(~LanesWithin(LoadThreeFloats(&value), LoadThreeFloats(previous), maxDelta)) & 7;
}

inline unsigned UnsteadyFloatsSSE2(const Quaternionf& value, const std::uint8_t* previous, float maxDelta)
{
    return unsigned(~LanesWithin(_mm_loadu_ps(&value.x), _mm_loadu_ps(reinterpret_cast<const float*>(previous)),
                                 maxDelta)) &
           15;
}
#endif

template <typename Vector>
inline unsigned UnsteadyFloats(const Vector& value, const std::uint8_t* previous, float maxDelta)
{
#if defined(__SSE2__)
    return UnsteadyFloatsSSE2(value, previous, maxDelta);
#else
    return UnsteadyFloatsPortable(value, previous, maxDelta);
#endif
}

// Replaces the floats of `kept` (the previous run) that the floats of
// `values` are not steady against, each with its own maximum delta, and
// leaves the steady ones: bit i of the result is set where float i was
// replaced (at most 32 floats).
template <std::size_t N>
inline unsigned TakeUnsteadyFloats(const float (&values)[N], float (&kept)[N], const float (&maxDeltas)[N])
{
    static_assert(N <= 32);
    unsigned taken = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= N; i += 4) {
        const __m128 value = _mm_loadu_ps(values + i);
        const __m128 last = _mm_loadu_ps(kept + i);
        const __m128 within = WithinLanes(value, last, _mm_loadu_ps(maxDeltas + i));
        _mm_storeu_ps(kept + i, KeptLanes(within, last, value));
        taken |= (~unsigned(_mm_movemask_ps(within)) & 15u) << i;
    }
#endif
    for (; i < N; ++i) {
        if (!(std::fabs(values[i] - kept[i]) < maxDeltas[i])) {
            kept[i] = values[i];
            taken |= 1u << i;
        }
    }
    return taken;
}

#if defined(__SSE2__)
// The three low lanes, to any address.
inline void StoreThreeFloats(void* p, __m128 value)
{
    _mm_storel_pi(static_cast<__m64*>(p), value);
    _mm_store_ss(reinterpret_cast<float*>(static_cast<std::uint8_t*>(p) + 8), _mm_movehl_ps(value, value));
}
#endif

// A transform's ten floats (position, rotation, scale) as one run.
inline void CopyTransformFloats(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale,
                                float (&values)[10])
{
    std::memcpy(values, &position, 3 * sizeof(float));
    std::memcpy(values + 3, &rotation, 4 * sizeof(float));
    std::memcpy(values + 7, &scale, 3 * sizeof(float));
}

// TakeUnsteadyFloats over a transform's ten floats (position, rotation,
// scale) as its vectors hold them, against `state`, the 40 bytes last packed
// for them (any alignment), which are replaced by the new state; the scale
// takes the position's delta, as in IsSteady. `values` gets the ten current
// floats. Each vector is compared where it lies: a four-wide load across an
// array its pieces were just copied into would wait for those stores to
// reach the cache.
inline unsigned TakeUnsteadyTransformFloats(const Vector3f& position, const Quaternionf& rotation,
                                            const Vector3f& scale, std::uint8_t* state, float positionDelta,
                                            float rotationDelta, float (&values)[10])
{
#if defined(__SSE2__)
    const __m128 p = LoadThreeFloats(&position);
    const __m128 r = _mm_loadu_ps(&rotation.x);
    const __m128 s = LoadThreeFloats(&scale);
    const __m128 lastP = LoadThreeFloats(state);
    const __m128 lastR = _mm_loadu_ps(reinterpret_cast<const float*>(state + 12));
    const __m128 lastS = LoadThreeFloats(state + 28);
    const __m128 vectorDelta = _mm_setr_ps(positionDelta, positionDelta, positionDelta, 1.0f);
    const __m128 withinP = WithinLanes(p, lastP, vectorDelta);
    const __m128 withinR = WithinLanes(r, lastR, _mm_set1_ps(rotationDelta));
    const __m128 withinS = WithinLanes(s, lastS, vectorDelta);
    StoreThreeFloats(values, p);
    _mm_storeu_ps(values + 3, r);
    StoreThreeFloats(values + 7, s);
    StoreThreeFloats(state, KeptLanes(withinP, lastP, p));
    _mm_storeu_ps(reinterpret_cast<float*>(state + 12), KeptLanes(withinR, lastR, r));
    StoreThreeFloats(state + 28, KeptLanes(withinS, lastS, s));
    return (~unsigned(_mm_movemask_ps(withinP)) & 7u) | (~unsigned(_mm_movemask_ps(withinR)) & 15u) << 3 |
           (~unsigned(_mm_movemask_ps(withinS)) & 7u) << 7;
#else
    CopyTransformFloats(position, rotation, scale, values);
    const float maxDeltas[10] = {positionDelta, positionDelta, positionDelta, rotationDelta, rotationDelta,
                                 rotationDelta, rotationDelta, positionDelta, positionDelta, positionDelta};
    float kept[10];
    std::memcpy(kept, state, sizeof kept);
    const unsigned taken = TakeUnsteadyFloats(values, kept, maxDeltas);
    std::memcpy(state, kept, sizeof kept);
    return taken;
#endif
}
