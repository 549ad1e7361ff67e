#include "Runtime/Allocator/MirunDefaultAllocator.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Runtime/Allocator/AllocationMath.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/RawBlockRecycler.h"

namespace
{
constexpr std::size_t kDefaultHeaderSize = sizeof(DefaultAllocationHeader);
constexpr int kDefaultHeaderMarker = 0x0DF0;

// The raw bytes a block of this size and alignment is laid out in.
std::size_t DefaultRawSize(std::size_t size, std::size_t align)
{
    return size + kDefaultHeaderSize + align - 1;
}

DefaultAllocationHeader* DefaultHeaderOf(const void* user)
{
    return reinterpret_cast<DefaultAllocationHeader*>(const_cast<char*>(static_cast<const char*>(user)) -
                                                      kDefaultHeaderSize);
}

std::size_t DefaultBlockSize(const DefaultAllocationHeader& header)
{
    return (std::size_t{header.sizeHigh} << 15) | (header.sizeLowAndGapFlag >> 1);
}

std::size_t DefaultBlockAlign(const DefaultAllocationHeader& header)
{
    return std::size_t{1} << (header.alignShiftAndMarker & 0xF);
}

std::size_t DefaultBlockGap(const DefaultAllocationHeader& header)
{
    if ((header.sizeLowAndGapFlag & 1) == 0)
        return 0;
    std::uint16_t gap;
    std::memcpy(&gap, reinterpret_cast<const char*>(&header) - sizeof(gap), sizeof(gap));
    return gap;
}

// Lays out a block in raw memory taken for size + 8 + align - 1 bytes and
// yields its user pointer, the first multiple of align at or after raw + 8.
void* PlaceDefaultBlock(char* raw, std::size_t size, std::size_t align, int allocatorIdentifier)
{
    const std::size_t gap = (align - 1) - ((reinterpret_cast<std::uintptr_t>(raw) + 7) & (align - 1));
    if (gap != 0)
    {
        const std::uint16_t storedGap = static_cast<std::uint16_t>(gap);
        std::memcpy(raw + gap - sizeof(storedGap), &storedGap, sizeof(storedGap));
    }
    DefaultAllocationHeader header;
    header.sizeLowAndGapFlag = static_cast<std::uint16_t>(((size & 0x7FFF) << 1) | (gap != 0 ? 1 : 0));
    header.sizeHigh = static_cast<std::uint16_t>(size >> 15);
    header.allocatorIdentifier = static_cast<std::uint16_t>(allocatorIdentifier);
    // HighestBitIndex in one instruction: align is at least 1.
    const int alignShift = std::bit_width(align) - 1;
    header.alignShiftAndMarker = static_cast<std::uint16_t>(kDefaultHeaderMarker + alignShift);
    std::memcpy(raw + gap, &header, sizeof(header));
    return raw + gap + kDefaultHeaderSize;
}
} // namespace

template <class LLAlloc>
MirunDefaultAllocator<LLAlloc>::MirunDefaultAllocator(const char* name) : BaseAllocator(name)
{
}

template <class LLAlloc>
void* MirunDefaultAllocator<LLAlloc>::Allocate(std::size_t size, std::size_t align)
{
    return size == 0 ? nullptr : AllocateBlock(size, align);
}

// Unlike Allocate, takes a size of 0: a block resized to nothing stays a block.
template <class LLAlloc>
void* MirunDefaultAllocator<LLAlloc>::AllocateBlock(std::size_t size, std::size_t align)
{
    if (size > kMaxSize || align > kMaxAlign)
        return nullptr;
    align = std::max<std::size_t>(align, 1);
    const std::size_t rawSize = DefaultRawSize(size, align);
    char* raw = static_cast<char*>(RawBlockRecycler<LLAlloc>::Take(rawSize));
    if (raw == nullptr)
        return nullptr;
    void* user = PlaceDefaultBlock(raw, size, align, m_AllocatorIdentifier);

    SpinLock::AutoLock lock(m_Lock);
    std::size_t tableBytes = 0;
    if (!m_AddressMap.Insert(user, tableBytes))
    {
        RawBlockRecycler<LLAlloc>::GiveBack(raw, rawSize);
        return nullptr;
    }
    AddOverhead(tableBytes);
    RegisterAllocation(size, BlockOverhead(align));
    return user;
}

// Always moves the block: resizing the raw block in place could hand its old
// address to another thread's allocation before the address map is updated.
template <class LLAlloc>
void* MirunDefaultAllocator<LLAlloc>::Reallocate(void* p, std::size_t size, std::size_t align)
{
    if (p == nullptr)
        return Allocate(size, align);
    void* moved = AllocateBlock(size, align);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, p, std::min(size, DefaultBlockSize(*DefaultHeaderOf(p))));
    Deallocate(p);
    return moved;
}

// Called with the lock held; false when p is not a block of this allocator.
template <class LLAlloc>
bool MirunDefaultAllocator<LLAlloc>::UnregisterBlock(void* p, RawBlock& raw)
{
    std::size_t releasedTableBytes = 0;
    if (!m_AddressMap.Remove(p, releasedTableBytes))
        return false;
    RemoveOverhead(releasedTableBytes);
    const DefaultAllocationHeader& header = *DefaultHeaderOf(p);
    const std::size_t size = DefaultBlockSize(header);
    const std::size_t align = DefaultBlockAlign(header);
    RegisterDeallocation(size, BlockOverhead(align));
    raw.start = reinterpret_cast<char*>(DefaultHeaderOf(p)) - DefaultBlockGap(header);
    raw.size = DefaultRawSize(size, align);
    return true;
}

template <class LLAlloc>
void MirunDefaultAllocator<LLAlloc>::Deallocate(void* p)
{
    DeallocateIfOwned(p);
}

template <class LLAlloc>
bool MirunDefaultAllocator<LLAlloc>::DeallocateIfOwned(void* p)
{
    if (p == nullptr)
        return false;
    RawBlock raw;
    {
        SpinLock::AutoLock lock(m_Lock);
        if (!UnregisterBlock(p, raw))
            return false;
    }
    RawBlockRecycler<LLAlloc>::GiveBack(raw.start, raw.size);
    return true;
}

template <class LLAlloc>
bool MirunDefaultAllocator<LLAlloc>::Contains(const void* p)
{
    SpinLock::AutoLock lock(m_Lock);
    return m_AddressMap.Contains(p);
}

template <class LLAlloc>
std::size_t MirunDefaultAllocator<LLAlloc>::GetPtrSize(const void* p) const
{
    return DefaultBlockSize(*DefaultHeaderOf(p));
}

template class MirunDefaultAllocator<LowLevelAllocator>;
