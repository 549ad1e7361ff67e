#pragma once

#include <cstdint>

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

int GetWrapperInstanceID(MonoObject* wrapper);
Object* GetWrapperCachedPointer(MonoObject* wrapper);
// Neither field is a managed reference, so no write barrier is needed.
void SetWrapperInstanceID(MonoObject* wrapper, int instanceID);
void SetWrapperCachedPointer(MonoObject* wrapper, Object* object);
