/*
 * Spreads decoded bytes over a pointer table whose blocks are allocated on first write and freed
 * with the table.
 */
#include "Runtime/Streams/FileStreamBlocks.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Utilities/Console.h"

std::unique_ptr<FileStreamBlocks> FileStreamBlocks::Create(int totalSize)
{
    // The extra slot holds a partial last block: 250000 bytes give 250000 / 102400 + 1 = 3.
    const int blockCount = totalSize / kBlockSize + 1;
    // The trailing () nulls every slot, which Write and the destructor rely on.
    std::unique_ptr<uint8_t*[]> table(new (std::nothrow) uint8_t*[blockCount]());
    if (!table)
    {
        ConsolePrintf("Could not allocate decompress buffer blocks array (size %d)\n", totalSize);
        return nullptr;
    }
    return std::unique_ptr<FileStreamBlocks>(new FileStreamBlocks(blockCount, std::move(table)));
}

FileStreamBlocks::FileStreamBlocks(int blockCount, std::unique_ptr<uint8_t*[]> table)
    : m_BlockCount(blockCount), m_Table(std::move(table))
{
}

FileStreamBlocks::~FileStreamBlocks()
{
    for (int i = 0; i < m_BlockCount; ++i)
        delete[] m_Table[i];
}

bool FileStreamBlocks::Write(int offset, const uint8_t* bytes, int length)
{
    // Summed in 64 bits so a large offset cannot wrap past the check.
    if (offset < 0 || length < 0 || static_cast<int64_t>(offset) + length > int64_t(m_BlockCount) * kBlockSize)
        return false;
    while (length > 0)
    {
        const int index = offset / kBlockSize;
        const int inBlock = offset % kBlockSize;
        if (!m_Table[index])
        {
            m_Table[index] = new (std::nothrow) uint8_t[kBlockSize];
            if (!m_Table[index])
            {
                ConsolePrintf("Could not allocate small decompress buffer block (size %d)\n", kBlockSize);
                return false;
            }
        }
        // At offset 102000 with length 1000, 400 bytes end block 0 and 600 start block 1.
        const int count = std::min(length, kBlockSize - inBlock);
        std::memcpy(m_Table[index] + inBlock, bytes, count);
        bytes += count;
        offset += count;
        length -= count;
    }
    return true;
}
