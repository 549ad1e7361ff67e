#pragma once

#include <cstdint>

#include "Runtime/Mono/MonoIncludes.h"

// MirunEngine.CacheIndex, an element of the caches list.
struct ScriptCacheIndex
{
    MonoString* cacheName;
    std::int32_t usedBytes;
    std::int32_t expirationTime;
};
static_assert(sizeof(ScriptCacheIndex) == 16);
