#pragma once

#include <cstddef>

namespace physicskit {

// Memory the kit keeps for its own data (cooked mesh buffers) comes from here.
class UserAllocator {
public:
    virtual ~UserAllocator() = default;
    virtual void* malloc(std::size_t size) = 0;
    virtual void* realloc(void* memory, std::size_t size) = 0;
    virtual void free(void* memory) = 0;
};

}  // namespace physicskit
