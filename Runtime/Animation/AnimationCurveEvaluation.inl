// Sampling and the evaluation caches of AnimationCurveTpl; included once by
// AnimationCurve.cpp, which instantiates the curve for its value types.

#include <limits>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationCurveUtility.h"
#include "Runtime/Animation/KeyframeArray.h"

namespace
{
constexpr float kCurveInfinity = std::numeric_limits<float>::infinity();
// A clamp cache before the first key serves this many seconds of earlier
// times, so holding the pose before a curve starts costs no search.
constexpr float kCurveClampCacheLeadTime = 1000.0f;
// Segments shorter than this are cached as if this long.
constexpr float kCurveMinimumSegmentLength = 1e-4f;
} // namespace

template <class T> void AnimationCurveTpl<T>::InvalidateCache()
{
    m_Cache.Invalidate();
    m_ClampCache.Invalidate();
}

template <class T>
void AnimationCurveTpl<T>::SetConstantCache(Cache& cache, float start, float end, const T& value)
{
    cache.time = start;
    cache.timeEnd = end;
    cache.coeff[0] = cache.coeff[1] = cache.coeff[2] = CurveValueTraits<T>::Zero();
    cache.coeff[3] = value;
}

template <class T> void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float t, int& lhs, int& rhs) const
{
    FindSegmentFromHint(m_Curve.data(), GetKeyCount(), t, cache.index, lhs, rhs);
}

namespace
{
// Fills cache with the cubic of the segment from left (key index) to right.
// Kept inline so that a cache miss evaluates its new cubic from registers.
template <class T, class Cache>
[[gnu::always_inline]] inline void FillSegmentCache(Cache& cache, const KeyframeTpl<T>& left, const KeyframeTpl<T>& right,
                                                    int index, float timeOffset)
{
    using Traits = CurveValueTraits<T>;
    T* coeff = cache.coeff;
    cache.index = index;
    cache.time = left.time + timeOffset;
    cache.timeEnd = right.time + timeOffset;
    float dx = right.time - left.time;
    if (dx < kCurveMinimumSegmentLength)
        dx = kCurveMinimumSegmentLength;
    const float inverseSquare = 1.0f / (dx * dx);
    // Whole values at once (the same operations on every component, so
    // vectors and rotations vectorise); stepped components are rare and
    // patched afterwards.
    const T dy = right.value - left.value;
    const T& m1 = left.outSlope;
    const T& m2 = right.inSlope;
    coeff[0] = ((m1 * dx + m2 * dx - dy - dy) * inverseSquare) / dx;
    coeff[1] = (dy * 3.0f - m1 * 2.0f * dx - m2 * dx) * inverseSquare;
    coeff[2] = m1;
    coeff[3] = left.value;
    if (!IsAnyComponentStepped(left, right))
        return;
    for (int i = 0; i < Traits::kComponents; ++i)
    {
        if (kStepsAsWhole<T> || IsSteppedComponent(left, right, i))
        {
            Traits::Set(coeff[0], i, 0.0f);
            Traits::Set(coeff[1], i, 0.0f);
            Traits::Set(coeff[2], i, 0.0f);
        }
    }
}
} // namespace

template <class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const
{
    FillSegmentCache(cache, m_Curve[lhs], m_Curve[rhs], lhs, timeOffset);
}

