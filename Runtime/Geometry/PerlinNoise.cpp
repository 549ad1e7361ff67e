/*
 * Computes two-dimensional gradient noise from a fixed table. Noise folds the point to
 * non-negative coordinates, splits each into a lattice cell and a fraction, hashes the four
 * corners of the cell through the table and blends their gradients by the faded fractions;
 * NoiseNormalized shifts and scales that result. The tables are compile-time constants, so calls
 * share no mutable state.
 */
#include "Runtime/Geometry/PerlinNoise.h"

#include <array>
#include <cmath>
#include <limits>

// Named, not anonymous: batched builds merge units, and these names are common.
namespace PerlinNoiseLattice
{
constexpr std::array<int, 256> kPermutation = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// Stored twice in a row, so that an index up to 511 needs no wrap.
constexpr std::array<int, 512> DoublePermutation()
{
    std::array<int, 512> doubled{};
    for (int i = 0; i < 512; ++i)
        doubled[i] = kPermutation[i & 255];
    return doubled;
}
constexpr std::array<int, 512> kDoubled = DoublePermutation();

constexpr float kNormalizedOffset = 0.69f;
constexpr float kNormalizedDivisor = 1.483f;

// Rises from 0 to 1 with zero first and second derivatives at both ends, so the noise has no
// creases at cell borders; t = 0.5 gives 0.125 × 4 = 0.5.
float Fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float Lerp(float s, float a, float b)
{
    return a + s * (b - a);
}

// The gradient of the 3-D noise's sixteen directions at z = 0.
float Gradient(int hash, float u, float v)
{
    // The low four bits choose the direction, bits 0 and 1 the signs: hash 1 gives -u + v, hash 9
    // gives -v, hash 14 gives v - u.
    const int h = hash & 15;
    const float a = h < 8 ? u : v;
    const float b = h < 4 ? v : (h == 12 || h == 14 ? u : 0.0f);
    return ((h & 1) != 0 ? -a : a) + ((h & 2) != 0 ? -b : b);
}
} // namespace PerlinNoiseLattice

float PerlinNoise::Noise(float x, float y)
{
    // No lattice cell holds a point at infinity; its noise is not a number
    // rather than a read outside the table.
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::numeric_limits<float>::quiet_NaN();
    x = std::fabs(x);
    y = std::fabs(y);
    const float wholeX = std::trunc(x);
    const float wholeY = std::trunc(y);
    const float xf = x - wholeX;
    const float yf = y - wholeY;
    // The remainder is taken before the cast because a large finite float would not fit an int. x
    // = 300.75 gives cell 44 and fraction 0.75.
    const int cellX = static_cast<int>(std::fmod(wholeX, 256.0f));
    const int cellY = static_cast<int>(std::fmod(wholeY, 256.0f));

    // A table value and a cell are at most 255 each, so a + 1 and b + 1 reach at most 511, the
    // last index. Cell 255 finds its right neighbour at index 256, a copy of entry 0, so the noise
    // repeats every 256 units without a seam.
    const int a = PerlinNoiseLattice::kDoubled[cellX] + cellY;
    const int b = PerlinNoiseLattice::kDoubled[cellX + 1] + cellY;
    const float g00 = PerlinNoiseLattice::Gradient(PerlinNoiseLattice::kDoubled[PerlinNoiseLattice::kDoubled[a]], xf, yf);
    const float g10 = PerlinNoiseLattice::Gradient(PerlinNoiseLattice::kDoubled[PerlinNoiseLattice::kDoubled[b]], xf - 1.0f, yf);
    const float g01 = PerlinNoiseLattice::Gradient(PerlinNoiseLattice::kDoubled[PerlinNoiseLattice::kDoubled[a + 1]], xf, yf - 1.0f);
    const float g11 = PerlinNoiseLattice::Gradient(PerlinNoiseLattice::kDoubled[PerlinNoiseLattice::kDoubled[b + 1]], xf - 1.0f, yf - 1.0f);
    const float u = PerlinNoiseLattice::Fade(xf);
    const float w = PerlinNoiseLattice::Fade(yf);
    return PerlinNoiseLattice::Lerp(w, PerlinNoiseLattice::Lerp(u, g00, g10), PerlinNoiseLattice::Lerp(u, g01, g11));
}

float PerlinNoise::NoiseNormalized(float x, float y)
{
    // Not clamped: raw values below -0.69 come out negative and those above 0.793 exceed 1.
    return (Noise(x, y) + PerlinNoiseLattice::kNormalizedOffset) / PerlinNoiseLattice::kNormalizedDivisor;
}
