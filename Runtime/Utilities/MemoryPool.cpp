#include "Runtime/Utilities/MemoryPool.h"

#include "Runtime/Allocator/AllocationMath.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
std::size_t PoolBlockSize(std::size_t requested)
{
    const std::size_t aligned = AlignUp(requested, alignof(void*));
    return aligned < MemoryPool::kMinimumBlockSize ? MemoryPool::kMinimumBlockSize : aligned;
}

// The line is the caller's, so the log points at the failure, not here.
void LogMemoryPoolError(const std::string& message, int line)
{
    LogConsoleMessageString(message, 0, __FILE__, line, kLogError);
}
} // namespace

MemoryPool::MemoryPool(bool /*threadSafe*/, const char* /*name*/, std::size_t blockSize, std::size_t bubbleSize,
                       MemLabelId label)
    : m_BlockSize(PoolBlockSize(blockSize)),
      m_BubbleSize(bubbleSize),
      m_BlocksPerBubble(bubbleSize / m_BlockSize),
      m_Bubbles(label),
      m_Label(label)
{
    // A bubble without a single block would be taken again on every request.
    if (m_BlocksPerBubble == 0)
        LogMemoryPoolError(FormatString("bubble size %zu cannot hold a block of %zu bytes", bubbleSize, m_BlockSize), __LINE__);
}

MemoryPool::~MemoryPool()
{
    for (void* bubble : m_Bubbles)
        FreeWithLabel(bubble, m_Label);
    m_Bubbles.ClearAndRelease();
    m_FreeList = nullptr;
}

void* MemoryPool::Allocate(std::size_t size)
{
    if (size > m_BlockSize)
    {
        LogMemoryPoolError(FormatString("requested larger amount than block size! requested: %d, blocksize: %d",
                                        static_cast<int>(size), static_cast<int>(m_BlockSize)), __LINE__);
        return nullptr;
    }
    if (!m_FreeList)
        AddBubble();
    if (!m_FreeList)
        return nullptr;

    FreeBlock* block = m_FreeList;
    m_FreeList = block->next;
    return block;
}

void MemoryPool::Deallocate(void* block)
{
    if (!block)
        return;
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    freed->next = m_FreeList;
    m_FreeList = freed;
}

void MemoryPool::AddBubble()
{
    if (!m_AllowGrowth || m_BlocksPerBubble == 0)
        return;

    char* bubble = static_cast<char*>(MallocWithLabel(m_BubbleSize, kDefaultMemoryAlignment, m_Label));
    if (!bubble || !m_Bubbles.SetSize(m_Bubbles.size() + 1, true))
    {
        FreeWithLabel(bubble, m_Label);
        LogMemoryPoolError("out of memory!", __LINE__);
        return;
    }
    m_Bubbles.back() = bubble;

    // Linked in address order, so a fresh bubble hands out ascending blocks;
    // the old free list follows, and released blocks are reused first.
    FreeBlock* next = m_FreeList;
    for (std::size_t i = m_BlocksPerBubble; i-- > 0;)
    {
        FreeBlock* block = reinterpret_cast<FreeBlock*>(bubble + i * m_BlockSize);
        block->next = next;
        next = block;
    }
    m_FreeList = next;
}
