/*
 * Serves a disk file in fixed-size blocks, loaded on first lock and shared by later locks through
 * a lock count. LockBlock stamps each use with a rising counter, and eviction takes the unlocked
 * block with the lowest stamp, either before a load or when the last lock on a block goes. The
 * block found last is remembered, so eviction has to clear that shortcut too. ReadDirect goes
 * straight to the file and leaves the cache alone.
 */
#include "Runtime/Serialize/FileCacherRead.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr std::size_t kCachedBlockAlignment = 16;
constexpr int kFileCacheAssertMode = 0x8011;
const char* const kFileCacheSource = "Runtime/Serialize/FileCache";
} // namespace

// The block limit is worked out from the size members, so these must stay declared before it. A
// file of 1000 bytes in blocks of 256 gives limit 4, for blocks 0 to 3; a block size of 0 gives
// limit 0, so a lock then yields null without a division by zero.
FileCacherRead::FileCacherRead(const std::string& path, std::size_t blockSize, int maximumBlocks)
    : m_BlockSize(blockSize),
      m_MaximumBlocks(static_cast<std::size_t>(std::max(maximumBlocks, 0))),
      m_FileSize(static_cast<std::size_t>(GetFileLength(path))),
      m_BlockLimit(m_BlockSize != 0 ? m_FileSize / m_BlockSize + 1 : 0),
      m_Path(PathToAbsolutePath(path))
{
    if (!m_File.Open(m_Path, File::kReadPermission))
        LogConsoleMessageString("Could not open file " + m_Path + " for read", 0, kFileCacheSource, __LINE__,
                                kLogError);
}

FileCacherRead::~FileCacherRead()
{
    for (auto& entry : m_Blocks)
        FreeWithLabel(entry.second.data, kMemFile);
    m_Blocks.clear();
    m_File.Close();
}

std::size_t FileCacherRead::BlockLength(std::size_t block) const
{
    const std::size_t start = block * m_BlockSize;
    return start < m_FileSize ? std::min(m_BlockSize, m_FileSize - start) : 0;
}

FileCacherRead::CachedBlock& FileCacherRead::SearchOrLoadBlock(std::size_t block, std::size_t length)
{
    auto found = m_Blocks.find(block);
    if (found == m_Blocks.end())
    {
        // Room is made before the new block enters the map, so it cannot be its own victim. When
        // all cached blocks are locked nothing is evicted and the cache grows past its maximum.
        if (m_Blocks.size() >= m_MaximumBlocks)
            EvictLeastRecentlyUsedBlock();
        CachedBlock cached;
        cached.data = static_cast<std::uint8_t*>(MallocWithLabel(m_BlockSize, kCachedBlockAlignment, kMemFile));
        // A short or failed read must not hand out whatever the allocator left there.
        const std::size_t count = m_File.Read(static_cast<std::int64_t>(block * m_BlockSize), cached.data, length);
        std::memset(cached.data + count, 0, m_BlockSize - count);
        found = m_Blocks.emplace(block, cached).first;
    }
    m_LastBlockIndex = block;
    // Map entries keep their address while others come and go, so this pointer holds until the
    // block itself is erased.
    m_LastBlock = &found->second;
    m_LastBlockLength = length;
    return found->second;
}

void FileCacherRead::LockBlock(std::size_t block, std::uint8_t*& start, std::uint8_t*& end)
{
    // Consecutive reads mostly stay in one block: it is found without a
    // search and its length is known.
    CachedBlock* cached = m_LastBlock;
    std::size_t length = m_LastBlockLength;
    if (cached == nullptr || m_LastBlockIndex != block)
    {
        // A block past the end of the file holds nothing and is never cached.
        length = block < m_BlockLimit ? BlockLength(block) : 0;
        if (length == 0)
        {
            start = end = nullptr;
            return;
        }
        cached = &SearchOrLoadBlock(block, length);
    }
    cached->lastUse = ++m_UseCounter;
    ++cached->lockCount;
    start = cached->data;
    end = start + length;
}

void FileCacherRead::UnlockBlock(std::size_t block)
{
    CachedBlock* cached = nullptr;
    if (m_LastBlock != nullptr && m_LastBlockIndex == block)
    {
        cached = m_LastBlock;
    }
    else
    {
        auto found = m_Blocks.find(block);
        // A lock past the end of the file cached nothing, so its unlock ends here.
        if (found == m_Blocks.end())
            return;
        cached = &found->second;
    }
    if (cached->lockCount == 0)
        return;
    // Shrinks a cache that outgrew its maximum while blocks were locked, by one block for each
    // last unlock.
    if (--cached->lockCount == 0 && m_Blocks.size() > m_MaximumBlocks)
        EvictLeastRecentlyUsedBlock();
}

void FileCacherRead::EvictLeastRecentlyUsedBlock()
{
    auto oldest = m_Blocks.end();
    for (auto it = m_Blocks.begin(); it != m_Blocks.end(); ++it)
    {
        if (it->second.lockCount == 0 && (oldest == m_Blocks.end() || it->second.lastUse < oldest->second.lastUse))
            oldest = it;
    }
    if (oldest == m_Blocks.end())
        return;
    if (&oldest->second == m_LastBlock)
        m_LastBlock = nullptr;
    FreeWithLabel(oldest->second.data, kMemFile);
    m_Blocks.erase(oldest);
}

void FileCacherRead::ReadDirect(void* destination, std::size_t position, std::size_t size)
{
    // Testing the position first keeps the unsigned subtraction from wrapping. With 1000 bytes, 20
    // bytes from 990 are reported, as only 10 remain; the read still goes ahead.
    if (position > m_FileSize || m_FileSize - position < size)
        LogConsoleMessage("m_FileSize - position < size", 0, kFileCacheSource, __LINE__, kFileCacheAssertMode);
    const std::size_t count = m_File.Read(static_cast<std::int64_t>(position), destination, size);
    // Whatever the file did not deliver reads as zeros, never as stale memory.
    std::memset(static_cast<std::uint8_t*>(destination) + count, 0, size - count);
}
