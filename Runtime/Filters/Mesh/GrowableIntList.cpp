/*
 * Stores values in chunks that stay where they were allocated, and copies them out in order on
 * request. PushBack fills the last chunk and opens another when it has no room; Gather copies
 * chunk after chunk.
 */
#include "Runtime/Filters/Mesh/GrowableIntList.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"

void GrowableIntList::Clear()
{
    for (int chunk = m_ChunkCount - 1; chunk >= 0; --chunk)
        FreeWithLabel(m_Chunks[chunk], m_Label);
    m_ChunkCount = 0;
    m_UsedInLastChunk = 0;
    m_Size = 0;
}

bool GrowableIntList::PushBack(std::uint32_t value)
{
    if (m_ChunkCount == 0 || m_UsedInLastChunk == ChunkCapacity(m_ChunkCount - 1))
    {
        if (m_ChunkCount == kMaxChunks)
            return false;
        void* chunk = MallocWithLabel(std::size_t{ChunkCapacity(m_ChunkCount)} * sizeof(std::uint32_t),
                                      kDefaultMemoryAlignment, m_Label);
        if (chunk == nullptr)
            return false;
        m_Chunks[m_ChunkCount++] = static_cast<std::uint32_t*>(chunk);
        m_UsedInLastChunk = 0;
    }
    m_Chunks[m_ChunkCount - 1][m_UsedInLastChunk++] = value;
    ++m_Size;
    return true;
}

bool GrowableIntList::Gather(dynamic_array<std::uint32_t>& out) const
{
    if (!out.SetSize(m_Size))
        return false;
    std::uint32_t* write = out.data();
    for (int chunk = 0; chunk < m_ChunkCount; ++chunk)
    {
        // A new chunk is opened only when the last one is full, so earlier chunks count in full:
        // after 1025 pushes, chunk 0 gives 1024 values and chunk 1 gives one.
        const std::uint32_t used = chunk == m_ChunkCount - 1 ? m_UsedInLastChunk : ChunkCapacity(chunk);
        std::memcpy(write, m_Chunks[chunk], std::size_t{used} * sizeof(std::uint32_t));
        write += used;
    }
    return true;
}
