/*
 * Carves temporary allocations from one block by moving its top, and chains them, newest first,
 * through the headers in front of the user pointers. A request that does not fit the block is
 * taken from the memory manager and joins the same chain, so both kinds are popped in one order. A
 * release below the top only sets a mark; the space comes back once the entries above it are
 * popped. The allocators also form a list under a mutex, through which a thread can recognise
 * temporary memory of another thread's stack.
 */
#include "Runtime/Allocator/StackAllocator.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/MirunDefaultAllocator.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The size sits above this bit: 100 bytes are stored as 200 while live and as 201 once released.
constexpr std::size_t kStackReleasedMark = 1;
// The size shares its word with the released mark.
constexpr std::size_t kMaxStackAllocationSize = SIZE_MAX >> 1;

// Headers hold pointers, so every allocation is at least pointer-aligned.
std::size_t StackAlignment(std::size_t align) { return std::max(align, alignof(StackAllocationHeader)); }

// The sum includes align to leave room for rounding up, so the total computed afterwards cannot
// wrap to a small number.
bool StackRequestTooLarge(std::size_t size, std::size_t headerSpace, std::size_t align)
{
    return size > kMaxStackAllocationSize || AdditionOverflows(size, headerSpace + align);
}

// Every live stack allocator's block, so that a temporary block released on a
// thread that did not take it is recognised instead of being passed to free.
std::mutex s_StackBlockRegistryMutex;
// Head of a list linked through the allocators themselves, so registering one allocates nothing.
StackAllocator* s_FirstRegisteredStack = nullptr;

bool IsStackAllocationReleased(const StackAllocationHeader* header)
{
    return (header->sizeAndReleasedMark & kStackReleasedMark) != 0;
}
} // namespace

StackAllocator::StackAllocator(std::size_t blockSize, const char* name)
  : BaseAllocator(name), m_Block(static_cast<char*>(LowLevelAllocator::Malloc(blockSize)))
{
    // With size 0 InBlock matches no address, which sends requests to the overflow path without a
    // separate null test.
    m_BlockSize = m_Block != nullptr ? blockSize : 0;
    m_Reserved = m_BlockSize;
    Register();
}

StackAllocator::~StackAllocator()
{
    // Overflow entries lie above the in-block ones, so the walk stops at the first entry inside
    // the block; the rest goes with the block.
    while (m_LastAllocation != nullptr && !InBlock(m_LastAllocation))
    {
        StackAllocationHeader* header = HeaderOf(m_LastAllocation);
        m_LastAllocation = header->previous;
        FreeWithLabel(header->region, kMemTempOverflow);
    }
    // Must come before the free, or another thread could match a pointer against an address range
    // already given back.
    Unregister();
    LowLevelAllocator::Free(m_Block);
}

void* StackAllocator::Allocate(std::size_t size, std::size_t align)
{
    align = StackAlignment(align);
    const std::size_t headerSpace = HeaderSpace(align);
    if (StackRequestTooLarge(size, headerSpace, align))
        return nullptr;
    // For 100 bytes at alignment 16 the header space is 32 and the total 144: from offset 0 the
    // user pointer lies at 32, the top moves to 132 and the next region at that alignment starts
    // at 144.
    const std::size_t total = AlignUp(size + headerSpace, align);
    char* region = AlignUp(Top(), align);
    // Strictly less: a request that exactly fills the block overflows.
    const bool fitsInBlock = InBlock(region) && total < m_BlockSize - static_cast<std::size_t>(region - m_Block);
    if (!fitsInBlock)
    {
        region = static_cast<char*>(MallocWithLabel(total, align, kMemTempOverflow));
        if (region == nullptr)
            return nullptr;
    }
    // Nothing is linked or counted before this point, so a failed request leaves the chain as it
    // was.
    char* user = region + headerSpace;
    StackAllocationHeader* header = HeaderOf(user);
    header->sizeAndReleasedMark = size << 1;
    header->previous = m_LastAllocation;
    header->region = region;
    m_LastAllocation = user;
    RegisterAllocation(size, kHeaderSize);
    return user;
}

