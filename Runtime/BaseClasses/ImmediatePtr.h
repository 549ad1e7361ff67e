#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"

// A reference that pays for the instance-ID lookup once: one word holds the
// object's address once resolved, or, until then, the instance ID with bit 0
// set (instance IDs are even and objects are aligned, so the bit is free).
// Main thread only, since resolving writes the word.
template <class T> class ImmediatePtr
{
public:
    ImmediatePtr() = default;
    ImmediatePtr(T* object) : m_Word(reinterpret_cast<std::uintptr_t>(object)) {}

    ImmediatePtr& operator=(T* object)
    {
        m_Word = reinterpret_cast<std::uintptr_t>(object);
        return *this;
    }

    // For references read from a file or remapped: resolved on first use.
    void SetInstanceID(int instanceID)
    {
        m_Word = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(instanceID)) | kInstanceIDTag;
    }

    int GetInstanceID() const
    {
        if (IsResolved())
            return m_Word != 0 ? reinterpret_cast<const T*>(m_Word)->GetInstanceID() : 0;
        return static_cast<int>(static_cast<std::intptr_t>(m_Word & ~kInstanceIDTag));
    }

    bool IsResolved() const { return (m_Word & kInstanceIDTag) == 0; }

    T* Resolve() const
    {
        // A reference read from a file may name an object of another class:
        // that resolves to none rather than to a pointer of the wrong type.
        if (!IsResolved())
            m_Word = reinterpret_cast<std::uintptr_t>(DynamicCast<T>(ResolveObjectReference(GetInstanceID())));
        return reinterpret_cast<T*>(m_Word);
    }

    operator T*() const { return Resolve(); }
    T* operator->() const { return Resolve(); }
    T& operator*() const { return *Resolve(); }

private:
    static constexpr std::uintptr_t kInstanceIDTag = 1;

    mutable std::uintptr_t m_Word = 0;
};

static_assert(sizeof(ImmediatePtr<Object>) == sizeof(void*), "an ImmediatePtr is one pointer-sized word");
