#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

// A standard allocator straight over the platform heap (malloc and free).
// The benchmark programs link the engine, which replaces the global
// operator new; standard containers used as baselines take this allocator
// so that they measure the platform, not the engine.
template <class T>
struct PlatformHeapAllocator
{
    using value_type = T;

    PlatformHeapAllocator() = default;
    template <class U> PlatformHeapAllocator(const PlatformHeapAllocator<U>&) {}

    T* allocate(std::size_t count)
    {
        if (void* p = std::malloc(count * sizeof(T)))
            return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) { std::free(p); }

    template <class U> bool operator==(const PlatformHeapAllocator<U>&) const { return true; }
};
