/*
 * Implements the object model's handle operations with Mono's GC handles, converting between its
 * object type and Mono's on the way in and out.
 */
#include "Runtime/Mono/MonoScriptingObjectHandles.h"

#include "Runtime/BaseClasses/ScriptingObjectHandles.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"

namespace
{
class MonoScriptingObjectHandles final : public ScriptingObjectHandles
{
public:
    // Pinned: the object model keeps the twin's address beside the handle.
    std::uint32_t NewStrongHandle(ScriptingObject* target) override
    {
        return mono_gchandle_new(ToMonoObject(target), 1);
    }
    std::uint32_t NewWeakHandle(ScriptingObject* target) override
    {
        // The 1 asks Mono to track resurrection, so the target can still be read while its
        // finalizer is pending.
        return mono_gchandle_new_weakref(ToMonoObject(target), 1);
    }
    ScriptingObject* GetHandleTarget(std::uint32_t handle) override
    {
        return ToScriptingObject(mono_gchandle_get_target(handle));
    }
    void FreeHandle(std::uint32_t handle) override { mono_gchandle_free(handle); }
    // Clears the native pointer held in the managed twin, so the twin no longer refers to the
    // native object.
    void ClearCachedNativePointer(ScriptingObject* twin) override { SetWrapperCachedPointer(ToMonoObject(twin), nullptr); }
};

MonoScriptingObjectHandles gMonoScriptingObjectHandles;
} // namespace

void InstallMonoScriptingObjectHandles()
{
    SetScriptingObjectHandles(&gMonoScriptingObjectHandles);
}
