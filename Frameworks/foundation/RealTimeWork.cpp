/*
 * Keeps one atomic count that begin raises and end lowers; work is outstanding while it exceeds
 * zero.
 */
#include "Frameworks/foundation/RealTimeWork.h"

#include <atomic>

namespace foundation::RealTimeWork {

namespace {

std::atomic<int> outstandingCount{0};

}  // namespace

void begin() { ++outstandingCount; }

void end() { --outstandingCount; }

bool outstanding() { return outstandingCount.load() > 0; }

}  // namespace foundation::RealTimeWork
