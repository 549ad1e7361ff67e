/*
 * Checks two-dimensional noise from two sides: against tables of fixed values, and by comparing
 * the function with itself at mirrored or shifted coordinates. The normalised form is tied to the
 * raw one through shared points, so a raw 0 corresponds to about 0.4653. Infinite or NaN
 * coordinates must give NaN and not some ordinary number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Geometry/PerlinNoise.h"

TEST(PerlinNoise, MatchesThePublishedPermutationAndIsMirrored)
{
    struct NoiseCase
    {
        float x, y, normalized;
    };
    const NoiseCase cases[] = {
        {0.0f, 0.0f, 0.46527308f},   {3.0f, 7.0f, 0.46527308f},  {0.5f, 0.5f, 0.29669589f},
        {1.25f, 2.75f, 0.56946796f}, {-1.25f, 2.75f, 0.56946796f}, {1.25f, -2.75f, 0.56946796f},
        {257.25f, 2.75f, 0.56946796f}, // the lattice repeats every 256 cells
    };
    for (const NoiseCase& entry : cases)
        EXPECT_NEAR(PerlinNoise::NoiseNormalized(entry.x, entry.y), entry.normalized, 1e-6f) << entry.x << ", " << entry.y;
    // At whole coordinates the result is exactly 0, so no tolerance is given.
    EXPECT_EQ(PerlinNoise::Noise(5.0f, 9.0f), 0.0f);
}

TEST(PerlinNoise, CoordinatesThatAreNotFiniteGiveNaN)
{
    const float infinity = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(std::isnan(PerlinNoise::Noise(infinity, 0.0f)));
    EXPECT_TRUE(std::isnan(PerlinNoise::Noise(0.0f, -infinity)));
    EXPECT_TRUE(std::isnan(PerlinNoise::NoiseNormalized(std::numeric_limits<float>::quiet_NaN(), 1.0f)));
}

TEST(PerlinNoiseTest, ValuesByHand)
{
    struct Case
    {
        float x;
        float y;
        float expected;
    };
    // 259.75 is 256 + 3.75, so it must repeat the value at 3.75.
    const Case cases[] = {{0.5f, 0.5f, -0.25f},       {1.5f, 0.5f, 0.25f},        {0.25f, 0.75f, -0.0776367f},
                          {3.75f, 1.25f, 0.3554420f}, {-3.75f, 1.25f, 0.3554420f}, {3.75f, -1.25f, 0.3554420f},
                          {259.75f, 1.25f, 0.3554420f}, {0, 0, 0},                 {7, 3, 0},
                          {300, 12, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(PerlinNoise::Noise(c.x, c.y), c.expected, 1e-6f) << c.x << ", " << c.y;
    EXPECT_NEAR(PerlinNoise::NoiseNormalized(0.5f, 0.5f), 0.2966959f, 1e-6f);
}

TEST(PerlinNoiseTest, MirroredAtTheAxesAndRepeatingEvery256)
{
    for (float x = 0.1f; x < 20; x += 1.37f)
    {
        for (float y = 0.3f; y < 20; y += 2.11f)
        {
            const float value = PerlinNoise::Noise(x, y);
            // Negating a float is exact, so mirrored points must match without a tolerance.
            ASSERT_EQ(PerlinNoise::Noise(-x, y), value);
            ASSERT_EQ(PerlinNoise::Noise(x, -y), value);
            // Adding 256 or 512 rounds off low bits of the fraction, hence the tolerance.
            ASSERT_NEAR(PerlinNoise::Noise(x + 256, y + 512), value, 1e-4f);
        }
    }
}
