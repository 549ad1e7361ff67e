#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"

// How a native engine object gets, keeps and loses its managed twin (its
// wrapper). A bound wrapper holds the object's instance ID and address, and
// the object keeps the wrapper through a pinned collector handle. The
// results are managed addresses: they may live only in locals of the running
// call.

// Makes and binds the wrapper of an object that has none yet; null for a
// scripted component and for a class without a managed twin.
MonoObject* MakeWrapperForNativeObject(Object& object);

// The object's wrapper, made and bound on first use; null for null, for a
// scripted component (its wrapper is its script instance) and for a class
// without a managed twin. Inline: a wrapper once made is what scripts get on
// every later call.
inline MonoObject* WrapNativeObject(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ScriptingObject* cached = object->GetCachedScriptingObject())
        return ToMonoObject(cached);
    return MakeWrapperForNativeObject(*object);
}
// The same; the expected class is not consulted.
inline MonoObject* WrapNativeObjectTyped(Object* object, MonoClass*)
{
    return WrapNativeObject(object);
}
// An unbound wrapper of the managed twin of the class; null when there is none.
MonoObject* AllocateWrapperForClassID(int classID);
// Binds wrapper to object unless the object already has one, which is then
// returned instead: of two wrappers made at once, the first bound wins.
MonoObject* BindManagedWrapper(MonoObject* wrapper, Object& object);

// 0 gives null; the object is loaded when needed.
MonoObject* WrapInstanceID(int instanceID);
// With onlyLoaded, an object not in memory is loaded by the persistent
// manager the way the calling thread must (attached threads included);
// otherwise the same as WrapInstanceID.
MonoObject* WrapInstanceIDIfLoaded(int instanceID, bool onlyLoaded);

// The object a bound-then-orphaned or never-bound wrapper names by its
// instance ID; null when there is none.
Object* ResolveWrapperInstanceID(MonoObject* wrapper);

// The native object behind a managed reference (given by address): its cached
// address, else its instance ID resolved; null when the reference is null or
// names no live engine object. Inline: every internal call starts here.
inline Object* GetNativeObjectOfManaged(MonoObject* const* reference)
{
    MonoObject* wrapper = *reference;
    if (wrapper == nullptr)
        return nullptr;
    if (Object* cached = GetWrapperCachedPointer(wrapper))
        return cached;
    return ResolveWrapperInstanceID(wrapper);
}

// A null reference and one whose native object is gone are both dead: when
// either side is dead, true exactly when both are; else equal instance IDs.
inline bool CompareBaseObjects(MonoObject* a, MonoObject* b)
{
    const bool aDead = GetNativeObjectOfManaged(&a) == nullptr;
    const bool bDead = GetNativeObjectOfManaged(&b) == nullptr;
    if (aDead || bDead)
        return aDead && bDead;
    return GetWrapperInstanceID(a) == GetWrapperInstanceID(b);
}

// For native records that are not engine objects: the record starts with the
// handle of its managed twin, whose first field holds the record's address.
// The live twin is returned, or a new one of klass is made and handled.
MonoObject* GetOrCreateHandleWrapper(std::uint32_t* record, MonoClass* klass);
// A new twin of klass whose first field holds address, kept through a pinned
// collector handle written to handle; null (handle untouched) without a class.
MonoObject* NewHandleWrapper(void* address, MonoClass* klass, std::uint32_t& handle);
// Lets the record's twin go: its native pointer is cleared, so later script
// access finds the record gone, and the handle is freed and zeroed. No effect
// on a zero handle.
void ReleaseHandleWrapper(std::uint32_t& handle);
