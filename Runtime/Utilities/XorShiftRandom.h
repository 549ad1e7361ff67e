#pragma once

#include <bit>
#include <cstdint>

#include "Runtime/Geometry/Vector3.h"

// A small, fast pseudo-random source (xor-shift over four words) whose
// sequence is fixed by its seed, so simulations replay alike.
class XorShiftRandom
{
public:
    explicit XorShiftRandom(std::uint32_t seed = 1) { SetSeed(seed); }

    // Each word after the first is the previous one times 1812433253, plus 1.
    void SetSeed(std::uint32_t seed)
    {
        m_State[0] = seed;
        for (int i = 1; i < 4; ++i)
            m_State[i] = m_State[i - 1] * 1812433253u + 1u;
    }

    std::uint32_t NextUInt32()
    {
        const std::uint32_t t = m_State[0] ^ (m_State[0] << 11);
        m_State[0] = m_State[1];
        m_State[1] = m_State[2];
        m_State[2] = m_State[3];
        m_State[3] = m_State[3] ^ (m_State[3] >> 19) ^ t ^ (t >> 8);
        return m_State[3];
    }

    // From 0 to exactly 1, both reachable: the low 23 bits of the next word
    // times a hair above 2^-23.
    float NextUnit()
    {
        constexpr float kUnit = std::bit_cast<float>(0x34000001u);
        return static_cast<float>(NextUInt32() & 0x7FFFFFu) * kUnit;
    }

    // Between a and b, either end included.
    float FloatBetween(float a, float b)
    {
        const float f = NextUnit();
        return a * f + b * (1.0f - f);
    }

    // Each component c of v becomes a value between -c and c.
    Vector3f RandomInBox(const Vector3f& v)
    {
        const float x = FloatBetween(-v.x, v.x);
        const float y = FloatBetween(-v.y, v.y);
        return Vector3f(x, y, FloatBetween(-v.z, v.z));
    }

    const std::uint32_t* GetState() const { return m_State; }

private:
    std::uint32_t m_State[4];
};
