#pragma once

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstddef>

// Equal-sized blocks cut from larger chunks (bubbles) with a free list, for
// objects created and destroyed often: taking and returning a block is one
// pointer exchange, and memory comes from the manager a bubble at a time.
// Not locked: one thread at a time uses a pool.
class MemoryPool
{
public:
    // Blocks hold a free-list link while unused and may hold pointers while in
    // use, so they are at least a pointer wide and a multiple of its alignment.
    static constexpr std::size_t kMinimumBlockSize = sizeof(void*);

    // threadSafe and name are accepted for callers' documentation only.
    MemoryPool(bool threadSafe, const char* name, std::size_t blockSize, std::size_t bubbleSize,
               MemLabelId label = kMemPoolAlloc);
    ~MemoryPool();
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // A block, or null when size exceeds the block size or no bubble can be had.
    void* Allocate(std::size_t size);
    // Null is ignored. The block must come from this pool.
    void Deallocate(void* block);

    std::size_t GetBlockSize() const { return m_BlockSize; }
    std::size_t GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    std::size_t GetBubbleCount() const { return m_Bubbles.size(); }

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };
    static_assert(sizeof(FreeBlock) == sizeof(void*), "free links are pointer-sized");

    void AddBubble();

    std::size_t m_BlockSize;
    std::size_t m_BubbleSize;
    std::size_t m_BlocksPerBubble;
    dynamic_array<void*> m_Bubbles;
    FreeBlock* m_FreeList = nullptr;
    bool m_AllowGrowth = true;
    MemLabelId m_Label;
};
