/*
 * Checks the gamma to linear curve and its inverse at sample values, on the linear segment near 0
 * and around and above 1.
 */
#include <gtest/gtest.h>

#include "Runtime/Geometry/ColorSpace.h"

TEST(ColorSpace, TransferCurves)
{
    EXPECT_NEAR(GammaToLinearSpace(0.5f), 0.214f, 0.001f);
    EXPECT_NEAR(LinearToGammaSpace(GammaToLinearSpace(0.5f)), 0.5f, 0.001f);
    EXPECT_FLOAT_EQ(GammaToLinearSpace(0.04f), 0.04f / 12.92f);
    EXPECT_FLOAT_EQ(LinearToGammaSpace(0.002f), 0.002f * 12.92f);
    EXPECT_EQ(LinearToGammaSpace(-1.0f), 0.0f);
    // Negative input continues the linear segment here, whereas the opposite conversion clamps it
    // to 0.
    EXPECT_FLOAT_EQ(GammaToLinearSpace(-1.0f), -1.0f / 12.92f);
    EXPECT_NEAR(GammaToLinearSpace(0.99999f), GammaToLinearSpace(1.0f), 1e-4f);
    EXPECT_NEAR(LinearToGammaSpace(1.0f), LinearToGammaSpace(1.00001f), 1e-4f);
    EXPECT_NEAR(LinearToGammaSpace(4.0f), 1.7818f, 0.001f);
}
