/*
 * Reads a steady millisecond clock, estimates the offset to another clock and pauses the calling
 * thread.
 */
#include "External/netkit/Clock.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace netkit {

std::int64_t GetTime()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::int64_t ClockOffset(std::int64_t now, std::int64_t theirTime, std::int64_t roundTrip)
{
    // Takes their reading as made mid-trip: now 1000, theirs 500 and round trip 100 give 450.
    const std::int64_t offset = now - (theirTime + roundTrip / 2);
    return std::abs(offset) <= roundTrip / 2 + 1 ? 0 : offset;
}

void Sleep(int milliseconds)
{
    if (milliseconds <= 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace netkit