// Needs a non-empty chain. With A, B and C stacked and B already marked, popping C takes B along
// and stops at A, so a marked entry never stays on top.
void StackAllocator::PopTop()
{
    do
    {
        StackAllocationHeader* header = HeaderOf(m_LastAllocation);
        // Settled before the top moves on; the link, too, is read before the free takes the header
        // away.
        const bool overflow = !InBlock(m_LastAllocation);
        m_LastAllocation = header->previous;
        if (overflow)
            FreeWithLabel(header->region, kMemTempOverflow);
    } while (m_LastAllocation != nullptr && IsStackAllocationReleased(HeaderOf(m_LastAllocation)));
}

void StackAllocator::Deallocate(void* p)
{
    if (p == nullptr)
        return;
    StackAllocationHeader* header = HeaderOf(p);
    // Counted at the release and not in PopTop, so a marked entry is not counted again. The size
    // is read first because popping may free the header.
    if (!IsStackAllocationReleased(header))
        RegisterDeallocation(SizeOf(p), kHeaderSize);
    if (p == m_LastAllocation)
        PopTop();
    else
        header->sizeAndReleasedMark |= kStackReleasedMark;
}

// An in-block address matches even above the top, as long as the chain is not empty; an overflow
// allocation matches only by its exact user pointer.
bool StackAllocator::Contains(const void* p)
{
    if (m_LastAllocation == nullptr)
        return false;
    if (InBlock(p))
        return true;
    for (char* entry = m_LastAllocation; entry != nullptr && !InBlock(entry); entry = HeaderOf(entry)->previous)
    {
        if (entry == p)
            return true;
    }
    return false;
}

std::size_t StackAllocator::GetPtrSize(const void* p) const { return SizeOf(p); }

void* StackAllocator::Reallocate(void* p, std::size_t size, std::size_t align)
{
    if (p == nullptr)
        return Allocate(size, align);
    align = StackAlignment(align);
    if (!InBlock(p))
        return ReallocateOverflow(static_cast<char*>(p), size, align);

    if (p == m_LastAllocation && IsAligned(p, align))
    {
        StackAllocationHeader* header = HeaderOf(p);
        const std::size_t oldSize = SizeOf(p);
        char* alignedTop = AlignUp(Top(), align);
        const std::size_t spaceLeft =
            InBlock(alignedTop) ? m_BlockSize - static_cast<std::size_t>(alignedTop - m_Block) : 0;
        // In a 16-aligned block of 1024 bytes, with p at offset 32, 100 bytes old and alignment
        // 16, the top 132 rounds up to 144 and leaves 880: up to 979 bytes stay in place, ending
        // at 1011.
        if (size < oldSize + spaceLeft)
        {
            header->sizeAndReleasedMark = size << 1;
            RegisterDeallocation(oldSize, kHeaderSize);
            RegisterAllocation(size, kHeaderSize);
            return p;
        }
    }
    return MoveAllocation(p, size, align);
}

