#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "Runtime/Mono/RuntimeMetadataCache.h"

// A RuntimeMetadataCache with a small direct-mapped front on each thread, so
// a key asked again and again costs neither the cache's lock nor its map.
// Forgetting starts a new generation, which no thread's front belongs to.
// Keys are pointers whose lowest KeyAlignmentBits carry nothing. The fronts
// are kept per instantiation: one cache per Key and Value pair.
template <typename Key, typename Value, std::size_t FrontSize, unsigned KeyAlignmentBits = 3>
class ThreadFrontedMetadataCache
{
public:
    template <typename Make>
    const Value& Get(Key key, Make&& make)
    {
        Front& front = ThreadFront();
        const std::uint32_t generation = m_Generation.load(std::memory_order_acquire);
        if (front.generation != generation)
        {
            front.entries = {};
            front.generation = generation;
        }
        Entry& entry = front.entries[(reinterpret_cast<std::uintptr_t>(key) >> KeyAlignmentBits) % FrontSize];
        if (entry.value == nullptr || entry.key != key)
            entry = {key, &m_Values.Get(key, std::forward<Make>(make))};
        return *entry.value;
    }

    // Keys of reloaded assemblies are new; the old values go.
    void Forget()
    {
        m_Generation.fetch_add(1, std::memory_order_acq_rel);
        m_Values.Clear();
    }

private:
    struct Entry
    {
        Key key{};
        const Value* value = nullptr;
    };
    struct Front
    {
        std::uint32_t generation = 0;
        std::array<Entry, FrontSize> entries{};
    };

    static Front& ThreadFront()
    {
        thread_local Front front;
        return front;
    }

    std::atomic<std::uint32_t> m_Generation{1};
    RuntimeMetadataCache<Key, Value> m_Values;
};
