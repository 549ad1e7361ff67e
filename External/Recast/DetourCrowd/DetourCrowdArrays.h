/*
 * Builds arrays in dtAlloc memory, where null means out of memory even for a count of zero.
 * dtFreeArray needs the same count, since it runs that many destructors.
 */
#pragma once

#include "External/Recast/Detour/DetourAlloc.h"

#include <cstddef>
#include <new>

// Arrays of constructed objects in the navigation library's memory.
template <class T>
T* dtAllocArray(int count)
{
    auto* items = static_cast<T*>(dtAlloc(sizeof(T) * static_cast<std::size_t>(count > 0 ? count : 1)));
    if (!items)
        return nullptr;
    for (int i = 0; i < count; ++i)
        new (&items[i]) T();
    return items;
}

template <class T>
void dtFreeArray(T* items, int count)
{
    if (!items)
        return;
    for (int i = 0; i < count; ++i)
        items[i].~T();
    dtFree(items);
}
