#pragma once

#include <cstdint>

#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Utilities/dynamic_array.h"

// Reads a byte array in 256-byte blocks; the blocks are the array's own memory.
class MemoryCacheReader : public CacheReaderBase
{
public:
    static constexpr std::size_t kBlockSize = 256;

    // The array is not owned and must outlive the reader.
    explicit MemoryCacheReader(dynamic_array<std::uint8_t>& data) : m_Data(data) {}

    void ReadDirect(void* destination, std::size_t position, std::size_t size) override;
    void LockBlock(std::size_t block, std::uint8_t*& start, std::uint8_t*& end) override;
    void UnlockBlock(std::size_t block) override;
    std::size_t GetBlockSize() const override { return kBlockSize; }
    std::string GetSourceName() const override { return "MemoryStream"; }
    std::size_t GetDataLength() const override { return m_Data.size(); }
    std::uint8_t* GetAddressOfMemory() override { return m_Data.data(); }

    int GetLockCount() const { return m_LockCount; }

private:
    dynamic_array<std::uint8_t>& m_Data;
    int m_LockCount = 0;
};
