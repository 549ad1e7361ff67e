#pragma once

#include <cstdint>

namespace netkit {

// Message numbers and ordering indexes wrap at 2^32, so "before" is decided
// by the signed difference: of two numbers less than 2^31 apart, the one the
// other is ahead of. A connection's live numbers always lie within its window
// of each other, so this orders them whatever their start.
inline bool Before(std::uint32_t a, std::uint32_t b)
{
    return std::int32_t(a - b) < 0;
}

// Before as an ordering for sorted containers of numbers within half the
// range of each other.
struct WrapOrder {
    bool operator()(std::uint32_t a, std::uint32_t b) const { return Before(a, b); }
};

}  // namespace netkit
