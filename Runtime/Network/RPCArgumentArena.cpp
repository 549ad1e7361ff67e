#include "Runtime/Network/RPCArgumentArena.h"

#include <cstring>

namespace {

constexpr std::size_t kAlignment = alignof(std::max_align_t);

std::size_t RoundUp(std::size_t size)
{
    return (size + kAlignment - 1) / kAlignment * kAlignment;
}

}  // namespace

RPCArgumentArena::~RPCArgumentArena()
{
    for (const std::uint32_t handle : m_Handles)
        mono_gchandle_free(handle);
}

void* RPCArgumentArena::Allocate(std::size_t size)
{
    size = RoundUp(size == 0 ? 1 : size);
    if (size > kBlockSize) {
        // A block of its own; the current block keeps its room.
        auto block = std::make_unique_for_overwrite<std::max_align_t[]>(size / kAlignment);
        void* memory = block.get();
        std::memset(memory, 0, size);
        m_Blocks.push_back(std::move(block));
        return memory;
    }
    if (m_Used + size > kBlockSize) {
        m_Blocks.push_back(std::make_unique_for_overwrite<std::max_align_t[]>(kBlockSize / kAlignment));
        m_Current = reinterpret_cast<std::uint8_t*>(m_Blocks.back().get());
        m_Used = 0;
    }
    std::uint8_t* memory = m_Current + m_Used;
    m_Used += size;
    std::memset(memory, 0, size);
    return memory;
}

void RPCArgumentArena::Keep(MonoObject* object)
{
    if (object != nullptr)
        m_Handles.push_back(mono_gchandle_new(object, 1));
}
