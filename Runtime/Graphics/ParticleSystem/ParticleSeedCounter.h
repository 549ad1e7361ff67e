#pragma once

#include <atomic>
#include <cstdint>

// A stored seed of 0 asks for a fresh one: the next value of a counter that
// starts at 1. Each module kind that seeds keeps its own counter.
inline std::uint32_t PickParticleSeed(std::uint32_t storedSeed, std::atomic<std::uint32_t>& counter)
{
    return storedSeed != 0 ? storedSeed : counter.fetch_add(1, std::memory_order_relaxed);
}
