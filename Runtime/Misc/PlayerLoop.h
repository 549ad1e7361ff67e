#pragma once

#include <cstdint>

// Durations of the parts of one pass, in raw monotonic clock ticks (read
// without conversion, so timing costs nothing during the pass). Zeroed when a
// pass begins, except the first.
struct PlayerLoopTimings
{
    std::uint64_t fixedBehaviours = 0;
    std::uint64_t physics = 0;
    std::uint64_t behaviours = 0;
    std::uint64_t delayedCalls = 0;
    std::uint64_t skinning = 0;
    std::uint64_t animation = 0;
    std::uint64_t rendering = 0;
    std::uint32_t fixedStepCount = 0;
};

// One pass of the engine, on the main thread: time, loading hand-over,
// input, the fixed steps, scripts, every subsystem's per-pass update, then
// drawing. A pass started from inside a pass is refused. Always true.
bool PlayerLoop();

const PlayerLoopTimings& GetPlayerLoopTimings();
// True only while the pass draws; pixel read-backs asked for outside it wait for it.
bool IsPlayerRendering();
// The player as freshly started: the next pass is a first pass again.
void ResetPlayerLoop();
