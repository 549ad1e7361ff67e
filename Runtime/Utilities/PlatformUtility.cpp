/*
 * Answers questions about the machine, each with a replaceable source: a processor count, a
 * monotonic clock and a memory size. The count override is atomic and the clock source sits behind
 * a mutex, while the memory query and its cached result are plain variables.
 */
#include "Runtime/Utilities/PlatformUtility.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <unistd.h>

namespace
{
std::atomic<int> s_ProcessorCountOverride{0};
PhysicalMemoryQuery s_PhysicalMemoryQuery = nullptr;
// Read once: the callers run on the main thread, so it takes no lock.
int s_CachedPhysicalMemoryMB = 0;
std::mutex s_MonotonicClockMutex;
std::function<double()> s_MonotonicClockSource;

double ReadMonotonicClock()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
} // namespace

int GetProcessorCount()
{
    const int overridden = s_ProcessorCountOverride.load(std::memory_order_relaxed);
    if (overridden > 0)
        return overridden;
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

void SetProcessorCountOverride(int count)
{
    s_ProcessorCountOverride.store(count > 0 ? count : 0, std::memory_order_relaxed);
}

double GetMonotonicTimeSeconds()
{
    // Initialised by the first call even when a source is installed, so returning to the real
    // clock later still measures from that call.
    static const double origin = ReadMonotonicClock();
    {
        std::lock_guard<std::mutex> lock(s_MonotonicClockMutex);
        // The source runs with the mutex held, so it must not call GetMonotonicTimeSeconds or
        // SetMonotonicClockSource itself.
        if (s_MonotonicClockSource)
            return s_MonotonicClockSource();
    }
    return ReadMonotonicClock() - origin;
}

void SetMonotonicClockSource(std::function<double()> source)
{
    std::lock_guard<std::mutex> lock(s_MonotonicClockMutex);
    s_MonotonicClockSource = std::move(source);
}

void SetPhysicalMemoryQuery(PhysicalMemoryQuery query)
{
    s_PhysicalMemoryQuery = query;
    // Dropping the cached size makes the next read go to the new query.
    s_CachedPhysicalMemoryMB = 0;
}

int GetPhysicalMemoryMB()
{
    // An unreadable size (0) is asked again next time.
    if (s_CachedPhysicalMemoryMB == 0 && s_PhysicalMemoryQuery != nullptr)
        s_CachedPhysicalMemoryMB = s_PhysicalMemoryQuery();
    return s_CachedPhysicalMemoryMB;
}
