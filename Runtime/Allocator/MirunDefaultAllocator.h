#pragma once

#include <cstdint>

#include "Runtime/Allocator/AllocatorAddressMap.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Threads/SpinLock.h"

// The eight bytes right before every user pointer of a default allocator.
struct DefaultAllocationHeader
{
    // Bit 0: an alignment gap precedes the header (its last two bytes hold the
    // gap's length); bits 1-15: size bits 0-14.
    std::uint16_t sizeLowAndGapFlag;
    std::uint16_t sizeHigh; // size bits 15-30
    std::uint16_t allocatorIdentifier;
    std::uint16_t alignShiftAndMarker; // 0x0DF0 + log2(align)
};
static_assert(sizeof(DefaultAllocationHeader) == 8, "the header layout is fixed at four half-words");

// A general heap over the low-level allocator: a small header per block and an
// address map that tells its own blocks from any other pointer. Cache-line
// aligned, so its statistics and its lock share the line every operation
// takes.
template <class LLAlloc>
class alignas(64) MirunDefaultAllocator final : public BaseAllocator
{
public:
    // The header keeps 31 bits of size and 4 bits of log2(align).
    static constexpr std::size_t kMaxSize = 0x7FFFFFFF;
    static constexpr std::size_t kMaxAlign = 1u << 15;

    explicit MirunDefaultAllocator(const char* name);
    ~MirunDefaultAllocator() override = default;

    void* Allocate(std::size_t size, std::size_t align) override;
    void* Reallocate(void* p, std::size_t size, std::size_t align) override;
    void Deallocate(void* p) override;
    bool DeallocateIfOwned(void* p) override;
    bool Contains(const void* p) override;
    std::size_t GetPtrSize(const void* p) const override;
    void* MapPointer(void* p) override { return p; }

    // Bookkeeping bytes one live block of this alignment counts.
    static constexpr std::size_t BlockOverhead(std::size_t align) { return align + 7; }

private:
    // Both sit on the path of every allocation and release: inlined there.
    [[gnu::always_inline]] inline void* AllocateBlock(std::size_t size, std::size_t align);
    struct RawBlock
    {
        void* start = nullptr;
        std::size_t size = 0;
    };
    // Deregisters a block and clears its bit; yields its raw memory for the
    // caller to release outside the lock. False for a pointer it does not own.
    [[gnu::always_inline]] inline bool UnregisterBlock(void* p, RawBlock& raw);

    // Guards the statistics and the address map only: the system heap is
    // called outside it, and nothing under it calls out, so it never needs to
    // be taken twice by one thread.
    SpinLock m_Lock;
    AllocatorAddressMap<LLAlloc> m_AddressMap;
};
