/*
 * Turns uniform draws into integers in a range, points on or in circles and spheres, and triangle
 * weights, with the larger draws built from the smaller ones. Apart from RandomTriple, which seeds
 * its own generator from its argument, the functions advance the generator passed in. The number
 * and order of draws are part of the result: changing either changes what a seed replays.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleRandom.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace
{
constexpr float kTwoPi = 6.2831855f;
} // namespace

float RandomFloat01(XorShiftRandom& random) { return random.NextUnit(); }

// The span and the remainder are unsigned, so ends far apart do not overflow.
int RandomRangeInt(XorShiftRandom& random, int a, int b)
{
    const auto low = static_cast<std::uint32_t>(a);
    const auto high = static_cast<std::uint32_t>(b);
    if (a < b)
        return static_cast<int>(low + random.NextUInt32() % (high - low));
    // Counts down from a: with a = 5 and b = 2 the span is 3 and the result is 5, 4 or 3.
    if (a > b)
        return static_cast<int>(low - random.NextUInt32() % (low - high));
    return a;
}

Vector2f RandomPointOnCircle(XorShiftRandom& random)
{
    const float angle = (1.0f - RandomFloat01(random)) * kTwoPi;
    return Vector2f(std::cos(angle), std::sin(angle));
}

Vector2f RandomInsideUnitCircle(XorShiftRandom& random)
{
    const Vector2f p = RandomPointOnCircle(random);
    // The square root evens out the density: a quarter of the disc's area lies within radius 0.5,
    // and sqrt(0.25) = 0.5.
    const float scale = std::sqrt(1.0f - RandomFloat01(random));
    return Vector2f(p.x * scale, p.y * scale);
}

Vector3f RandomOnUnitSphere(XorShiftRandom& random)
{
    const float e = RandomFloat01(random);
    const float b = RandomFloat01(random);
    const float z = 1.0f - 2.0f * e;
    const float angle = (1.0f - b) * kTwoPi;
    const float r = std::sqrt(1.0f - z * z);
    return Vector3f(r * std::cos(angle), r * std::sin(angle), z);
}

Vector3f RandomInsideUnitSphere(XorShiftRandom& random)
{
    const Vector3f p = RandomOnUnitSphere(random);
    return p * std::pow(RandomFloat01(random), 0.33333334f);
}

Vector3f RandomBarycentric(XorShiftRandom& random)
{
    float a = RandomFloat01(random);
    float b = RandomFloat01(random);
    // A pair beyond the diagonal is folded back into the triangle: (0.75, 0.5) becomes (0.25,
    // 0.5), which leaves 0.25 for the third weight.
    if (a + b > 1.0f)
    {
        a = 1.0f - a;
        b = 1.0f - b;
    }
    return Vector3f(a, b, 1.0f - a - b);
}

Vector3f RandomBarycentricOnEdge(XorShiftRandom& random)
{
    const Vector3f w = RandomBarycentric(random);
    switch (RandomRangeInt(random, 0, 3))
    {
    case 0:
        // The dropped corner's weight is split between the other two, so the sum stays 1: (0.2,
        // 0.3, 0.5) gives (0, 0.4, 0.6).
        return Vector3f(0.0f, w.y + w.x * 0.5f, w.z + w.x * 0.5f);
    case 1:
        return Vector3f(w.x + w.y * 0.5f, 0.0f, w.z + w.y * 0.5f);
    default:
        return Vector3f(w.x + w.z * 0.5f, w.y + w.z * 0.5f, 0.0f);
    }
}

Vector3f RandomTriple(float v)
{
    XorShiftRandom random(std::bit_cast<std::uint32_t>(v));
    // Drawn in its own statement because C++ does not fix the order in which arguments are
    // evaluated.
    const float f1 = RandomFloat01(random);
    return Vector3f(v, f1, RandomFloat01(random));
}
