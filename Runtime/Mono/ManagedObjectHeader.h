#pragma once

#include <cstdint>

#include "Runtime/Mono/MonoIncludes.h"

// Reads of the object header the runtime publishes. The runtime's own
// accessors for the same facts switch the thread's collector state on every
// call, which costs more than the managed call they prepare; these do not.

// The object's exact class, through its vtable.
inline MonoClass* ClassOfObject(MonoObject* object)
{
    return mono_vtable_class(object->vtable);
}

// A boxed value's payload, which follows the header.
inline void* BoxedPayload(MonoObject* boxed)
{
    return reinterpret_cast<char*>(boxed) + sizeof(MonoObject);
}

// A string: the header, its length in UTF-16 units, then the units.
struct ManagedStringLayout
{
    MonoObject header;
    std::int32_t length;
    mono_unichar2 units[1];
};

inline int ManagedStringLength(MonoString* text)
{
    return reinterpret_cast<const ManagedStringLayout*>(text)->length;
}

inline const mono_unichar2* ManagedStringUnits(MonoString* text)
{
    return reinterpret_cast<const ManagedStringLayout*>(text)->units;
}