void* StackAllocator::ReallocateOverflow(char* p, std::size_t size, std::size_t align)
{
    StackAllocationHeader* header = HeaderOf(p);
    char* region = header->region;
    // A region made for alignment 16 has 32 bytes here. Alignment 64 needs 64 and moves the
    // content; alignment 32 also needs 32, so the region's own address decides.
    const std::size_t headerSpace = static_cast<std::size_t>(p - region);
    // The region is resized in place only while its layout stays valid for
    // the new alignment; otherwise the content moves like an in-block one.
    if (!IsAligned(region, align) || headerSpace != HeaderSpace(align))
        return MoveAllocation(p, size, align);

    // The allocation above holds a link to this one; find it before anything
    // moves, so that a broken chain never leaves a dangling link behind.
    char* above = nullptr;
    if (p != m_LastAllocation)
    {
        for (char* entry = m_LastAllocation; entry != nullptr && !InBlock(entry);
             entry = HeaderOf(entry)->previous)
        {
            if (HeaderOf(entry)->previous == p)
            {
                above = entry;
                break;
            }
        }
        if (above == nullptr)
        {
            LogConsoleMessage("Allocation no found in temp allocation list", 0, __FILE__, __LINE__, 0x8011);
            return nullptr;
        }
    }

    if (StackRequestTooLarge(size, headerSpace, align))
        return nullptr;
    // Read before the resize, which may invalidate the old header.
    const std::size_t oldSize = SizeOf(p);
    char* movedRegion =
        static_cast<char*>(ReallocWithLabel(region, AlignUp(size + headerSpace, align), align, kMemTempOverflow));
    if (movedRegion == nullptr)
        return nullptr;
    char* moved = movedRegion + headerSpace;
    StackAllocationHeader* movedHeader = HeaderOf(moved);
    // The link to the entry below is not rewritten, as it travels with the region's content; the
    // region's address may have changed.
    movedHeader->region = movedRegion;
    movedHeader->sizeAndReleasedMark = size << 1;
    if (above != nullptr)
        HeaderOf(above)->previous = moved;
    else
        m_LastAllocation = moved;
    RegisterDeallocation(oldSize, kHeaderSize);
    RegisterAllocation(size, kHeaderSize);
    return moved;
}

void StackAllocator::Register()
{
    std::lock_guard<std::mutex> lock(s_StackBlockRegistryMutex);
    // New entries go in front and keep a null previous link, by which Unregister recognises the
    // head.
    m_NextRegistered = s_FirstRegisteredStack;
    if (s_FirstRegisteredStack != nullptr)
        s_FirstRegisteredStack->m_PreviousRegistered = this;
    s_FirstRegisteredStack = this;
}

void StackAllocator::Unregister()
{
    std::lock_guard<std::mutex> lock(s_StackBlockRegistryMutex);
    if (m_PreviousRegistered != nullptr)
        m_PreviousRegistered->m_NextRegistered = m_NextRegistered;
    else
        s_FirstRegisteredStack = m_NextRegistered;
    if (m_NextRegistered != nullptr)
        m_NextRegistered->m_PreviousRegistered = m_PreviousRegistered;
}

bool StackAllocator::IsTemporaryMemoryOfAnyThread(const void* p, BaseAllocator& overflowAllocator)
{
    {
        // Held during the walk so that no listed allocator can unregister and free its block
        // meanwhile; released before the overflow allocator is asked.
        std::lock_guard<std::mutex> lock(s_StackBlockRegistryMutex);
        for (StackAllocator* stack = s_FirstRegisteredStack; stack != nullptr; stack = stack->m_NextRegistered)
        {
            if (stack->InBlock(p))
                return true;
        }
    }
    // An overflow allocation lies one header space into its region, a block of
    // the overflow allocator; its header names that region. The header is
    // read only once the candidate block is known to cover it.
    const std::uintptr_t user = reinterpret_cast<std::uintptr_t>(p);
    // The alignment used for p is unknown, so the powers of two are tried in turn: 16 puts the
    // region 32 bytes before p, 64 puts it 64 before.
    for (std::size_t align = alignof(StackAllocationHeader);
         align <= MirunDefaultAllocator<LowLevelAllocator>::kMaxAlign; align *= 2)
    {
        const std::size_t headerSpace = HeaderSpace(align);
        // Header space never shrinks as the alignment grows, so larger ones would not fit either;
        // a null p ends here at once.
        if (user < headerSpace)
            break;
        char* region = reinterpret_cast<char*>(user - headerSpace);
        if (overflowAllocator.Contains(region) && overflowAllocator.GetPtrSize(region) >= headerSpace &&
            HeaderOf(p)->region == region)
            return true;
    }
    return false;
}
