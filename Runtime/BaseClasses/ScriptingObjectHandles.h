#pragma once

#include <cstdint>

// A managed object of the scripting runtime, seen from native code only as an
// address that must be held through a collector handle (the collector moves
// objects).
struct ScriptingObject;

// What the object model needs from the scripting runtime's garbage collector to
// keep an object's managed twin alive, or to observe it without keeping it.
// The scripting host installs its implementation at start-up; until then no
// handle is ever taken and every call does nothing.
class ScriptingObjectHandles
{
public:
    virtual ~ScriptingObjectHandles() = default;

    // A pinned handle that keeps the target alive; 0 when none could be taken.
    virtual std::uint32_t NewStrongHandle(ScriptingObject* target) = 0;
    // A handle that observes the target and follows it through resurrection.
    virtual std::uint32_t NewWeakHandle(ScriptingObject* target) = 0;
    // The handle's target, or null once a weakly held target was collected.
    virtual ScriptingObject* GetHandleTarget(std::uint32_t handle) = 0;
    virtual void FreeHandle(std::uint32_t handle) = 0;
    // Clears the twin's cached pointer back to its native object, so scripts
    // find the native object again by instance ID.
    virtual void ClearCachedNativePointer(ScriptingObject* twin) = 0;
};

// Null restores the default, which does nothing.
void SetScriptingObjectHandles(ScriptingObjectHandles* handles);
ScriptingObjectHandles& GetScriptingObjectHandles();
