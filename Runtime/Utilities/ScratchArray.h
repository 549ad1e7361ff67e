#pragma once

#include <cstddef>
#include <type_traits>

#include "Runtime/Allocator/MemoryManager.h"

// A per-call array of plain values: on the stack while its byte size plus 15
// bytes of alignment slack stays below 2000, else from the heap under the
// temporary label, 16-byte aligned, and freed with the array. An empty array
// reserves nothing.
template <class T> class ScratchArray
{
    // Values that need no constructor or destructor run, such as vectors
    // with default member values: the storage holds them as it is.
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "scratch arrays hold plain values");

public:
    static constexpr std::size_t kStackLimit = 2000;
    static constexpr std::size_t kAlignmentSlack = 15;
    static constexpr std::size_t kStackBytes = kStackLimit - kAlignmentSlack - 1;

    explicit ScratchArray(std::size_t count)
    {
        const std::size_t bytes = count * sizeof(T);
        if (count == 0)
            m_Data = nullptr;
        else if (bytes + kAlignmentSlack < kStackLimit)
            m_Data = reinterpret_cast<T*>(m_Stack);
        else
            m_Data = static_cast<T*>(MallocWithLabel(bytes, 16, kMemDefaultTemp));
    }
    ~ScratchArray()
    {
        if (IsOnHeap())
            FreeWithLabel(m_Data, kMemDefaultTemp);
    }
    ScratchArray(const ScratchArray&) = delete;
    ScratchArray& operator=(const ScratchArray&) = delete;

    T* data() { return m_Data; }
    T& operator[](std::size_t index) { return m_Data[index]; }
    bool IsOnHeap() const { return m_Data != nullptr && m_Data != reinterpret_cast<const T*>(m_Stack); }

private:
    alignas(16) unsigned char m_Stack[kStackBytes];
    T* m_Data;
};
