#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"

// Holds the arguments of one arriving call until its method has run: raw
// values in 1,024-byte blocks (a larger value gets a block of its own size),
// and a pinning handle on each managed object made for the call, since the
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
    std::vector<std::unique_ptr<std::max_align_t[]>> m_Blocks;
    std::size_t m_Used = kBlockSize;
    std::vector<std::uint32_t> m_Handles;
};
