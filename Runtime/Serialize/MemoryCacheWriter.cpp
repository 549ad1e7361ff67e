/*
 * Lets a writer fill the borrowed array block by block, then cuts it to the length written.
 * Growing may move the array, so pointers from an earlier lock may not outlast the next one.
 */
#include "Runtime/Serialize/MemoryCacheWriter.h"

#include <utility>

bool MemoryCacheWriter::FinishWriting(std::size_t totalSize)
{
    if (!m_Data.SetSize(totalSize))
        return false;
    // Written data is kept for long (cloned state, saved objects): give the
    // growth slack back.
    if (m_Data.owns_data() && m_Data.capacity() != totalSize)
    {
        dynamic_array<std::uint8_t> exact(m_Data.label());
        if (!exact.Assign(m_Data.begin(), m_Data.end()))
            return false;
        m_Data = std::move(exact);
    }
    return true;
}

void MemoryCacheWriter::LockBlock(std::size_t block, std::uint8_t*& start, std::uint8_t*& end)
{
    ++m_LockCount;
    // Whole blocks are made available: locking block 2 needs (2 + 1) * 256 = 768 bytes.
    const std::size_t needed = (block + 1) * kBlockSize;
    if (m_Data.size() < needed && !m_Data.SetSize(needed, true))
    {
        start = end = nullptr;
        return;
    }
    start = m_Data.data() + block * kBlockSize;
    end = start + kBlockSize;
}

void MemoryCacheWriter::UnlockBlock(std::size_t)
{
    --m_LockCount;
}
