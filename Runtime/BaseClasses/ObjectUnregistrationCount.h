#pragma once

#include <cstdint>

// Moves on whenever an object leaves the registry's map: an object found by
// its ID is still that ID's while the count has not moved, so a hot path may
// keep the object instead of looking it up again. Main thread only.
std::uint64_t GetObjectUnregistrationCount();
