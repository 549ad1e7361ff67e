/*
 * Slow paths of the arena that holds one arriving call's arguments: zeroed allocation, opening a
 * new block when the current one is too full, and pinning and freeing managed objects.
 */
#include "Runtime/Network/RPCArgumentArena.h"

#include <cstring>

RPCArgumentArena::~RPCArgumentArena()
{
    for (const std::uint32_t handle : m_Handles)
        mono_gchandle_free(handle);
}

void* RPCArgumentArena::Allocate(std::size_t size)
{
    void* memory = Reserve(size);
    std::memset(memory, 0, RoundUp(size));
    return memory;
}

void* RPCArgumentArena::ReserveInNewBlock(std::size_t rounded)
{
    constexpr std::size_t kAlignment = alignof(std::max_align_t);
    if (rounded > kBlockSize) {
        // A block of its own; the current block keeps its room.
        m_Blocks.push_back(std::make_unique_for_overwrite<std::max_align_t[]>(rounded / kAlignment));
        return m_Blocks.back().get();
    }
    // Room left in the old block is given up: with 1,008 bytes used, a 32-byte value starts a new
    // block at offset 0.
    m_Blocks.push_back(std::make_unique_for_overwrite<std::max_align_t[]>(kBlockSize / kAlignment));
    m_Current = reinterpret_cast<std::uint8_t*>(m_Blocks.back().get());
    m_Used = rounded;
    return m_Current;
}

void RPCArgumentArena::Keep(MonoObject* object)
{
    if (object != nullptr)
        m_Handles.push_back(mono_gchandle_new(object, 1));
}
