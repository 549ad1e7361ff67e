/*
 * Serves reads from the borrowed array itself: a lock copies nothing and only hands out pointers,
 * which resizing the array may invalidate.
 */
#include "Runtime/Serialize/MemoryCacheReader.h"

#include <algorithm>
#include <cstring>

void MemoryCacheReader::ReadDirect(void* destination, std::size_t position, std::size_t size)
{
    std::memcpy(destination, m_Data.data() + position, size);
}

void MemoryCacheReader::LockBlock(std::size_t block, std::uint8_t*& start, std::uint8_t*& end)
{
    // Counted even for a block past the end, because UnlockBlock counts down for any block.
    ++m_LockCount;
    const std::size_t first = block * kBlockSize;
    if (first >= m_Data.size())
    {
        start = end = nullptr;
        return;
    }
    start = m_Data.data() + first;
    end = start + std::min(kBlockSize, m_Data.size() - first);
}

void MemoryCacheReader::UnlockBlock(std::size_t)
{
    --m_LockCount;
}
