#include "Runtime/Serialize/CachedReader.h"

#include <algorithm>
#include <string>

#include "Runtime/Serialize/CacheReadContext.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Corruption is an error the console shows as such and that reports no
// stack trace of its own (it is the file that is broken, not the code).
constexpr int kCorruptedSourceLogMode = 0x8011;
constexpr const char* kCacheWrapSource = "Runtime/Serialize/CacheWrap";

// Stands in for a block the cache does not have, so the cursor always points
// at real memory; every access to it takes the slow path.
std::uint8_t gMissingBlock[1];

std::string CorruptedSourceMessage(const CacheReaderBase& cache)
{
    return "The file '" + cache.GetSourceName() +
           "' is corrupted! Remove it and launch mirun again!\n[Position out of bounds!]";
}
} // namespace

void CachedReader::InitRead(CacheReaderBase& cache, std::size_t position, std::size_t size)
{
    CacheReadContext context(cache);
    InitRead(cache, context, position, size);
}

void CachedReader::InitRead(CacheReaderBase& cache, CacheReadContext& context, std::size_t position, std::size_t size)
{
    if (m_Block != kNoBlock)
        UnlockCurrentBlock();
    m_Cache = &cache;
    m_BlockSize = context.GetBlockSize();
    m_DataLength = context.GetDataLength();
    m_MinimumPosition = position;
    m_MaximumPosition = position + size;
    m_OutOfBoundsRead = false;
    const std::size_t block = context.BlockOf(position);
    const std::size_t blockStartPosition = context.GetLastBlockStart();
    LockBlock(block, blockStartPosition, position);
    // Values in the first block stay inside the range without a check.
    if (m_BlockStart != gMissingBlock)
    {
        const std::size_t blockLength = static_cast<std::size_t>(m_BlockEnd - m_BlockStart);
        if (blockStartPosition + blockLength > m_MaximumPosition)
            m_BlockEnd = m_BlockStart + (m_MaximumPosition - blockStartPosition);
    }
    CheckRange(position, 0);
}

bool CachedReader::IsRangeValid(std::size_t position, std::size_t size)
{
    if (m_OutOfBoundsRead)
        return false;
    // All three tests run, so the first failing call shows every way it failed.
    const std::size_t end = position + size;
    const bool pastData = m_DataLength < end;
    const bool pastRange = m_MaximumPosition < end;
    const bool beforeRange = position < m_MinimumPosition;
    const int failedLines[] = {pastData ? 257 : 0, pastRange ? 263 : 0, beforeRange ? 269 : 0};
    for (int line : failedLines)
    {
        if (line == 0)
            continue;
        LogConsoleMessageString(CorruptedSourceMessage(*m_Cache), 0, kCacheWrapSource, line, kCorruptedSourceLogMode);
        m_OutOfBoundsRead = true;
    }
    return !m_OutOfBoundsRead;
}

void CachedReader::ReportCorrupted()
{
    if (m_OutOfBoundsRead)
        return;
    // A count or offset that reaches past the bytes left fails as the range
    // maximum test does, and is reported under that test's line.
    LogConsoleMessageString(CorruptedSourceMessage(*m_Cache), 0, kCacheWrapSource, 263, kCorruptedSourceLogMode);
    m_OutOfBoundsRead = true;
}

void CachedReader::LockBlockAt(std::size_t position)
{
    const std::size_t block = BlockIndexOfPosition(position, m_BlockSize);
    LockBlock(block, block * m_BlockSize, position);
}

void CachedReader::LockBlock(std::size_t block, std::size_t blockStartPosition, std::size_t position)
{
    m_Block = block;
    std::uint8_t* start = nullptr;
    std::uint8_t* end = nullptr;
    m_Cache->LockBlock(block, start, end);
    if (start == nullptr)
        start = end = gMissingBlock;
    m_BlockStart = start;
    m_BlockEnd = end;
    m_Cursor = start + (position - blockStartPosition);
}

void CachedReader::UnlockCurrentBlock()
{
    if (m_Block == kNoBlock)
        return;
    m_Cache->UnlockBlock(m_Block);
    m_Block = kNoBlock;
}

