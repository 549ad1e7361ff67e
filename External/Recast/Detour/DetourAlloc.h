#pragma once

#include <cstddef>

// All memory of the navigation library goes through one pair of hooks, which
// start out routed to the engine's memory manager under the navigation label.
using dtAllocFunc = void* (*)(std::size_t size);
using dtFreeFunc = void (*)(void* ptr);

void* dtAlloc(std::size_t size);
// Null is ignored.
void dtFree(void* ptr);

// Replaces both hooks; a null hook restores the engine's.
void dtAllocSetCustom(dtAllocFunc allocFunc, dtFreeFunc freeFunc);

// Called by the navigation mesh asset once it has released its objects. The
// library keeps no caches, so there is nothing to give back.
void dtNavMeshObjectsReleased();
