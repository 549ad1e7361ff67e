#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <new>

#include "Runtime/Allocator/MemoryManager.h"

// Lets the engine's standard containers and strings allocate under a label.
template <class T>
class STLAllocator
{
public:
    using value_type = T;

    explicit STLAllocator(MemLabelId label) : m_Label(label) {}
    template <class U>
    STLAllocator(const STLAllocator<U>& other) : m_Label(other.GetLabel())
    {
    }

    // Containers rely on allocate never yielding null, so a failure throws
    // (after the manager's out-of-memory report).
    T* allocate(std::size_t count)
    {
        if (count == 0)
            return nullptr;
        if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
            throw std::bad_array_new_length();
        void* p = MallocWithLabel(count * sizeof(T), std::max<std::size_t>(kDefaultMemoryAlignment, alignof(T)),
                                  m_Label, kAllocateOptionNone, "./Runtime/Allocator/STLAllocator.h", 54);
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) { FreeWithLabel(p, m_Label); }

    MemLabelId GetLabel() const { return m_Label; }

    template <class U>
    bool operator==(const STLAllocator<U>& other) const
    {
        return m_Label == other.GetLabel();
    }

private:
    MemLabelId m_Label;
};
