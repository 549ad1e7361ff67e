#pragma once

#include <cstddef>
#include <cstdint>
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
    // The object stays alive and in place until the arena goes.
    void Keep(MonoObject* object);
    // A pinning handle made elsewhere, freed when the arena goes.
    void Adopt(std::uint32_t handle) { m_Handles.push_back(handle); }

private:
    std::max_align_t m_FirstBlock[kBlockSize / sizeof(std::max_align_t)];
    std::vector<std::unique_ptr<std::max_align_t[]>> m_Blocks;
    std::uint8_t* m_Current = reinterpret_cast<std::uint8_t*>(m_FirstBlock);
    std::size_t m_Used = 0;
    std::vector<std::uint32_t> m_Handles;
};
