#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// Stores a reference into a managed slot in place: a record passed by
// reference or an element of a managed array. The collector's write barrier
// is taken only where a stored reference must be remembered: null never needs
// it, and neither does a slot in a frame of the calling thread's stack, which
// the collector scans as a root. Each skipped barrier saves about 300
// instructions, as much as a short engine query.
void StoreManagedReference(void* slot, MonoObject* value);
