/*
 * Keeps one atomic, process-wide count that starts at zero and grows by one with each recorded
 * reload.
 */
#include "Runtime/Mono/AssemblyReloadCount.h"

#include <atomic>

namespace
{
std::atomic<std::uint32_t> gAssemblyReloadCount{0};
} // namespace

std::uint32_t GetAssemblyReloadCount()
{
    return gAssemblyReloadCount.load(std::memory_order_acquire);
}

void CountAssemblyReload()
{
    gAssemblyReloadCount.fetch_add(1, std::memory_order_acq_rel);
}
