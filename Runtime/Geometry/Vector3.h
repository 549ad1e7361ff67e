#pragma once

#include <cmath>
#include <limits>

struct Vector3f
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3f() = default;
    constexpr Vector3f(float inX, float inY, float inZ) : x(inX), y(inY), z(inZ) {}

    friend constexpr bool operator==(const Vector3f&, const Vector3f&) = default;

    constexpr Vector3f& operator+=(const Vector3f& v) { x += v.x; y += v.y; z += v.z; return *this; }
    constexpr Vector3f& operator-=(const Vector3f& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    constexpr Vector3f& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vector3f& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

    static constexpr float infinity = std::numeric_limits<float>::infinity();
    static const Vector3f infinityVec;
    static const Vector3f zero;
    static const Vector3f one;
    static const Vector3f xAxis;
    static const Vector3f yAxis;
    static const Vector3f zAxis;
};

// Constant-initialised, so other static initialisers may read them safely.
inline constexpr Vector3f Vector3f::infinityVec {Vector3f::infinity, Vector3f::infinity, Vector3f::infinity};
inline constexpr Vector3f Vector3f::zero {0.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::one {1.0f, 1.0f, 1.0f};
inline constexpr Vector3f Vector3f::xAxis {1.0f, 0.0f, 0.0f};
inline constexpr Vector3f Vector3f::yAxis {0.0f, 1.0f, 0.0f};
inline constexpr Vector3f Vector3f::zAxis {0.0f, 0.0f, 1.0f};

constexpr Vector3f operator+(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x + b.x, a.y + b.y, a.z + b.z); }
constexpr Vector3f operator-(const Vector3f& a, const Vector3f& b) { return Vector3f(a.x - b.x, a.y - b.y, a.z - b.z); }
constexpr Vector3f operator-(const Vector3f& v) { return Vector3f(-v.x, -v.y, -v.z); }
constexpr Vector3f operator*(const Vector3f& v, float s) { return Vector3f(v.x * s, v.y * s, v.z * s); }
constexpr Vector3f operator*(float s, const Vector3f& v) { return v * s; }
constexpr Vector3f operator/(const Vector3f& v, float s) { return Vector3f(v.x / s, v.y / s, v.z / s); }

constexpr float Dot(const Vector3f& a, const Vector3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
// Unnormalised: its length is twice the triangle's area, so summing these
// weighs larger triangles more. Degenerate triangles give zero.
constexpr Vector3f TriangleCrossNormal(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return Cross(b - a, c - a);
}
constexpr float SqrMagnitude(const Vector3f& v) { return Dot(v, v); }
inline float Magnitude(const Vector3f& v) { return std::sqrt(SqrMagnitude(v)); }
constexpr Vector3f Abs(const Vector3f& v)
{
    return Vector3f(v.x < 0.0f ? -v.x : v.x, v.y < 0.0f ? -v.y : v.y, v.z < 0.0f ? -v.z : v.z);
}

// Unguarded on purpose: callers on hot paths know their vector is not zero;
// a zero vector gives non-numbers. Use NormalizeRobust where it may be zero.
inline Vector3f Normalize(const Vector3f& v) { return v / Magnitude(v); }
// The zero vector for a length of 1e-5 or less, where dividing would blow up.
inline Vector3f NormalizeSafe(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 0.00001f ? v / length : Vector3f(0.0f, 0.0f, 0.0f);
}

// Normalises without losing precision for very small or very large vectors:
// the largest component is divided out first. Components below 0.00001 count
// as zero; an all-zero vector gives (0, 1, 0) with inverse scale 0 and largest
// magnitude 1.
Vector3f NormalizeRobust(const Vector3f& v, float& outInverseScale, float& outLargestMagnitude);
// Also yields 1 / |v| (0 for a vector that counts as zero).
Vector3f NormalizeRobust(const Vector3f& v, float& outInverseLength);
