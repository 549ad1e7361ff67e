/*
 * Grows and trims a list of equally sized memory blocks: locking a block past the end allocates
 * every block up to it, and finishing cuts the list to the written length. Both go through
 * ResizeBlocks, which the destructor also uses to free everything.
 */
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"

namespace
{
constexpr std::size_t kInitialBlockListRoom = 256;
constexpr std::size_t kBlockAlignment = 16;
} // namespace

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabelId blockLabel) : m_BlockLabel(blockLabel)
{
    m_Blocks.Reserve(kInitialBlockListRoom);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlocks(0);
}

bool BlockMemoryCacheWriter::FinishWriting(std::size_t totalSize)
{
    m_DataLength = totalSize;
    // The extra block covers a partly filled tail: 600 bytes give 600 / 256 + 1 = 3 blocks, and 0
    // bytes still keep one.
    ResizeBlocks(totalSize / kBlockSize + 1);
    return true;
}

void BlockMemoryCacheWriter::LockBlock(std::size_t block, std::uint8_t*& start, std::uint8_t*& end)
{
    ++m_LockCount;
    if (block >= m_Blocks.size() && !ResizeBlocks(block + 1))
    {
        start = end = nullptr;
        return;
    }
    start = m_Blocks[block];
    end = start + kBlockSize;
}

void BlockMemoryCacheWriter::UnlockBlock(std::size_t)
{
    --m_LockCount;
}

bool BlockMemoryCacheWriter::ResizeBlocks(std::size_t count)
{
    while (m_Blocks.size() > count)
    {
        FreeWithLabel(m_Blocks.back(), m_BlockLabel);
        m_Blocks.SetSize(m_Blocks.size() - 1);
    }
    while (m_Blocks.size() < count)
    {
        std::uint8_t* block = static_cast<std::uint8_t*>(MallocWithLabel(kBlockSize, kBlockAlignment, m_BlockLabel));
        if (block == nullptr)
            return false;
        if (!m_Blocks.SetSize(m_Blocks.size() + 1, true))
        {
            // The list does not hold this block yet, so nothing else would free it.
            FreeWithLabel(block, m_BlockLabel);
            return false;
        }
        m_Blocks.back() = block;
    }
    return true;
}
