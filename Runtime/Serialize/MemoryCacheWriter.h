#pragma once

#include <cstdint>

#include "Runtime/Serialize/CacheWriterBase.h"
#include "Runtime/Utilities/dynamic_array.h"

// Fills a byte array in 256-byte blocks, growing it as blocks are locked and
// trimming it to the written length at the end.
class MemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr std::size_t kBlockSize = 256;

    // The array is not owned and must outlive the writer.
    explicit MemoryCacheWriter(dynamic_array<std::uint8_t>& data) : m_Data(data) {}

    bool FinishWriting(std::size_t totalSize) override;
    void LockBlock(std::size_t block, std::uint8_t*& start, std::uint8_t*& end) override;
    void UnlockBlock(std::size_t block) override;
    std::size_t GetBlockSize() const override { return kBlockSize; }
    std::string GetSourceName() const override { return "MemoryStream"; }
    std::size_t GetDataLength() const override { return m_Data.size(); }

    int GetLockCount() const { return m_LockCount; }

private:
    dynamic_array<std::uint8_t>& m_Data;
    int m_LockCount = 0;
};
