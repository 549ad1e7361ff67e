/*
 * Two-float value type whose arithmetic works on each component and can be evaluated at compile
 * time.
 */
#pragma once

#include <limits>

struct Vector2f
{
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2f() = default;
    constexpr Vector2f(float inX, float inY) : x(inX), y(inY) {}

    // Exact comparison without a tolerance: 0 equals -0, and a NaN component makes a vector
    // unequal even to itself.
    friend constexpr bool operator==(const Vector2f&, const Vector2f&) = default;
    friend constexpr Vector2f operator+(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x + b.x, a.y + b.y); }
    friend constexpr Vector2f operator-(const Vector2f& a, const Vector2f& b) { return Vector2f(a.x - b.x, a.y - b.y); }
    friend constexpr Vector2f operator*(const Vector2f& v, float s) { return Vector2f(v.x * s, v.y * s); }

    static constexpr float infinity = std::numeric_limits<float>::infinity();
    // Only declared here, because the struct is still incomplete inside its own body; the
    // definitions follow below it.
    static const Vector2f infinityVec;
    static const Vector2f zero;
    static const Vector2f xAxis;
    static const Vector2f yAxis;
};

// Constant-initialised, so other static initialisers may read them safely.
inline constexpr Vector2f Vector2f::infinityVec {Vector2f::infinity, Vector2f::infinity};
inline constexpr Vector2f Vector2f::zero {0.0f, 0.0f};
inline constexpr Vector2f Vector2f::xAxis {1.0f, 0.0f};
inline constexpr Vector2f Vector2f::yAxis {0.0f, 1.0f};
