/*
 * Forwards the kit's allocate, resize and release calls to the labelled engine heap; memory must
 * be returned under the same label it was taken with.
 */
#include "Runtime/Dynamics/PhysicsKitAllocator.h"

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
constexpr std::size_t kKitAlignment = 16;
}

void* PhysicsKitAllocator::malloc(std::size_t size)
{
    return MallocWithLabel(size, kKitAlignment, kMemPhysics);
}

void* PhysicsKitAllocator::realloc(void* memory, std::size_t size)
{
    return ReallocWithLabel(memory, size, kKitAlignment, kMemPhysics);
}

void PhysicsKitAllocator::free(void* memory)
{
    FreeWithLabel(memory, kMemPhysics);
}
