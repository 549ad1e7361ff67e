/*
 * Moves a write cursor through a sink's blocks, holding one block locked at a time. InitWrite
 * locks block 0, writes that reach the block end unlock it and lock the next, and FinishWriting
 * releases the last one and passes the sink the final position. Once a lock fails, later writes
 * are dropped and FinishWriting returns false.
 */
#include "Runtime/Serialize/CachedWriter.h"

#include <algorithm>

namespace
{
// Where the cursor rests once a sink could not grow: an empty block, so every
// later write takes the slow path, which drops it.
std::uint8_t gDiscardedBlock[1];
} // namespace

void CachedWriter::InitWrite(CacheWriterBase& cache)
{
    m_Cache = &cache;
    m_BlockSize = cache.GetBlockSize();
    m_Failed = false;
    LockBlock(0);
}

void CachedWriter::LockBlock(std::size_t block)
{
    m_Block = block;
    std::uint8_t* start = nullptr;
    std::uint8_t* end = nullptr;
    m_Cache->LockBlock(block, start, end);
    if (start == nullptr)
    {
        m_Failed = true;
        start = end = gDiscardedBlock;
    }
    m_BlockStart = start;
    m_BlockEnd = end;
    m_Cursor = start;
}

std::size_t CachedWriter::GetPosition() const
{
    return static_cast<std::size_t>(m_Cursor - m_BlockStart) + m_Block * m_BlockSize;
}

bool CachedWriter::FinishWriting()
{
    // Read before m_Block is reset, because the position is computed from it.
    const std::size_t position = GetPosition();
    // A block the sink could not give was never locked.
    if (!m_Failed)
        m_Cache->UnlockBlock(m_Block);
    m_Block = kNoBlock;
    const bool finished = m_Cache->FinishWriting(position);
    return finished && !m_Failed;
}

// Takes at most one block size, since it fills only the current block and the next. With 256-byte
// blocks, 10 bytes at position 250 put 6 in block 0 and 4 in block 1, leaving the cursor at offset
// 4.
void CachedWriter::WriteSlow(const void* source, std::size_t size)
{
    if (m_Failed)
        return;
    const std::uint8_t* in = static_cast<const std::uint8_t*>(source);
    const std::size_t position = GetPosition();
    const std::size_t inBlock = std::min(size, static_cast<std::size_t>(m_BlockEnd - m_Cursor));
    std::copy(in, in + inBlock, m_Cursor);

    const std::size_t newPosition = position + size;
    const std::size_t newBlock = newPosition / m_BlockSize;
    // Landing exactly on the block end also moves on, with nothing left to copy. A last piece from
    // WriteBytes may end inside the current block, which then stays locked.
    if (newBlock != m_Block)
    {
        m_Cache->UnlockBlock(m_Block);
        LockBlock(newBlock);
        if (m_Failed)
            return;
    }
    const std::size_t rest = std::min(size - inBlock, static_cast<std::size_t>(m_BlockEnd - m_BlockStart));
    std::copy(in + inBlock, in + inBlock + rest, m_BlockStart);
    m_Cursor = m_BlockStart + (newPosition - m_Block * m_BlockSize);
}

void CachedWriter::WriteBytes(const void* source, std::size_t size)
{
    if (m_BlockEnd - m_Cursor > static_cast<std::ptrdiff_t>(size))
    {
        std::copy_n(static_cast<const std::uint8_t*>(source), size, m_Cursor);
        m_Cursor += size;
        return;
    }
    const std::uint8_t* in = static_cast<const std::uint8_t*>(source);
    while (size > 0)
    {
        // Larger pieces would overrun what WriteSlow can place.
        const std::size_t piece = std::min(size, m_BlockSize);
        WriteSlow(in, piece);
        in += piece;
        size -= piece;
    }
}

void CachedWriter::Align()
{
    static const std::uint8_t kZeros[4] = {0, 0, 0, 0};
    const std::size_t offset = static_cast<std::size_t>(m_Cursor - m_BlockStart);
    // Offset 5 needs 3 bytes; the outer remainder turns 4 into 0 for an aligned offset such as 8.
    const std::size_t padding = (4 - offset % 4) % 4;
    if (padding != 0)
        Write(kZeros, padding);
}
