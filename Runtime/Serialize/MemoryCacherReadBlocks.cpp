/*
 * Presents separately stored blocks as one continuous range. LockBlock hands out the block's own
 * memory, cut short at the total length, and ReadDirect copies through it piece by piece.
 */
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"

#include <algorithm>
#include <cstring>

void MemoryCacherReadBlocks::ReadDirect(void* destination, std::size_t position, std::size_t size)
{
    std::uint8_t* out = static_cast<std::uint8_t*>(destination);
    while (size > 0)
    {
        const std::size_t block = position / m_BlockSize;
        std::uint8_t* start = nullptr;
        std::uint8_t* end = nullptr;
        LockBlock(block, start, end);
        // Only the first piece can start inside a block. With blocks of 256, reading 20 bytes from
        // 250 takes 6 at offset 250 of block 0, then 14 at offset 0 of block 1.
        const std::size_t offset = position - block * m_BlockSize;
        if (start == nullptr || offset >= static_cast<std::size_t>(end - start))
            return;
        const std::size_t piece = std::min(size, static_cast<std::size_t>(end - start) - offset);
        std::memcpy(out, start + offset, piece);
        UnlockBlock(block);
        out += piece;
        position += piece;
        size -= piece;
    }
}

void MemoryCacherReadBlocks::LockBlock(std::size_t block, std::uint8_t*& start, std::uint8_t*& end)
{
    const std::size_t first = block * m_BlockSize;
    if (first >= m_Length)
    {
        start = end = nullptr;
        return;
    }
    start = m_Blocks[block];
    end = start + std::min(m_BlockSize, m_Length - first);
}
