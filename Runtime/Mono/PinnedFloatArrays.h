#pragma once

#include <cstddef>

#include "Runtime/GameCode/ManagedRuntimeAccess.h"

// System.Single arrays of the current domain, pinned by a GC handle until
// freed. Empty when the thread has no domain.
PinnedFloatArray NewPinnedFloatArray(std::size_t capacity);
// Nothing for an empty one.
void FreePinnedFloatArray(const PinnedFloatArray& pinned);
// length must not exceed the capacity.
void SetFloatArrayLength(const PinnedFloatArray& pinned, std::size_t length);
