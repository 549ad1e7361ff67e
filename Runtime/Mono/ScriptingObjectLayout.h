#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/BaseClasses/ScriptingObjectHandles.h"
#include "Runtime/Mono/MonoIncludes.h"

class Object;

// The object model's opaque twin is a Mono object.
inline MonoObject* ToMonoObject(ScriptingObject* object)
{
    return reinterpret_cast<MonoObject*>(object);
}
inline ScriptingObject* ToScriptingObject(MonoObject* object)
{
    return reinterpret_cast<ScriptingObject*>(object);
}

// Where a managed engine object keeps its native object's instance ID and
// cached address. The runtime lays fields out itself, so the offsets are read
// by name from the managed Object class after each load; until then they
// hold the layout of a 64-bit runtime (a two-pointer header, then the int,
// then the pointer).
void ReadScriptingObjectLayout(MonoClass* objectClass);

// Read on every internal call, so inline; written only by the layout read.
struct ScriptingObjectOffsets
{
    std::uint32_t instanceID;
    std::uint32_t cachedPointer;
};
extern ScriptingObjectOffsets gScriptingObjectOffsets;

inline int GetWrapperInstanceID(MonoObject* wrapper)
{
    int instanceID;
    std::memcpy(&instanceID, reinterpret_cast<const char*>(wrapper) + gScriptingObjectOffsets.instanceID,
                sizeof(instanceID));
    return instanceID;
}
inline Object* GetWrapperCachedPointer(MonoObject* wrapper)
{
    Object* object;
    std::memcpy(&object, reinterpret_cast<const char*>(wrapper) + gScriptingObjectOffsets.cachedPointer,
                sizeof(object));
    return object;
}
// Neither field is a managed reference, so no write barrier is needed.
void SetWrapperInstanceID(MonoObject* wrapper, int instanceID);
void SetWrapperCachedPointer(MonoObject* wrapper, Object* object);
