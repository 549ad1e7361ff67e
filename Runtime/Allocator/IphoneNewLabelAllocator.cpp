#include "Runtime/Allocator/IphoneNewLabelAllocator.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Runtime/Allocator/AllocationMath.h"

namespace
{
// User-space addresses use 48 bits, so the tag's top 16 bits are always these;
// no address, no default-allocator header (0x0DFx) and no heap size field has them.
constexpr std::uintptr_t kNewDeleteTagKey = 0xA5C3'5A17'C0DE'0F0F;
constexpr int kSizeBits = 56;
constexpr std::size_t kSizeMask = (std::size_t{1} << kSizeBits) - 1;

struct NewDeletePrefix
{
    std::size_t sizeAndOffsetShift; // size in bits 0-55; log2(user - raw) above
    std::uintptr_t tag;
};
static_assert(sizeof(NewDeletePrefix) == IphoneNewLabelAllocator::kPrefixSize, "the prefix is two words");

std::uintptr_t NewDeleteTagFor(const void* user) { return reinterpret_cast<std::uintptr_t>(user) ^ kNewDeleteTagKey; }

NewDeletePrefix* NewDeletePrefixOf(const void* user)
{
    return reinterpret_cast<NewDeletePrefix*>(const_cast<char*>(static_cast<const char*>(user)) -
                                              sizeof(NewDeletePrefix));
}

std::size_t NewDeleteOffset(const NewDeletePrefix* prefix)
{
    return std::size_t{1} << (prefix->sizeAndOffsetShift >> kSizeBits);
}

char* NewDeleteRawOf(const void* user)
{
    return const_cast<char*>(static_cast<const char*>(user)) - NewDeleteOffset(NewDeletePrefixOf(user));
}

// Peeks at the word before a pointer on the pointer's own page. Before a block
// of another heap that word belongs to that heap, so the sanitizers are told
// to let the read pass.
__attribute__((no_sanitize("address", "thread"))) bool HasNewDeleteTag(const void* user)
{
    return NewDeletePrefixOf(user)->tag == NewDeleteTagFor(user);
}

constexpr std::size_t kSmallestPageSize = 4096;

bool StartsAPage(const void* p) { return IsAligned(p, kSmallestPageSize); }

// The user pointer sits this far into the raw block; the prefix fits before it.
std::size_t NewDeleteOffsetFor(std::size_t align) { return std::max(align, IphoneNewLabelAllocator::kPrefixSize); }
} // namespace

void* IphoneNewLabelAllocator::PlaceBlock(void* raw, std::size_t offset, std::size_t size)
{
    if (raw == nullptr)
        return nullptr;
    char* user = static_cast<char*>(raw) + offset;
    if (StartsAPage(user))
    {
        Mutex::AutoLock lock(m_PageStartMutex);
        std::size_t tableBytes = 0;
        if (!m_PageStartBlocks.Insert(user, tableBytes))
        {
            std::free(raw);
            return nullptr;
        }
    }
    NewDeletePrefix* prefix = NewDeletePrefixOf(user);
    const std::size_t offsetShift = static_cast<std::size_t>(HighestBitIndex(static_cast<std::uint32_t>(offset)));
    prefix->sizeAndOffsetShift = size | (offsetShift << kSizeBits);
    prefix->tag = NewDeleteTagFor(user);
    return user;
}

void* IphoneNewLabelAllocator::Allocate(std::size_t size, std::size_t align)
{
    const std::size_t offset = NewDeleteOffsetFor(align);
    if (size > kSizeMask || offset > 0xFFFF'FFFF || AdditionOverflows(size, offset))
        return nullptr;
    if (offset == kPrefixSize)
        return PlaceBlock(std::malloc(size + offset), offset, size);
    void* raw = nullptr;
    if (posix_memalign(&raw, offset, size + offset) != 0)
        return nullptr;
    return PlaceBlock(raw, offset, size);
}

// Moves rather than resizing with realloc: the moved block's address must be
// recorded before the old one is given up, or a failure would lose both.
void* IphoneNewLabelAllocator::Reallocate(void* p, std::size_t size, std::size_t align)
{
    if (p == nullptr)
        return Allocate(size, align);
    return MoveAllocation(p, size, align);
}

void IphoneNewLabelAllocator::Deallocate(void* p)
{
    if (p == nullptr)
        return;
    if (StartsAPage(p))
    {
        Mutex::AutoLock lock(m_PageStartMutex);
        std::size_t releasedTableBytes = 0;
        m_PageStartBlocks.Remove(p, releasedTableBytes);
    }
    NewDeletePrefixOf(p)->tag = 0;
    std::free(NewDeleteRawOf(p));
}

bool IphoneNewLabelAllocator::Contains(const void* p)
{
    if (p == nullptr || !IsAligned(p, kPrefixSize))
        return false;
    if (!StartsAPage(p))
        return HasNewDeleteTag(p);
    Mutex::AutoLock lock(m_PageStartMutex);
    return m_PageStartBlocks.Contains(p);
}

std::size_t IphoneNewLabelAllocator::GetPtrSize(const void* p) const
{
    return NewDeletePrefixOf(p)->sizeAndOffsetShift & kSizeMask;
}
