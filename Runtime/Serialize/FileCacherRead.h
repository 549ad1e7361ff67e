#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Utilities/File.h"

// Keeps a few blocks of a disk file in memory: an open serialized file costs
// at most (maximum blocks) x (block size) while nothing is locked, and the
// least recently used unlocked block goes first.
class FileCacherRead : public CacheReaderBase
{
public:
    // A file that cannot be opened is reported; the cache then has the length
    // found (0 for a missing file), which readers refuse as too short.
    FileCacherRead(const std::string& path, std::size_t blockSize, int maximumBlocks);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    void ReadDirect(void* destination, std::size_t position, std::size_t size) override;
    void LockBlock(std::size_t block, std::uint8_t*& start, std::uint8_t*& end) override;
    void UnlockBlock(std::size_t block) override;
    std::size_t GetBlockSize() const override { return m_BlockSize; }
    std::string GetSourceName() const override { return m_Path; }
    std::size_t GetDataLength() const override { return m_FileSize; }

    std::size_t GetCachedBlockCount() const { return m_Blocks.size(); }
    bool IsBlockCached(std::size_t block) const { return m_Blocks.count(block) != 0; }

private:
    struct CachedBlock
    {
        std::uint8_t* data = nullptr;
        int lockCount = 0;
        std::uint32_t lastUse = 0;
    };

    // Bytes of the block that lie inside the file.
    std::size_t BlockLength(std::size_t block) const;
    void EvictLeastRecentlyUsedBlock();
    // The block map and the file, when the block is not the last one used.
    CachedBlock& SearchOrLoadBlock(std::size_t block, std::size_t length);

    std::map<std::size_t, CachedBlock> m_Blocks;
    std::size_t m_BlockSize;
    std::size_t m_MaximumBlocks;
    std::size_t m_FileSize;
    // Blocks from this index on lie past the end of the file.
    std::size_t m_BlockLimit;
    std::uint32_t m_UseCounter = 0;
    // The block found last, for the next lock or unlock of the same block.
    std::size_t m_LastBlockIndex = 0;
    CachedBlock* m_LastBlock = nullptr;
    std::size_t m_LastBlockLength = 0;
    std::string m_Path;
    File m_File;
};
