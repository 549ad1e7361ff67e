#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Serialize/CacheReaderBase.h"

class CacheReadContext;
class ResourceImage;

// The read cursor of a streamed read: values are copied inline from the
// current block and only block crossings reach the cache. Positions are
// absolute (from the start of the cache's data) and 64-bit, so a file size
// plus an offset can never wrap.
//
// A read is limited to a range. The first read outside it (or past the data)
// reports the source as corrupted once; from then on every read that needs
// the cache yields zeros and the cursor stays, so one broken object gives one
// report and zero-filled fields rather than garbage.
class CachedReader
{
public:
    static constexpr int kResourceImageSlotCount = 3;
    static constexpr int kNoResourceImageSlot = -1;
    static constexpr std::size_t kNoBlock = static_cast<std::size_t>(-1);

    CachedReader() = default;
    ~CachedReader()
    {
        if (m_Block != kNoBlock)
            UnlockCurrentBlock();
    }
    CachedReader(const CachedReader&) = delete;
    CachedReader& operator=(const CachedReader&) = delete;

    // Starts a read of [position, position + size).
    void InitRead(CacheReaderBase& cache, std::size_t position, std::size_t size);
    // The same for one of many ranges of a cache of fixed length, which the
    // context describes.
    void InitRead(CacheReaderBase& cache, CacheReadContext& context, std::size_t position, std::size_t size);
    // Finishes the read and gives the position reached; the caller compares it
    // with the size it expected.
    std::size_t End()
    {
        const std::size_t position = GetPosition();
        CheckRange(position, 0);
        UnlockCurrentBlock();
        return position;
    }

    void Read(void* destination, std::size_t size)
    {
        if (m_BlockEnd - m_Cursor >= static_cast<std::ptrdiff_t>(size))
        {
            std::memcpy(destination, m_Cursor, size);
            m_Cursor += size;
        }
        else
        {
            ReadSlow(destination, size);
        }
    }

    // A basic value read through a local copy: the typed store that follows
    // cannot alias the cursor, so consecutive fields keep it in a register.
    template <class T> void ReadValue(T& value)
    {
        if (m_BlockEnd - m_Cursor >= static_cast<std::ptrdiff_t>(sizeof(T)))
        {
            T copy;
            std::memcpy(&copy, m_Cursor, sizeof(T));
            m_Cursor += sizeof(T);
            value = copy;
        }
        else
        {
            ReadSlow(&value, sizeof(T));
        }
    }

    // Bulk bytes: whole blocks are copied by the cache without being locked.
    void ReadDirect(void* destination, std::size_t size)
    {
        if (m_BlockEnd - m_Cursor >= static_cast<std::ptrdiff_t>(size))
        {
            std::memcpy(destination, m_Cursor, size);
            m_Cursor += size;
        }
        else
        {
            ReadDirectSlow(destination, size);
        }
    }
    void Skip(std::size_t size);
    // To the next multiple of 4 counted from the start of the range: a file
    // packed inside a stream may begin at any offset, and its alignment is
    // its own. The cursor may run past the block; the next read relocks.
    void Align()
    {
        const std::size_t offset = GetPosition() - m_MinimumPosition;
        m_Cursor += (4 - offset % 4) % 4;
    }

    std::size_t GetPosition() const
    {
        return static_cast<std::size_t>(m_Cursor - m_BlockStart) + m_Block * m_BlockSize;
    }
    // Bytes the range still allows (0 once past its end or past the data).
    std::size_t GetBytesLeftInRange() const
    {
        const std::size_t limit = m_MaximumPosition < m_DataLength ? m_MaximumPosition : m_DataLength;
        const std::size_t position = GetPosition();
        return position < limit ? limit - position : 0;
    }
    bool IsOutOfBounds() const { return m_OutOfBoundsRead; }
    // Reports the source as corrupted (once per reader) and stops the read as
    // an out-of-range read does: for stored counts and offsets that cannot be.
    void ReportCorrupted();
    CacheReaderBase* GetCacheReader() const { return m_Cache; }

    // Slots filled by the serialized-file reader; null empties one.
    void SetResourceImage(int slot, ResourceImage* image)
    {
        if (slot >= 0 && slot < kResourceImageSlotCount)
            m_ResourceImages[slot] = image;
    }
    ResourceImage* GetResourceImage(int slot) const;
    // Chosen by a class just before the array field the image serves; the
    // array transfer that uses it clears it again. While a slot is chosen the
    // next array is stored as an element count and an offset into the image,
    // also when the slot holds no image (the array then gets no data).
    void SetActiveResourceImage(int slot);
    void ClearActiveResourceImage() { m_ActiveResourceImageSlot = kNoResourceImageSlot; }
    bool HasActiveResourceImage() const { return m_ActiveResourceImageSlot != kNoResourceImageSlot; }
    ResourceImage* GetActiveResourceImage() const { return GetResourceImage(m_ActiveResourceImageSlot); }
    // The memory of an array stored in the active image at offset; null (after
    // a report) when there is no image or the bytes lie outside it.
    std::uint8_t* GetResourceImageAddress(std::uint64_t offset, std::uint64_t size);

private:
    void ReadSlow(void* destination, std::size_t size);
    void ReadDirectSlow(void* destination, std::size_t size);
    void Seek(std::size_t position);
    void LockBlockAt(std::size_t position);
    void LockBlock(std::size_t block, std::size_t blockStartPosition, std::size_t position);
    void UnlockCurrentBlock();
    bool IsRangeValid(std::size_t position, std::size_t size);
    // Every object's read checks its start and end: the passing case stays
    // inline and only a failure reaches the reporting check.
    bool CheckRange(std::size_t position, std::size_t size)
    {
        const std::size_t end = position + size;
        if (!m_OutOfBoundsRead && end <= m_DataLength && end <= m_MaximumPosition && position >= m_MinimumPosition)
            return true;
        return IsRangeValid(position, size);
    }

    std::uint8_t* m_Cursor = nullptr;
    std::uint8_t* m_BlockStart = nullptr;
    std::uint8_t* m_BlockEnd = nullptr;
    CacheReaderBase* m_Cache = nullptr;
    std::size_t m_Block = kNoBlock;
    std::size_t m_BlockSize = 0;
    // The cache's data length, read once per range: it does not change.
    std::size_t m_DataLength = 0;
    std::size_t m_MinimumPosition = 0;
    std::size_t m_MaximumPosition = 0;
    bool m_OutOfBoundsRead = false;
    int m_ActiveResourceImageSlot = kNoResourceImageSlot;
    ResourceImage* m_ResourceImages[kResourceImageSlotCount] = {};
};
