#pragma once

#include <cstdint>

namespace netkit {

// Milliseconds of the machine's monotonic clock. Every peer on one machine
// reads the same clock, so timestamps agree between them.
std::int64_t GetTime();

// Another clock's offset from ours (ours minus theirs), from their time read
// somewhere within a round trip that ended at now. Clocks that agree within
// that uncertainty are taken to be one clock, with offset exactly 0.
std::int64_t ClockOffset(std::int64_t now, std::int64_t theirTime, std::int64_t roundTrip);

// Sleeps the given milliseconds; 0 yields the processor once.
void Sleep(int milliseconds);

}  // namespace netkit
