#pragma once

#include <cstddef>

#include "Runtime/Allocator/AllocationMath.h"
#include "Runtime/Allocator/BaseAllocator.h"

// Right before every user pointer of a stack allocator.
struct StackAllocationHeader
{
    std::size_t sizeAndReleasedMark; // bit 0: released, waiting to be popped; the size above it
    char* previous;                  // user pointer of the allocation below, null for the first
    char* region;                    // where the allocation was carved: in the block, or its overflow block
};
static_assert(sizeof(StackAllocationHeader) == 3 * sizeof(void*), "one size word and two pointers");

// Temporary memory of one thread: a pointer bump in one block with a header per
// allocation. Releasing the top pops it (and any released allocations beneath
// it); releasing anything else only marks it. Requests that do not fit go to
// overflow blocks under TempOverflow, and while the top lies in one, every
// further request overflows too, so overflow allocations always sit above the
// in-block ones. Used by one thread only, without a lock.
class StackAllocator final : public BaseAllocator
{
public:
    static constexpr std::size_t kHeaderSize = sizeof(StackAllocationHeader);
    static constexpr std::size_t HeaderSpace(std::size_t align) { return AlignUp(kHeaderSize, align); }

    // The block size is also the reserved size; 0 when the block could not be
    // taken, and then every request overflows.
    StackAllocator(std::size_t blockSize, const char* name);
    // Releases the block and every overflow block still alive.
    ~StackAllocator() override;

    void* Allocate(std::size_t size, std::size_t align) override;
    void* Reallocate(void* p, std::size_t size, std::size_t align) override;
    void Deallocate(void* p) override;
    bool Contains(const void* p) override;
    std::size_t GetPtrSize(const void* p) const override;

    // True when p is temporary memory of any thread's stack allocator: in a
    // block, or the user pointer of an overflow block that overflowAllocator
    // holds. Such a pointer must never reach the system heap.
    static bool IsTemporaryMemoryOfAnyThread(const void* p, BaseAllocator& overflowAllocator);

private:
    static StackAllocationHeader* HeaderOf(const void* user)
    {
        return reinterpret_cast<StackAllocationHeader*>(const_cast<void*>(user)) - 1;
    }
    static std::size_t SizeOf(const void* user) { return HeaderOf(user)->sizeAndReleasedMark >> 1; }
    bool InBlock(const void* p) const { return p >= m_Block && p < m_Block + m_BlockSize; }
    // The end of the newest allocation: where the next one is carved.
    char* Top() const { return m_LastAllocation != nullptr ? m_LastAllocation + SizeOf(m_LastAllocation) : m_Block; }
    void PopTop();
    void* ReallocateOverflow(char* p, std::size_t size, std::size_t align);
    void Register();
    void Unregister();

    char* m_Block;
    std::size_t m_BlockSize;
    char* m_LastAllocation = nullptr;
    // Links of the process-wide list of blocks, guarded by its mutex.
    StackAllocator* m_PreviousRegistered = nullptr;
    StackAllocator* m_NextRegistered = nullptr;
};
