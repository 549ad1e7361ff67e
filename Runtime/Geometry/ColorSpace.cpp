#include "Runtime/Geometry/ColorSpace.h"

#include <atomic>

namespace
{
// Written once on the main thread and read from any thread afterwards.
std::atomic<int> gActiveColorSpace {-1};
}

void SetActiveColorSpace(int colorSpace)
{
    gActiveColorSpace.store(colorSpace, std::memory_order_relaxed);
}

int GetActiveColorSpace()
{
    return gActiveColorSpace.load(std::memory_order_relaxed);
}
