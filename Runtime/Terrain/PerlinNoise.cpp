/*
 * Noise finds the unit cell around a point, hashes the cell's four corners through a doubled
 * permutation table, and blends the four corner gradients with faded weights, first along x and
 * then along y. NoiseNormalized shifts and scales that result. The table is built at compile time
 * and not written afterwards, so the functions share no changing state and need no setup.
 */
#include "Runtime/Terrain/PerlinNoise.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace
{
// The published permutation of improved noise.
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

// The permutation twice in a row, so that indices up to 511 need no wrap.
constexpr std::array<int, 512> MakeTable()
{
    std::array<int, 512> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = kPermutation[i % 256];
    return table;
}
constexpr std::array<int, 512> kTable = MakeTable();

// Maps 0 to 0, 0.5 to 0.5 and 1 to 1 with zero slope at both ends, so neighbouring cells meet
// without a crease.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

float Lerp(float t, float a, float b) { return a + t * (b - a); }

// The improved-noise gradient of hash h at (x, y, 0).
float Gradient(int hash, float x, float y)
{
    // The low four bits choose the gradient. From h = 4 up, b is zero except for 12 and 14,
    // because z is 0. For h = 9, a is -y and b is 0, which gives -y.
    const int h = hash & 15;
    float a = h < 8 ? x : y;
    float b = h < 4 ? y : (h == 12 || h == 14 ? x : 0.0f);
    if ((h & 1) != 0)
        a = -a;
    if ((h & 2) != 0)
        b = -b;
    return a + b;
}
} // namespace

float PerlinNoise::Noise(float x, float y)
{
    x = std::abs(x);
    y = std::abs(y);
    const float wholeX = std::floor(x);
    const float wholeY = std::floor(y);
    const int X = static_cast<int>(wholeX) & 255;
    const int Y = static_cast<int>(wholeY) & 255;
    x -= wholeX;
    y -= wholeY;
    const float u = Fade(x);
    const float v = Fade(y);
    // X + 1 reaches at most 256 and A + 1 at most 255 + 255 + 1 = 511, the table's last index, so
    // no lookup needs another wrap.
    const int A = kTable[static_cast<std::size_t>(X)] + Y;
    const int B = kTable[static_cast<std::size_t>(X + 1)] + Y;
    const auto at = [](int index) { return kTable[static_cast<std::size_t>(index)]; };
    return Lerp(v, Lerp(u, Gradient(at(at(A)), x, y), Gradient(at(at(B)), x - 1, y)),
                Lerp(u, Gradient(at(at(A + 1)), x, y - 1), Gradient(at(at(B + 1)), x - 1, y - 1)));
}

// An integer point, where Noise is 0, gives 0.69 / 1.483, about 0.465. The result is not clamped.
float PerlinNoise::NoiseNormalized(float x, float y) { return (Noise(x, y) + 0.69f) / 1.483f; }