void CachedReader::Seek(std::size_t position)
{
    if (!IsRangeValid(position, 0))
        return;
    if (BlockIndexOfPosition(position, m_BlockSize) != m_Block)
    {
        UnlockCurrentBlock();
        LockBlockAt(position);
    }
    else
    {
        m_Cursor = m_BlockStart + (position - m_Block * m_BlockSize);
    }
}

void CachedReader::ReadSlow(void* destination, std::size_t size)
{
    std::uint8_t* out = static_cast<std::uint8_t*>(destination);
    const std::size_t position = GetPosition();
    if (!IsRangeValid(position, size))
    {
        std::fill(out, out + size, 0);
        return;
    }
    Seek(position);
    const std::size_t inBlock =
        std::min(size, static_cast<std::size_t>(std::max<std::ptrdiff_t>(m_BlockEnd - m_Cursor, 0)));
    std::copy(m_Cursor, m_Cursor + inBlock, out);
    if (inBlock < size)
    {
        Seek(position + size);
        // A cache shorter than its stated length yields zeros, never bytes beyond its block.
        const std::size_t rest = size - inBlock;
        const std::size_t available = std::min(rest, static_cast<std::size_t>(m_BlockEnd - m_BlockStart));
        std::copy(m_BlockStart, m_BlockStart + available, out + inBlock);
        std::fill(out + inBlock + available, out + size, 0);
    }
    else
    {
        m_Cursor += size;
    }
}

void CachedReader::ReadDirectSlow(void* destination, std::size_t size)
{
    std::uint8_t* out = static_cast<std::uint8_t*>(destination);
    std::size_t position = GetPosition();
    if (!IsRangeValid(position, size))
    {
        std::fill(out, out + size, 0);
        return;
    }
    std::size_t remaining = size;
    if (position % m_BlockSize != 0)
    {
        const std::size_t head = std::min(remaining, m_BlockSize - position % m_BlockSize);
        ReadSlow(out, head);
        out += head;
        remaining -= head;
        position += head;
    }
    const std::size_t wholeBlocks =
        (std::min(m_DataLength, position + remaining) - position) / m_BlockSize;
    if (wholeBlocks > 0)
    {
        // The cursor runs ahead of the locked block; the next read relocks.
        const std::size_t bytes = wholeBlocks * m_BlockSize;
        m_Cache->ReadDirect(out, position, bytes);
        m_Cursor += bytes;
        out += bytes;
        remaining -= bytes;
    }
    while (remaining > 0)
    {
        const std::size_t piece = std::min(remaining, m_BlockSize);
        ReadSlow(out, piece);
        out += piece;
        remaining -= piece;
    }
}

void CachedReader::Skip(std::size_t size)
{
    if (m_BlockEnd - m_Cursor >= static_cast<std::ptrdiff_t>(size))
        m_Cursor += size;
    else
        Seek(GetPosition() + size);
}

ResourceImage* CachedReader::GetResourceImage(int slot) const
{
    return slot >= 0 && slot < kResourceImageSlotCount ? m_ResourceImages[slot] : nullptr;
}

void CachedReader::SetActiveResourceImage(int slot)
{
    m_ActiveResourceImageSlot = slot >= 0 && slot < kResourceImageSlotCount ? slot : kNoResourceImageSlot;
}

std::uint8_t* CachedReader::GetResourceImageAddress(std::uint64_t offset, std::uint64_t size)
{
    // An image whose load failed has no bytes and counts as missing.
    const ResourceImage* image = GetActiveResourceImage();
    if (image == nullptr || image->GetData() == nullptr)
    {
        const std::string message = "Resource image for '" + m_Cache->GetSourceName() + "' couldn't be loaded!";
        LogConsoleMessageString(message, 0, kCacheWrapSource, 82, kLogError);
        return nullptr;
    }
    std::uint8_t* address = image->GetAddress(offset, size);
    if (address == nullptr)
        ReportCorrupted();
    return address;
}
