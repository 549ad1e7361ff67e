#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// Reads of the object header the runtime publishes. The runtime's own
// accessors for the same facts switch the thread's collector state on every
// call, which costs more than the managed call they prepare; these two do not.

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
