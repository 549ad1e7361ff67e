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

void* PlaceNewDeleteBlock(void* raw, std::size_t offset, std::size_t size)
{
    if (raw == nullptr)
        return nullptr;
    char* user = static_cast<char*>(raw) + offset;
    NewDeletePrefix* prefix = NewDeletePrefixOf(user);
    const std::size_t offsetShift = static_cast<std::size_t>(HighestBitIndex(static_cast<std::uint32_t>(offset)));
    prefix->sizeAndOffsetShift = size | (offsetShift << kSizeBits);
    prefix->tag = NewDeleteTagFor(user);
    return user;
}

// The user pointer sits this far into the raw block; the prefix fits before it.
std::size_t NewDeleteOffsetFor(std::size_t align) { return std::max(align, IphoneNewLabelAllocator::kPrefixSize); }
} // namespace

void* IphoneNewLabelAllocator::Allocate(std::size_t size, std::size_t align)
{
    const std::size_t offset = NewDeleteOffsetFor(align);
    if (size > kSizeMask || offset > 0xFFFF'FFFF || AdditionOverflows(size, offset))
        return nullptr;
    if (offset == kPrefixSize)
        return PlaceNewDeleteBlock(std::malloc(size + offset), offset, size);
    void* raw = nullptr;
    if (posix_memalign(&raw, offset, size + offset) != 0)
        return nullptr;
    return PlaceNewDeleteBlock(raw, offset, size);
}

void* IphoneNewLabelAllocator::Reallocate(void* p, std::size_t size, std::size_t align)
{
    if (p == nullptr)
        return Allocate(size, align);
    const std::size_t offset = NewDeleteOffset(NewDeletePrefixOf(p));
    if (offset == kPrefixSize && NewDeleteOffsetFor(align) == kPrefixSize)
    {
        if (size > kSizeMask || AdditionOverflows(size, offset))
            return nullptr;
        // The old block's tag must not survive at an address the heap may
        // hand out again; restore it when the heap refuses.
        NewDeletePrefixOf(p)->tag = 0;
        void* resized = PlaceNewDeleteBlock(std::realloc(NewDeleteRawOf(p), size + offset), offset, size);
        if (resized == nullptr)
            NewDeletePrefixOf(p)->tag = NewDeleteTagFor(p);
        return resized;
    }
    // posix_memalign blocks lose their alignment in realloc: move by hand.
    void* moved = Allocate(size, align);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, p, std::min(size, GetPtrSize(p)));
    Deallocate(p);
    return moved;
}

void IphoneNewLabelAllocator::Deallocate(void* p)
{
    if (p == nullptr)
        return;
    NewDeletePrefixOf(p)->tag = 0;
    std::free(NewDeleteRawOf(p));
}

// Peeks at the word before any pointer it is asked about; before a block of
// another heap that word is that heap's own header, always mapped, which is
// why the sanitizer is told to let the read pass.
__attribute__((no_sanitize_address)) bool IphoneNewLabelAllocator::Contains(const void* p)
{
    return p != nullptr && IsAligned(p, kPrefixSize) && NewDeletePrefixOf(p)->tag == NewDeleteTagFor(p);
}

std::size_t IphoneNewLabelAllocator::GetPtrSize(const void* p) const
{
    return NewDeletePrefixOf(p)->sizeAndOffsetShift & kSizeMask;
}
