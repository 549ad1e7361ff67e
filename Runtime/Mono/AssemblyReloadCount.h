#pragma once

#include <cstdint>

// How many times this process has reloaded its script assemblies. Classes
// and methods of reloaded assemblies are new, so a cache keyed by their
// addresses is stale once the count has moved on. Any thread.
std::uint32_t GetAssemblyReloadCount();
void CountAssemblyReload();
