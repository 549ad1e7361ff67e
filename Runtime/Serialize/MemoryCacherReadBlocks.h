#pragma once

#include <cstdint>

#include "Runtime/Serialize/CacheReaderBase.h"

// Reads data that is already in memory as a list of equal blocks (asset
// bundles and web streams), without copying it into a cache.
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    // blocks is not owned; block i holds bytes [i * blockSize,
    // min((i + 1) * blockSize, length)).
    MemoryCacherReadBlocks(std::uint8_t** blocks, std::size_t length, std::size_t blockSize)
        : m_Blocks(blocks), m_Length(length), m_BlockSize(blockSize)
    {
    }

    void ReadDirect(void* destination, std::size_t position, std::size_t size) override;
    void LockBlock(std::size_t block, std::uint8_t*& start, std::uint8_t*& end) override;
    void UnlockBlock(std::size_t) override {}
    std::size_t GetBlockSize() const override { return m_BlockSize; }
    std::string GetSourceName() const override { return "none"; }
    std::size_t GetDataLength() const override { return m_Length; }
    std::uint8_t* GetAddressOfMemory() override { return m_Blocks[0]; }

private:
    std::uint8_t** m_Blocks;
    std::size_t m_Length;
    std::size_t m_BlockSize;
};
