#pragma once

#include <cstddef>

#include "External/physicskit/UserAllocator.h"

// Routes the physics kit's own buffers through the engine memory manager,
// 16-byte aligned, all under the physics label so they show in its totals.
class PhysicsKitAllocator final : public physicskit::UserAllocator
{
public:
    void* malloc(std::size_t size) override;
    void* realloc(void* memory, std::size_t size) override;
    void free(void* memory) override;
};
