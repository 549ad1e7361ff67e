#pragma once

#include <cstddef>

namespace physicskit {

// The kit's own buffers (cooked mesh data) come from here. Bullet's internal
// allocations keep Bullet's heap: its hook is process-wide and cannot be
// switched once anything has been allocated through it.
class UserAllocator {
public:
    virtual ~UserAllocator() = default;
    virtual void* malloc(std::size_t size) = 0;
    virtual void* realloc(void* memory, std::size_t size) = 0;
    virtual void free(void* memory) = 0;
};

}  // namespace physicskit
