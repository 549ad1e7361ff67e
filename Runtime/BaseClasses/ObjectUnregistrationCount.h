#pragma once

#include <atomic>
#include <cstdint>

// Moves on whenever an object leaves the registry's map: an object found by
// its ID is still that ID's while the count has not moved, so a hot path may
// keep the object instead of looking it up again. Main thread only.
extern std::atomic<std::uint64_t> gObjectUnregistrationCount;

// Inline: a hot path checks its kept object with one load and a compare.
inline std::uint64_t GetObjectUnregistrationCount()
{
    return gObjectUnregistrationCount.load(std::memory_order_relaxed);
}
