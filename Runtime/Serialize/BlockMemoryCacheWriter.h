#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/CacheWriterBase.h"
#include "Runtime/Utilities/dynamic_array.h"

// An in-memory sink of separately allocated 256-byte blocks, which a block
// reader reads back in place. Writing again from position 0 reuses the
// blocks, so one writer serves a whole series of objects; the block list only
// grows while writing and is cut to the data when a write finishes.
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr std::size_t kBlockSize = 256;

    explicit BlockMemoryCacheWriter(MemLabelId blockLabel);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    bool FinishWriting(std::size_t totalSize) override;
    void LockBlock(std::size_t block, std::uint8_t*& start, std::uint8_t*& end) override;
    void UnlockBlock(std::size_t block) override;
    std::size_t GetBlockSize() const override { return kBlockSize; }
    std::string GetSourceName() const override { return "MemoryStream"; }
    std::size_t GetDataLength() const override { return m_DataLength; }

    // The block addresses in order, for a block reader; null while there are none.
    std::uint8_t** GetBlocks() { return m_Blocks.empty() ? nullptr : m_Blocks.data(); }
    std::size_t GetBlockCount() const { return m_Blocks.size(); }
    int GetLockCount() const { return m_LockCount; }

private:
    // False when a block could not be had; the list then ends at the last
    // block that could.
    bool ResizeBlocks(std::size_t count);

    std::size_t m_DataLength = 0;
    int m_LockCount = 0;
    MemLabelId m_BlockLabel;
    dynamic_array<std::uint8_t*> m_Blocks{kMemFile};
};
