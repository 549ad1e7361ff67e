#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Serialize/CacheReaderBase.h"

// Positions and block sizes of real files fit 32 bits, where the division
// takes half the time.
inline std::size_t BlockIndexOfPosition(std::size_t position, std::size_t blockSize)
{
    if (((position | blockSize) >> 32) == 0)
        return static_cast<std::uint32_t>(position) / static_cast<std::uint32_t>(blockSize);
    return position / blockSize;
}

// What a reader of many ranges of one cache finds out once rather than per
// range: the cache's block size and length, and the block the last range
// started in. Only for caches whose length is fixed for their life, such as
// the file and memory-image caches that serialized files are read through.
//
// The ranges of a file of small objects mostly start in the block of the one
// before, which then is found without the division.
class CacheReadContext
{
public:
    explicit CacheReadContext(const CacheReaderBase& cache)
        : m_BlockSize(cache.GetBlockSize()), m_DataLength(cache.GetDataLength())
    {
    }

    std::size_t GetBlockSize() const { return m_BlockSize; }
    std::size_t GetDataLength() const { return m_DataLength; }

    std::size_t BlockOf(std::size_t position)
    {
        if (position - m_LastBlockStart >= m_BlockSize)
        {
            m_LastBlock = BlockIndexOfPosition(position, m_BlockSize);
            m_LastBlockStart = m_LastBlock * m_BlockSize;
        }
        return m_LastBlock;
    }
    // Where the block BlockOf gave last begins.
    std::size_t GetLastBlockStart() const { return m_LastBlockStart; }

private:
    std::size_t m_BlockSize;
    std::size_t m_DataLength;
    std::size_t m_LastBlock = 0;
    std::size_t m_LastBlockStart = 0;
};
