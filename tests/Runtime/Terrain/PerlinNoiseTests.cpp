/*
 * Checks the noise function against fixed values and against its mirror and repeat rules.
 */
#include "Runtime/Terrain/PerlinNoise.h"

#include <gtest/gtest.h>

TEST(PerlinNoiseTest, ValuesByHand)
{
    struct Case
    {
        float x;
        float y;
        float expected;
    };
    // The 259.75 entry is 3.75 + 256, so it shares the value of 3.75, while whole coordinates such
    // as 7, 3 give 0.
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
            ASSERT_EQ(PerlinNoise::Noise(-x, y), value);
            ASSERT_EQ(PerlinNoise::Noise(x, -y), value);
            // Adding 256 or 512 costs the float low bits of its fraction, so this comparison needs
            // a tolerance where the mirrored ones are exact.
            ASSERT_NEAR(PerlinNoise::Noise(x + 256, y + 512), value, 1e-4f);
        }
    }
}
