#pragma once

#include "Runtime/BaseClasses/ObjectRegistry.h"

// An object held across calls out to scripts, which may destroy it. Whether
// they did is asked of the registry, which never touches the object itself.
// One not registered yet (still being read from its file) counts as alive
// throughout, as it did before anything watched it.
template <class T> class WatchedObject
{
public:
    explicit WatchedObject(T& object)
        : m_Object(&object), m_InstanceID(object.GetInstanceID()), m_Registered(IsObjectAlive(m_InstanceID, &object))
    {
    }

    bool IsDestroyed() const { return m_Registered && !IsObjectAlive(m_InstanceID, m_Object); }
    // Null once destroyed.
    T* Get() const { return IsDestroyed() ? nullptr : m_Object; }

private:
    T* m_Object;
    int m_InstanceID;
    bool m_Registered;
};
