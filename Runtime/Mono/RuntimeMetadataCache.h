#pragma once

#include <unordered_map>
#include <utility>

#include "Runtime/Threads/Mutex.h"

// What the runtime answers about a class or method, kept per key until the
// next assembly reload: each runtime query costs far more than the work it
// serves. Any thread (the loading thread and attached audio threads ask too).
// Node-based, so a value stays where it is until the cache is cleared.
template <typename Key, typename Value>
class RuntimeMetadataCache
{
public:
    // Made outside the lock: asking the runtime may load classes and take its
    // own locks. Two threads making the same value keep the first.
    template <typename Make>
    const Value& Get(Key key, Make&& make)
    {
        {
            Mutex::AutoLock lock(m_Mutex);
            const auto found = m_Values.find(key);
            if (found != m_Values.end())
                return found->second;
        }
        Value value = make(key);
        Mutex::AutoLock lock(m_Mutex);
        return m_Values.emplace(key, std::move(value)).first->second;
    }

    // Keys of reloaded assemblies are new; the old values go.
    void Clear()
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Values.clear();
    }

private:
    Mutex m_Mutex;
    std::unordered_map<Key, Value> m_Values;
};
