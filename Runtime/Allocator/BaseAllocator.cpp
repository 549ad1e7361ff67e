/*
 * Supplies the defaults a derived allocator falls back on and the counters behind its statistics.
 * Optional queries answer with null, zero or nothing written, so a derived class overrides just
 * what it supports. MoveAllocation ties the virtual Allocate, GetPtrSize and Deallocate together
 * into a resize by copy.
 */
#include "Runtime/Allocator/BaseAllocator.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace
{
// Identifiers below 16 are left to allocators outside the manager's list.
std::atomic<int> s_NextAllocatorIdentifier{16};
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_AllocatorIdentifier(s_NextAllocatorIdentifier.fetch_add(1, std::memory_order_relaxed))
{
}

void* BaseAllocator::Reallocate(void*, std::size_t, std::size_t) { return nullptr; }

bool BaseAllocator::DeallocateIfOwned(void* p)
{
    if (!Contains(p))
        return false;
    Deallocate(p);
    return true;
}

void BaseAllocator::GetFreeBlockHistogram(std::uint32_t*, int) const {}

void BaseAllocator::GetUsedBlockHistogram(std::uint32_t*, int) const {}

std::size_t BaseAllocator::GetPtrSize(const void*) const { return 0; }

void* BaseAllocator::MapPointer(void*) { return nullptr; }

void BaseAllocator::RegisterAllocation(std::size_t size, std::size_t overhead)
{
    m_Used += size;
    m_Overhead += overhead;
    if (m_Used > m_Peak)
        m_Peak = m_Used;
    ++m_NumAllocations;
}

void* BaseAllocator::MoveAllocation(void* p, std::size_t size, std::size_t align)
{
    void* moved = Allocate(size, align);
    if (moved == nullptr)
        return nullptr;
    // The smaller of the two sizes bounds the copy: shrinking must not overrun the new block,
    // growing must not read past the old one. A derived class must therefore override GetPtrSize,
    // since the default of 0 copies nothing.
    std::memcpy(moved, p, std::min(size, GetPtrSize(p)));
    Deallocate(p);
    return moved;
}

void BaseAllocator::RegisterDeallocation(std::size_t size, std::size_t overhead)
{
    m_Used -= size;
    m_Overhead -= overhead;
    --m_NumAllocations;
}

int HighestBitIndex(std::uint32_t value)
{
    static const signed char kHighestBitOfNibble[16] = {-1, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
    int base = 0;
    // Halves the search each round: 0x1234 fails the 16 test, then 8 gives base 8 and value 0x12,
    // then 4 gives base 12 and value 1, so the result is 12.
    for (int width = 16; width >= 4; width /= 2)
    {
        if (value >> width)
        {
            base += width;
            value >>= width;
        }
    }
    return base + kHighestBitOfNibble[value];
}
