#pragma once
// Every kit object the caller holds is a handle: a slot and the generation
// the slot had when the object was made. Releasing an object, or a channel
// ending, bumps the generation, so a stale handle answers "invalid handle"
// instead of reaching freed memory.

#include <cstdint>

namespace audiokit {

struct Handle {
    std::uint32_t index = 0;  // 0 is the null handle
    std::uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

}  // namespace audiokit
