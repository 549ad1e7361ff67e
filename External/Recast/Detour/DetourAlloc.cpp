/*
 * Sends the navigation library's allocations and frees through two replaceable function pointers
 * that start at the engine's allocator.
 */
#include "External/Recast/Detour/DetourAlloc.h"

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryManager.h"

namespace
{
void* dtEngineAlloc(std::size_t size)
{
    return MallocWithLabel(size, 4, kMemNavigation, kAllocateOptionNone, "DetourAlloc", 61);
}

void dtEngineFree(void* ptr) { FreeWithLabel(ptr, kMemNavigation); }

dtAllocFunc s_AllocFunc = dtEngineAlloc;
dtFreeFunc s_FreeFunc = dtEngineFree;
}

void* dtAlloc(std::size_t size) { return s_AllocFunc(size); }

void dtFree(void* ptr)
{
    if (ptr)
        s_FreeFunc(ptr);
}

// A block is freed by whichever hook is set at that moment, so swap hooks only while no blocks are
// outstanding.
void dtAllocSetCustom(dtAllocFunc allocFunc, dtFreeFunc freeFunc)
{
    s_AllocFunc = allocFunc ? allocFunc : dtEngineAlloc;
    s_FreeFunc = freeFunc ? freeFunc : dtEngineFree;
}

void dtNavMeshObjectsReleased() {}
