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
    EXPECT_EQ(PerlinNoise::Noise(5.0f, 9.0f), 0.0f);
}

TEST(PerlinNoise, CoordinatesThatAreNotFiniteGiveNaN)
{
    const float infinity = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(std::isnan(PerlinNoise::Noise(infinity, 0.0f)));
    EXPECT_TRUE(std::isnan(PerlinNoise::Noise(0.0f, -infinity)));
    EXPECT_TRUE(std::isnan(PerlinNoise::NoiseNormalized(std::numeric_limits<float>::quiet_NaN(), 1.0f)));
}