template <class T> T AnimationCurveTpl<T>::Evaluate(float t)
{
    if (m_Cache.Contains(t))
        return m_Cache.EvaluateCubic(t);

    const int n = GetKeyCount();
    if (n == 0)
        return CurveValueTraits<T>::Zero();
    if (n == 1)
        return m_Curve[0].value;

    const float first = m_Curve[0].time;
    const float last = m_Curve[n - 1].time;
    if (t >= last && m_PostInfinity == kInternalClamp)
    {
        SetConstantCache(m_Cache, last, kCurveInfinity, m_Curve[n - 1].value);
        return m_Cache.EvaluateCubic(t);
    }
    if (t < first && m_PreInfinity == kInternalClamp)
    {
        SetConstantCache(m_Cache, t - kCurveClampCacheLeadTime, first, m_Curve[0].value);
        return m_Cache.EvaluateCubic(t);
    }

    int lhs = 0;
    int rhs = 0;
    if (t >= last || t < first)
    {
        const int code = t < first ? m_PreInfinity : m_PostInfinity;
        if (code != kInternalRepeat)
            return EvaluateWithoutCache(t);
        // The segment's times shifted into the repetition t lies in.
        const float wrapped = first + RepeatFloat(t - first, last - first);
        FindIndexForSampling(m_Cache, wrapped, lhs, rhs);
        CalculateCacheData(m_Cache, lhs, rhs, t - wrapped);
        return m_Cache.EvaluateCubic(t);
    }

    FindIndexForSampling(m_Cache, t, lhs, rhs);
    CalculateCacheData(m_Cache, lhs, rhs, 0.0f);
    return m_Cache.EvaluateCubic(t);
}

// The segment search comes first: sampling times mostly move on to the next
// segment, and the keys the search reads are the ones the cache is built
// from. On sorted keys, a time before the first key leaves it at key 0 with t
// below that key, and a time after the last at the last key with t above it,
// so the ends need no reads of their own.
template <class T> T AnimationCurveTpl<T>::EvaluateClampOnMiss(float t)
{
    const int n = GetKeyCount();
    if (n == 0)
        return CurveValueTraits<T>::Zero();
    // The ends are tested before any search: a key time between them that
    // is not a number must not take a time outside them into a segment.
    const Keyframe& first = m_Curve[0];
    const Keyframe& last = m_Curve[n - 1];
    if (t > last.time)
        SetConstantCache(m_ClampCache, last.time, kCurveInfinity, last.value);
    else if (t < first.time)
        SetConstantCache(m_ClampCache, t - kCurveClampCacheLeadTime, first.time, first.value);
    else
    {
        int lhs = 0;
        int rhs = 0;
        FindSegmentFromHint(m_Curve.data(), n, t, m_ClampCache.index, lhs, rhs);
        FillSegmentCache(m_ClampCache, m_Curve[lhs], m_Curve[rhs], lhs, 0.0f);
    }
    return m_ClampCache.EvaluateCubic(t);
}

template <class T> float AnimationCurveTpl<T>::WrapTime(float t) const
{
    const int n = GetKeyCount();
    if (n == 0)
        return t;
    const float first = m_Curve[0].time;
    const float last = m_Curve[n - 1].time;
    int code;
    if (t < first)
        code = m_PreInfinity;
    else if (t > last)
        code = m_PostInfinity;
    else
        return t;

    if (code == kInternalClamp)
        return t < first ? first : last;
    if (code == kInternalPingPong)
        return first + PingPong(t - first, last - first);
    return first + RepeatFloat(t - first, last - first);
}

template <class T> T AnimationCurveTpl<T>::EvaluateWithoutCache(float t) const
{
    using Traits = CurveValueTraits<T>;
    const int n = GetKeyCount();
    if (n == 0)
        return Traits::Zero();

    const float wrapped = WrapTime(t);
    int lhs = 0;
    int rhs = 0;
    FindIndexForSampling(m_Cache, wrapped, lhs, rhs);
    const Keyframe& left = m_Curve[lhs];
    const Keyframe& right = m_Curve[rhs];

    const float dx = right.time - left.time;
    float u = 0.0f;
    T m0 = Traits::Zero();
    T m1 = Traits::Zero();
    if (dx != 0.0f)
    {
        u = (wrapped - left.time) / dx;
        m0 = left.outSlope * dx;
        m1 = right.inSlope * dx;
    }
    if (kStepsAsWhole<T> && IsAnyComponentStepped(left, right))
        return left.value;
    T value = HermiteInterpolate(u, left.value, m0, m1, right.value);
    for (int i = 0; i < Traits::kComponents; ++i)
    {
        if (IsSteppedComponent(left, right, i))
            Traits::Set(value, i, Traits::Get(left.value, i));
    }
    return value;
}

template <class T> std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.empty())
        return {kCurveInfinity, -kCurveInfinity};
    return {m_Curve[0].time, m_Curve.back().time};
}
