#pragma once

#include <cstdint>

// A 32-bit mask, one bit per layer (culling and ignore masks).
struct BitField
{
    std::uint32_t m_Bits = 0;

    friend constexpr bool operator==(const BitField&, const BitField&) = default;
};
