#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"

// A typed reference that stores only the instance ID and finds the object (or
// loads it) on every access, so it never dangles. Resolving does not check the
// object's class: the field's declaration fixes it.
template <class T> class PPtr
{
public:
    PPtr() = default;
    PPtr(T* object) : m_InstanceID(InstanceIDOf(object)) {}

    PPtr& operator=(T* object)
    {
        m_InstanceID = InstanceIDOf(object);
        return *this;
    }

    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }

    // A reference read from a file may name an object of another class: that
    // resolves to none rather than to a pointer of the wrong type.
    T* Resolve() const { return DynamicCast<T>(ResolveObjectReference(m_InstanceID)); }
    operator T*() const { return Resolve(); }
    T* operator->() const { return Resolve(); }
    T& operator*() const { return *Resolve(); }

    friend bool operator==(const PPtr& a, const PPtr& b) { return a.m_InstanceID == b.m_InstanceID; }

private:
    static int InstanceIDOf(const Object* object) { return object != nullptr ? object->GetInstanceID() : 0; }

    int m_InstanceID = 0;
};
