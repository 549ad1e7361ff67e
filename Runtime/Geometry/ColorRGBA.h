#pragma once

#include <cstdint>

// Four bytes r, g, b, a in that order in memory.
struct ColorRGBA32
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr ColorRGBA32() = default;
    constexpr ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}

    friend constexpr bool operator==(const ColorRGBA32&, const ColorRGBA32&) = default;
};
static_assert(sizeof(ColorRGBA32) == 4, "byte colours are stored as four packed bytes");

struct ColorRGBAf
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr ColorRGBAf() = default;
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA) : r(inR), g(inG), b(inB), a(inA) {}

    friend constexpr bool operator==(const ColorRGBAf&, const ColorRGBAf&) = default;

    // Each byte / 255.
    static ColorRGBAf FromBytes(const ColorRGBA32& bytes);
};

namespace ColorRGBABytes
{
// Each channel clamped to [0, 1], scaled to 255 and rounded half up.
ColorRGBA32 FromColorRGBA(const ColorRGBAf& color);
}

// Per channel, alpha included: a tint.
constexpr ColorRGBAf operator*(const ColorRGBAf& a, const ColorRGBAf& b)
{
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// (1 - t)·a + t·b per channel; t is not clamped.
ColorRGBAf LerpColor(const ColorRGBAf& a, const ColorRGBAf& b, float t);
