/*
 * Holds one process-wide colour space number and converts colour channels between gamma and linear
 * along the sRGB curves, with GammaToActiveColorSpace reading that number at each call, so a
 * colour passed in before SetActiveColorSpace has run comes back unchanged.
 */
#include "Runtime/Geometry/ColorSpace.h"

#include <atomic>
#include <cmath>

#include "Runtime/Geometry/ColorRGBA.h"

namespace
{
// Written once on the main thread and read from any thread afterwards.
std::atomic<int> gActiveColorSpace {-1};
}

void SetActiveColorSpace(int colorSpace)
{
    // Relaxed order makes the store itself atomic but orders no other memory with it.
    gActiveColorSpace.store(colorSpace, std::memory_order_relaxed);
}

int GetActiveColorSpace()
{
    return gActiveColorSpace.load(std::memory_order_relaxed);
}

float GammaToLinearSpace(float value)
{
    if (value <= 0.04045f)
        return value / 12.92f;
    // This branch and the bare power both reach 1 at 1, so the curve has no jump there.
    if (value < 1.0f)
        return std::pow((value + 0.055f) / 1.055f, 2.4f);
    return std::pow(value, 2.4f);
}

float LinearToGammaSpace(float value)
{
    // The exponent is the rounded 1/2.4 that stored colours were made with.
    constexpr float kExponent = 0.41666f;
    if (value <= 0.0f)
        return 0.0f;
    if (value <= 0.0031308f)
        return value * 12.92f;
    if (value <= 1.0f)
        return 1.055f * std::pow(value, kExponent) - 0.055f;
    return std::pow(value, kExponent);
}

ColorRGBAf GammaToActiveColorSpace(const ColorRGBAf& color)
{
    if (GetActiveColorSpace() != kLinearColorSpace)
        return color;
    return ColorRGBAf(GammaToLinearSpace(color.r), GammaToLinearSpace(color.g), GammaToLinearSpace(color.b), color.a);
}
