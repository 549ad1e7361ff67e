/*
 * Ties native objects and records to managed wrappers. For an Object, AllocateWrapperForClassID
 * makes the wrapper and BindManagedWrapper links both sides under the registry lock, storing the
 * instance ID and pointer in the wrapper and the wrapper in the object's cache. Other records use
 * a twin whose first field holds their address, kept alive by a GC handle until that handle is
 * freed.
 */
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/ScriptingObjectHandles.h"
#include "Runtime/Mono/ManagedFields.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"

namespace
{
constexpr int kObjectClassID = 0;

// Handled records keep their address in the twin's first field.
// The field may be a base class's: a state's twin inherits its pointer.
void WriteFirstField(MonoObject* twin, void* address)
{
    if (void* field = FirstInstanceFieldAddress(twin))
        std::memcpy(field, &address, sizeof(address));
}

Object* ObjectOrNull(Object* resolved)
{
    return resolved != nullptr && resolved->IsDerivedFromClassID(kObjectClassID) ? resolved : nullptr;
}
} // namespace

MonoObject* MakeWrapperForNativeObject(Object& object)
{
    const int classID = object.GetClassID();
    // A scripted component is represented by its script instance, so no plain wrapper is made for
    // it.
    if (classID == MonoBehaviour::kClassID)
        return nullptr;
    MonoObject* wrapper = AllocateWrapperForClassID(classID);
    return wrapper != nullptr ? BindManagedWrapper(wrapper, object) : nullptr;
}

// The class table is emptied when a load finds no engine assembly, so an ID
// outside it simply has no twin.
MonoObject* AllocateWrapperForClassID(int classID)
{
    const MonoManager* manager = GetMonoManager();
    MonoVTable* vtable = manager != nullptr ? manager->ClassIDToVTable(classID) : nullptr;
    return vtable != nullptr ? mono_object_new_alloc_specific(vtable) : nullptr;
}

MonoObject* BindManagedWrapper(MonoObject* wrapper, Object& object)
{
    ObjectRegistryLock lock;
    // Test and store share one lock, so if another thread bound a wrapper first, that one is
    // returned and the new wrapper is left to the garbage collector.
    if (ScriptingObject* cached = object.GetCachedScriptingObject())
        return ToMonoObject(cached);
    SetWrapperInstanceID(wrapper, object.GetInstanceID());
    SetWrapperCachedPointer(wrapper, &object);
    object.SetCachedScriptingObject(ToScriptingObject(wrapper));
    return wrapper;
}

MonoObject* WrapInstanceID(int instanceID)
{
    return instanceID != 0 ? WrapNativeObject(ResolveObjectReference(instanceID)) : nullptr;
}

MonoObject* WrapInstanceIDIfLoaded(int instanceID, bool onlyLoaded)
{
    if (!onlyLoaded)
        return WrapInstanceID(instanceID);
    if (instanceID == 0)
        return nullptr;
    Object* object = nullptr;
    {
        ObjectRegistryLock lock;
        object = LookUpLoadedObjectLocked(instanceID);
    }
    return WrapNativeObject(object != nullptr ? object : InstanceIDToObjectOrLoad(instanceID));
}

Object* ResolveWrapperInstanceID(MonoObject* wrapper)
{
    const int instanceID = GetWrapperInstanceID(wrapper);
    return instanceID != 0 ? ObjectOrNull(ResolveObjectReference(instanceID)) : nullptr;
}

MonoObject* GetOrCreateHandleWrapper(std::uint32_t* record, MonoClass* klass)
{
    if (record == nullptr || klass == nullptr)
        return nullptr;
    // The record's first word is the handle itself: zero means no twin yet, and a handle whose
    // target is gone is freed before a new one overwrites it.
    if (*record != 0)
    {
        if (MonoObject* live = mono_gchandle_get_target(*record))
            return live;
        mono_gchandle_free(*record);
    }
    return NewHandleWrapper(record, klass, *record);
}

MonoObject* NewHandleWrapper(void* address, MonoClass* klass, std::uint32_t& handle)
{
    if (klass == nullptr)
        return nullptr;
    MonoObject* wrapper = mono_object_new(mono_domain_get(), klass);
    WriteFirstField(wrapper, address);
    // The 1 asks for a pinned handle, so the twin neither moves nor is collected until the handle
    // is freed.
    handle = mono_gchandle_new(wrapper, 1);
    return wrapper;
}

void ReleaseHandleWrapper(std::uint32_t& handle)
{
    if (handle == 0)
        return;
    // Scripts may still hold the twin, so its address is cleared while the handle can still reach
    // it; zeroing the handle afterwards makes a second release do nothing.
    if (MonoObject* twin = mono_gchandle_get_target(handle))
        WriteFirstField(twin, nullptr);
    mono_gchandle_free(handle);
    handle = 0;
}
