#pragma once

#include <cmath>

#include "Runtime/Geometry/Vector3.h"

struct Quaternionf
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternionf() = default;
    constexpr Quaternionf(float inX, float inY, float inZ, float inW) : x(inX), y(inY), z(inZ), w(inW) {}

    friend constexpr bool operator==(const Quaternionf&, const Quaternionf&) = default;

    static const Quaternionf identity;
};

inline constexpr Quaternionf Quaternionf::identity {0.0f, 0.0f, 0.0f, 1.0f};

constexpr Quaternionf operator+(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}
constexpr Quaternionf operator-(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}
constexpr Quaternionf operator-(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, -q.w); }
constexpr Quaternionf operator*(const Quaternionf& q, float s) { return Quaternionf(q.x * s, q.y * s, q.z * s, q.w * s); }
constexpr Quaternionf operator*(float s, const Quaternionf& q) { return q * s; }
constexpr Quaternionf operator/(const Quaternionf& q, float s) { return Quaternionf(q.x / s, q.y / s, q.z / s, q.w / s); }

// Hamilton product: b is applied first, then a.
constexpr Quaternionf operator*(const Quaternionf& a, const Quaternionf& b)
{
    return Quaternionf(a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
                       a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                       a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
                       a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z);
}

constexpr float Dot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
constexpr Quaternionf Conjugate(const Quaternionf& q) { return Quaternionf(-q.x, -q.y, -q.z, q.w); }
// v turned by the unit quaternion q (q v q*).
constexpr Vector3f RotateVector(const Quaternionf& q, const Vector3f& v)
{
    const Quaternionf turned = q * Quaternionf(v.x, v.y, v.z, 0.0f) * Conjugate(q);
    return Vector3f(turned.x, turned.y, turned.z);
}
inline float Magnitude(const Quaternionf& q) { return std::sqrt(Dot(q, q)); }

// The turn of `angle` radians about a unit `axis`.
inline Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}

// Requires a quaternion of non-zero length.
Quaternionf QuaternionNormalize(const Quaternionf& q);
// The identity for quaternions shorter than 1e-5, which carry no usable rotation.
Quaternionf QuaternionNormalizeSafe(const Quaternionf& q);

// Normalised linear blend along the shorter arc; t is not clamped.
Quaternionf QuaternionNlerp(const Quaternionf& a, const Quaternionf& b, float t);
// Spherical blend along the shorter arc, falling back to Nlerp for nearby
// rotations where the sine division loses precision. t is not clamped and the
// result is not renormalised.
Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t);
