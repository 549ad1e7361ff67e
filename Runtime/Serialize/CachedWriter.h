#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Serialize/CacheWriterBase.h"

// The write cursor of a streamed write: values are copied inline into the
// current block; a value that reaches the block end goes through the slow
// path, so the cursor never rests on a block end.
class CachedWriter
{
public:
    static constexpr std::size_t kNoBlock = static_cast<std::size_t>(-1);

    CachedWriter() = default;
    CachedWriter(const CachedWriter&) = delete;
    CachedWriter& operator=(const CachedWriter&) = delete;

    void InitWrite(CacheWriterBase& cache);
    // Unlocks the last block and fixes the sink's length at the position
    // reached; false when the sink failed (also when it could not grow).
    bool FinishWriting();

    void Write(const void* source, std::size_t size)
    {
        if (m_BlockEnd - m_Cursor > static_cast<std::ptrdiff_t>(size))
        {
            std::memcpy(m_Cursor, source, size);
            m_Cursor += size;
        }
        else
        {
            WriteSlow(source, size);
        }
    }

    void WriteBytes(const void* source, std::size_t size);
    // Zero bytes up to the next multiple of 4.
    void Align();
    std::size_t GetPosition() const;
    CacheWriterBase* GetCacheWriter() const { return m_Cache; }

private:
    void WriteSlow(const void* source, std::size_t size);
    void LockBlock(std::size_t block);

    std::uint8_t* m_Cursor = nullptr;
    std::uint8_t* m_BlockStart = nullptr;
    std::uint8_t* m_BlockEnd = nullptr;
    std::size_t m_Block = kNoBlock;
    CacheWriterBase* m_Cache = nullptr;
    std::size_t m_BlockSize = 0;
    bool m_Failed = false;
};
