#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"

// Holds the arguments of one arriving call until its method has run: raw
// values in 1,024-byte blocks (a larger value gets a block of its own size;
// the first block is part of the arena, so most calls allocate nothing), and
// a pinning handle on each managed object made for the call, since the
// collector does not see native memory. Everything goes when the arena does.
class RPCArgumentArena
{
public:
    static constexpr std::size_t kBlockSize = 1024;

    RPCArgumentArena() = default;
    ~RPCArgumentArena();
    RPCArgumentArena(const RPCArgumentArena&) = delete;
    RPCArgumentArena& operator=(const RPCArgumentArena&) = delete;

    // Zero-filled, aligned for any value.
    void* Allocate(std::size_t size);
    // A copy of the value, aligned for any value: the common case is inline
    // and fills nothing it then overwrites.
    void* Copy(const void* value, std::size_t size)
    {
        void* slot = Reserve(size);
        std::memcpy(slot, value, size);
        return slot;
    }
    // The object stays alive and in place until the arena goes.
    void Keep(MonoObject* object);
    // A pinning handle made elsewhere, freed when the arena goes.
    void Adopt(std::uint32_t handle) { m_Handles.push_back(handle); }

private:
    static constexpr std::size_t RoundUp(std::size_t size)
    {
        const std::size_t alignment = alignof(std::max_align_t);
        return (size == 0 ? alignment : (size + alignment - 1) / alignment * alignment);
    }
    // Room for the value, its bytes left as they are.
    void* Reserve(std::size_t size)
    {
        const std::size_t rounded = RoundUp(size);
        if (rounded > kBlockSize - m_Used)
            return ReserveInNewBlock(rounded);
        void* memory = m_Current + m_Used;
        m_Used += rounded;
        return memory;
    }
    void* ReserveInNewBlock(std::size_t rounded);

    std::max_align_t m_FirstBlock[kBlockSize / sizeof(std::max_align_t)];
    std::vector<std::unique_ptr<std::max_align_t[]>> m_Blocks;
    std::uint8_t* m_Current = reinterpret_cast<std::uint8_t*>(m_FirstBlock);
    std::size_t m_Used = 0;
    std::vector<std::uint32_t> m_Handles;
};
