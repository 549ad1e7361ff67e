#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "External/audiokit/DSP.h"

class Component;
class Object;
struct ScriptingClass;
struct ScriptingDomain;
struct ScriptingMethod;
struct ScriptingObject;

// A managed float array made once and pinned, so native code may write its
// elements at any time while it lives.
struct PinnedFloatArray
{
    ScriptingObject* array = nullptr;
    float* elements = nullptr;
    std::size_t capacity = 0;
    std::uint32_t handle = 0;
};

// What the game-object utilities and the unused-asset pass ask of the
// scripting host about scripted components (class 114) and the managed
// collector. The host installs its implementation when it starts; until then
// no component has a script instance and the managed calls do nothing.
class ManagedRuntimeAccess
{
public:
    virtual ~ManagedRuntimeAccess() = default;

    // Empty when the behaviour has no script.
    virtual std::string GetScriptFullClassName(Component& behaviour) = 0;
    // The class of the behaviour's script instance; null without an instance.
    virtual ScriptingClass* GetScriptInstanceClass(Component& behaviour) = 0;
    // Runs the disable methods of the behaviour's script; true when the
    // behaviour may now be deleted (always when it has no script or instance).
    virtual bool CallDisableMessages(Component& behaviour) = 0;
    // Drops the script instance of a behaviour whose managed object is gone.
    virtual void ReleaseScriptInstance(Component& behaviour) = 0;

    // The managed method the host runs before assets are unloaded, when its
    // method table has one.
    virtual void CallPreUnloadMethod() = 0;
    // A full managed collection, all generations.
    virtual void CollectAllGenerations() = 0;
    // Drops every automatic-layout tree the scripts' GUI keeps between events.
    virtual void ClearCachedLayouts() {}

    // The loading thread runs in the main thread's scripting domain, so it can
    // create scripted objects: the domain is recorded on the main thread, then
    // the loading thread attaches to it and detaches when it ends.
    virtual void RecordMainDomain() {}
    virtual void AttachCurrentThreadToMainDomain() {}
    virtual void DetachCurrentThread() {}
    virtual void ForgetMainDomain() {}
    // Runs a wait of an attached thread that only another thread ends (the
    // loading thread waiting for the main thread to integrate): a collection
    // the other thread starts meanwhile must not wait for this one.
    virtual void RunBlockingWait(void (*wait)(void*), void* context) { wait(context); }
    // Once, when the player quits.
    virtual void ShutdownScriptingRuntime() {}

    // The object's managed twin, made and bound when it has none yet; null
    // for null and for a scripted component without a script instance. Valid
    // only in locals of the running call.
    virtual ScriptingObject* WrapNativeObject(Object*) { return nullptr; }
    // Whether the managed object's class is scriptClass or derives from it,
    // interfaces included; false for null.
    virtual bool IsManagedSubclassOf(ScriptingObject*, ScriptingClass&) { return false; }
    // The managed class of a script asset (class 115); null when it has none.
    virtual ScriptingClass* GetScriptClass(Object&) { return nullptr; }
    // Where the behaviour's script instance lies now, and its size; null and 0
    // without an instance. The collector moves instances: an address is good
    // only within the running call.
    virtual void* GetScriptInstanceAddress(Component&) { return nullptr; }
    virtual std::size_t GetScriptInstanceSize(Component&) { return 0; }
    // Where a field of the behaviour's script instance lies inside it: a field
    // name, or a dotted path into fields of value type. -1 when the instance
    // has no such field.
    virtual std::ptrdiff_t GetScriptFieldOffset(Component&, const char*) { return -1; }

    // Script sample callbacks run on the audio kit's threads. They attach to
    // the domain a clip remembered only around the call.
    virtual ScriptingDomain* GetCurrentDomain() { return nullptr; }
    // Off the main thread: attaches the calling thread and returns the
    // attachment to detach; null on the main thread.
    virtual void* AttachThreadIfNotMain(ScriptingDomain*) { return nullptr; }
    virtual void DetachThread(void*) {}
    // A method of the object's managed class with that many parameters; null
    // when the object has no managed twin or its class has no such method.
    virtual ScriptingMethod* FindManagedMethod(Object&, const char*, int) { return nullptr; }
    // Script audio reuses two pinned float arrays for every block. Empty
    // while no runtime runs; the length may be set to any count up to the
    // capacity, and the array object stays the same.
    virtual PinnedFloatArray NewPinnedFloatArray(std::size_t) { return {}; }
    virtual void FreePinnedFloatArray(const PinnedFloatArray&) {}
    virtual void SetFloatArrayLength(const PinnedFloatArray&, std::size_t) {}
    // Runs the method on the object's managed twin with one argument: the
    // managed array or the integer. An exception is logged with the object as
    // context. True only when the method ran to its end.
    virtual bool InvokeWithFloatArray(Object&, ScriptingMethod*, ScriptingObject*) { return false; }
    virtual bool InvokeWithInt(Object&, ScriptingMethod*, int) { return false; }
    // Terrains cull themselves for a camera: the managed static
    // "Terrain"."CullAllTerrains" with the culling mask, when the scripts have
    // it. An exception is logged and the cull goes on.
    virtual void CullAllTerrains(int) {}
    // The scripted behaviour's pending start methods, then its "OnRenderObject".
    virtual void CallOnRenderObject(Component&) {}

    // The kit unit of a scripted component's audio filter ("OnAudioFilterRead"),
    // or null when it has none. The second makes it when the script has the
    // method and the behaviour is active.
    virtual audiokit::DSP GetAudioCustomFilterDSP(Component&) { return {}; }
    virtual audiokit::DSP GetOrCreateAudioCustomFilterDSP(Component&) { return {}; }
    // Releases the unit of the behaviour's audio filter, if it has one.
    virtual void ReleaseAudioCustomFilterDSP(Component&) {}
    // Runs the behaviour's "OnAudioFilterRead" (managed array, channels) on
    // its managed object. An exception is logged with the object's instance
    // ID. True only when the method ran to its end.
    virtual bool InvokeAudioFilterRead(Component&, ScriptingObject*, int) { return false; }
};

// Null restores the default of a player without scripting.
void SetManagedRuntimeAccess(ManagedRuntimeAccess* access);
ManagedRuntimeAccess& GetManagedRuntimeAccess();
