#pragma once

#include <cmath>

#include "Runtime/Animation/Keyframe.h"

// Single-precision helpers shared by the curves, the animation states and the
// clips. Curve and clip times are floats, and the wrap results must match
// whatever else samples the same clip, so nothing here widens to double.

// t folded into [0, length). A zero length (a curve or clip whose keys all sit
// at one time) gives 0 rather than the NaN the division would.
inline float RepeatFloat(float t, float length)
{
    if (length == 0.0f)
        return 0.0f;
    return t - std::floor(t / length) * length;
}

// t bounced back and forth over [0, length]; 0 for a zero length.
inline float PingPong(float t, float length)
{
    if (length == 0.0f)
        return 0.0f;
    const float folded = RepeatFloat(t, length * 2.0f);
    return length - std::fabs(folded - length);
}

// The cubic Hermite segment from p0 to p1 with tangents m0 and m1 (already
// scaled by the segment's length) at u in [0, 1], and its derivative in u.
template <class T> T HermiteInterpolate(float u, const T& p0, const T& m0, const T& m1, const T& p1)
{
    const float u2 = u * u;
    const float u3 = u2 * u;
    return p0 * (2.0f * u3 - 3.0f * u2 + 1.0f) + m0 * (u3 - 2.0f * u2 + u) + m1 * (u3 - u2) +
           p1 * (-2.0f * u3 + 3.0f * u2);
}

template <class T> T HermiteDerivative(float u, const T& p0, const T& m0, const T& m1, const T& p1)
{
    const float u2 = u * u;
    return p0 * (6.0f * u2 - 6.0f * u) + m0 * (3.0f * u2 - 4.0f * u + 1.0f) + m1 * (3.0f * u2 - 2.0f * u) +
           p1 * (-6.0f * u2 + 6.0f * u);
}

// a / b, or zero when b is too small to divide by safely.
template <class T> T SafeDivide(const T& a, float b)
{
    return std::fabs(b) > 1e-5f ? a / b : CurveValueTraits<T>::Zero();
}

inline float Rad2Deg(float radians)
{
    return radians * 0.5f / 3.14159265358979323846f * 360.0f;
}

// floor(x + 0.5) without a call into the maths library; frame numbers of key
// times are rounded this way so that a crop agrees with the frames a tool
// showed when it cut the clip.
inline int RoundToInt(float x)
{
    const float v = x + 0.5f;
    return v >= 0.0f ? static_cast<int>(v) : static_cast<int>(v - 0.99999994f);
}

// Whether a slope marks its segment as stepped: exactly +infinity only.
inline bool IsSteppedSlope(float slope)
{
    return slope == INFINITY;
}

// The segment between two keys holds its left value in component i.
template <class T> bool IsSteppedComponent(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, int i)
{
    return IsSteppedSlope(CurveValueTraits<T>::Get(lhs.outSlope, i)) ||
           IsSteppedSlope(CurveValueTraits<T>::Get(rhs.inSlope, i));
}

template <class T> bool IsAnyComponentStepped(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs)
{
    for (int i = 0; i < CurveValueTraits<T>::kComponents; ++i)
    {
        if (IsSteppedComponent(lhs, rhs, i))
            return true;
    }
    return false;
}

// Quaternions step as a whole, so a rotation never holds some components while
// the others move; floats and 3-vectors step one component at a time.
template <class T> constexpr bool kStepsAsWhole = false;
template <> inline constexpr bool kStepsAsWhole<Quaternionf> = true;
