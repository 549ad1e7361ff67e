/*
 * Blends two byte colours channel by channel in integer arithmetic.
 */
#include "Runtime/Filters/Particles/LegacyParticle.h"

#include <cstdint>

namespace
{
std::uint8_t LerpChannel(std::uint8_t a, std::uint8_t b, unsigned weight)
{
    // An arithmetic shift floors the negative differences too.
    const int difference = static_cast<int>(b) - static_cast<int>(a);
    // From 0 to 255, weight 128 gives 127 and weight 255 gives 254, so a rising channel stops just
    // short of its target.
    return static_cast<std::uint8_t>(a + ((difference * static_cast<int>(weight)) >> 8));
}
} // namespace

ColorRGBA32 LerpColorRGBA32(const ColorRGBA32& a, const ColorRGBA32& b, unsigned weight)
{
    return ColorRGBA32(LerpChannel(a.r, b.r, weight), LerpChannel(a.g, b.g, weight), LerpChannel(a.b, b.b, weight),
                       LerpChannel(a.a, b.a, weight));
}
