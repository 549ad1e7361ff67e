#pragma once

#include <cstdint>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Utilities/dynamic_array.h"

// An append-only list of 32-bit values in chained chunks (the first 4096
// bytes, each further one twice as large), so growth never copies; the values
// are gathered into one array at the end.
class GrowableIntList
{
public:
    explicit GrowableIntList(MemLabelId label) : m_Label(label) {}
    ~GrowableIntList() { Clear(); }
    GrowableIntList(const GrowableIntList&) = delete;
    GrowableIntList& operator=(const GrowableIntList&) = delete;

    // False when a new chunk cannot be had; the list is then unchanged.
    bool PushBack(std::uint32_t value);
    void Clear();
    std::uint32_t GetSize() const { return m_Size; }
    // The values in order; false when out cannot grow.
    bool Gather(dynamic_array<std::uint32_t>& out) const;

private:
    static constexpr int kMaxChunks = 20;
    static constexpr std::uint32_t kFirstChunkValues = 4096 / sizeof(std::uint32_t);

    static std::uint32_t ChunkCapacity(int chunk) { return kFirstChunkValues << chunk; }

    MemLabelId m_Label;
    std::uint32_t* m_Chunks[kMaxChunks] = {};
    int m_ChunkCount = 0;
    std::uint32_t m_UsedInLastChunk = 0;
    std::uint32_t m_Size = 0;
};
