/*
 * Checks that a gradient blends between timed colour and alpha keys, and that the time and colour
 * conversions beneath it round and clamp as the blend expects. Gradient tests edit the public key,
 * time and count fields and then evaluate at chosen times, so a default gradient's two keys at 0
 * and 1 are the usual starting point. The last test uses a colour space setting that outlives it.
 */
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/Geometry/Gradient.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
const ColorRGBA32 kOpaqueWhite(255, 255, 255, 255);

// Colour keys red at 0 and blue at 1, opaque.
GradientNEW RedToBlue()
{
    // Only the two colours are replaced; times, counts and alpha handling keep their defaults.
    GradientNEW gradient;
    gradient.m_Keys[0] = ColorRGBA32(255, 0, 0, 255);
    gradient.m_Keys[1] = ColorRGBA32(0, 0, 255, 255);
    return gradient;
}
}

TEST(GradientNEW, DefaultAndKeylessGradientsAreOpaqueWhite)
{
    GradientNEW gradient;
    for (float t : {-1.0f, 0.0f, 0.3f, 1.0f, 2.0f})
        EXPECT_EQ(gradient.Evaluate(t), kOpaqueWhite) << t;

    // The first key is made non-white so that reading it despite the zero counts would show in the
    // result.
    gradient.m_Keys[0] = ColorRGBA32(10, 20, 30, 40);
    gradient.m_NumColorKeys = 0;
    gradient.m_NumAlphaKeys = 0;
    EXPECT_EQ(gradient.Evaluate(0.5f), kOpaqueWhite);
}

TEST(GradientNEW, InterpolatesColourAndClampsOutsideTheKeys)
{
    const GradientNEW gradient = RedToBlue();
    struct Case
    {
        float t;
        ColorRGBA32 expected;
    };
    const Case cases[] = {
        {0.5f, ColorRGBA32(128, 0, 128, 255)}, // 127.5 rounds up
        {0.0f, ColorRGBA32(255, 0, 0, 255)},
        {1.0f, ColorRGBA32(0, 0, 255, 255)},
        {-1.0f, ColorRGBA32(255, 0, 0, 255)},
        {2.0f, ColorRGBA32(0, 0, 255, 255)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gradient.Evaluate(c.t), c.expected) << c.t;
}

TEST(GradientNEW, AlphaKeysInterpolateInTheUnitRange)
{
    GradientNEW gradient;
    gradient.m_Keys[0].a = 0;
    gradient.m_Keys[1].a = 255;
    // A quarter of 255 is 63.75 and rounds to 64; half is 127.5 and rounds to 128.
    EXPECT_EQ(gradient.Evaluate(0.5f).a, 128);
    EXPECT_EQ(gradient.Evaluate(0.25f).a, 64);
}

TEST(GradientNEW, KeysBetweenTheEndsSplitTheRange)
{
    GradientNEW gradient;
    gradient.m_NumColorKeys = 3;
    gradient.m_Keys[0] = ColorRGBA32(0, 0, 0, 255);
    gradient.m_Keys[1] = ColorRGBA32(200, 0, 0, 255);
    gradient.m_Keys[2] = ColorRGBA32(200, 100, 0, 255);
    gradient.m_ColorTimes[0] = 0;
    // The stored word is 32768, slightly past the middle, so the factor at 0.25 is about 0.49999
    // and red 99.998 still rounds to 100.
    gradient.m_ColorTimes[1] = GradientTimeToWord(0.5f);
    gradient.m_ColorTimes[2] = 65535;
    EXPECT_EQ(gradient.Evaluate(0.25f), ColorRGBA32(100, 0, 0, 255));
    EXPECT_EQ(gradient.Evaluate(0.75f), ColorRGBA32(200, 50, 0, 255));
}

TEST(GradientNEW, KeyCountsAboveTheSlotsReadOnlyTheSlots)
{
    // Every key at time 0: the search walks to the last key it believes in.
    GradientNEW gradient;
    gradient.m_ColorTimes[1] = 0;
    gradient.m_AlphaTimes[1] = 0;
    // Only the last slot holds this colour, so getting it back shows that a count of 200 was cut
    // down to the slots that exist.
    gradient.m_Keys[GradientNEW::kMaxKeys - 1] = ColorRGBA32(1, 2, 3, 4);
    gradient.m_NumColorKeys = 200;
    gradient.m_NumAlphaKeys = 200;
    EXPECT_EQ(gradient.Evaluate(0.5f), ColorRGBA32(1, 2, 3, 4));
}

TEST(GradientTime, WordsRoundHalfUpAndCoincidentKeysDoNotDivideByZero)
{
    // 0.5 times 65535 is 32767.5, which rounds up.
    EXPECT_EQ(GradientTimeToWord(0.5f), 32768);
    EXPECT_EQ(GradientTimeToWord(-3.0f), 0);
    EXPECT_EQ(GradientTimeToWord(7.0f), 65535);
    EXPECT_FLOAT_EQ(GradientWordToTime(65535), 1.0f);

    EXPECT_FLOAT_EQ(GradientKeyFactor(0.25f, 0.75f, 0.5f), 0.5f);
    EXPECT_EQ(GradientKeyFactor(0.5f, 0.5f, 0.5f), 0.0f);
    // A distance of 0.00001 giving 0.1 means the divisor is held at about 0.0001 when both keys
    // share a time.
    EXPECT_NEAR(GradientKeyFactor(0.5f, 0.5f, 0.50001f), 0.1f, 1e-3f);
}

TEST(ColorConversions, BytesRoundTripAndChannelsClamp)
{
    const ColorRGBA32 bytes(0, 64, 128, 255);
    EXPECT_EQ(ColorRGBABytes::FromColorRGBA(ColorRGBAf::FromBytes(bytes)), bytes);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Clamping comes before rounding, and NaN becomes 0 instead of an arbitrary byte.
    EXPECT_EQ(ColorRGBABytes::FromColorRGBA(ColorRGBAf(-0.5f, 1.5f, nan, 0.5f)), ColorRGBA32(0, 255, 0, 128));

    // The blend extrapolates: a factor of 2 gives 0 + 2 * (1 - 0) = 2, so callers that need 0 to 1
    // must clamp.
    const ColorRGBAf beyond = LerpColor(ColorRGBAf(0, 0, 0, 0), ColorRGBAf(1, 1, 1, 1), 2.0f);
    EXPECT_EQ(beyond, ColorRGBAf(2, 2, 2, 2));
}

TEST(ActiveColorSpace, IsMinusOneUntilSet)
{
    EXPECT_EQ(GetActiveColorSpace(), -1);
    SetActiveColorSpace(1);
    EXPECT_EQ(GetActiveColorSpace(), 1);
    // Puts the shared value back, since the first assertion needs -1 if the test is repeated in
    // the same process.
    SetActiveColorSpace(-1);
}
