#pragma once

#include <functional>

// Number of processors of the machine; the job scheduler starts one worker
// fewer than this.
int GetProcessorCount();

// Makes GetProcessorCount report count (tests use 1 to get the inline job
// scheduler); 0 goes back to the real count.
void SetProcessorCountOverride(int count);

// Seconds since the first call, from a monotonic clock, for time budgets
// that must not jump with the wall clock.
double GetMonotonicTimeSeconds();

// Makes GetMonotonicTimeSeconds answer source() (tests hand it a run loop's
// virtual clock); an empty source goes back to the real clock.
void SetMonotonicClockSource(std::function<double()> source);

// Megabytes of physical memory, for the graphics-memory estimate. The host
// installs the query at start-up; until then it is 0 (unknown). The first
// size read is kept until another query is installed.
using PhysicalMemoryQuery = int (*)();
void SetPhysicalMemoryQuery(PhysicalMemoryQuery query);
int GetPhysicalMemoryMB();
