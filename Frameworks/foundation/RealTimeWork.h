#pragma once
// Work that goes on in real time off the main loop and ends in something the
// main loop hears of: a web request in flight, a block on a worker thread, a
// clip being played out. A virtual clock that keeps pace with it (the host's
// --virtual-time) moves no faster than real time while any is outstanding,
// so it cannot run past a reply that is on its way. Any thread.

namespace foundation {

namespace RealTimeWork {

void begin();
// Once for every begin.
void end();
bool outstanding();

}  // namespace RealTimeWork

}  // namespace foundation
