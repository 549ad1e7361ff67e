/*
 * Implements the engine's runtime-neutral interface to managed code on top of Mono, casting
 * between the opaque scripting types its callers hold and Mono's own. The install function at the
 * end hands over one static object, and the shutdown method withdraws it. Questions about a
 * behaviour go through its MonoBehaviour to the script instance, while lookups and calls of
 * instance methods start from an object's cached managed twin and yield null or false without one.
 * The main domain must be recorded before threads can attach to it through this object.
 */
#include "Runtime/Mono/MonoRuntimeAccess.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/ManagedRecordRelease.h"
#include "Runtime/Mono/ManagedSampleCalls.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/PinnedFloatArrays.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "Runtime/Threads/Thread.h"

namespace
{
// The search goes from the class towards its bases, so a field declared nearer to the starting
// class hides one of the same name further up. A null class gives null.
MonoClassField* FindFieldInHierarchy(MonoClass* klass, const std::string& name)
{
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
        if (MonoClassField* field = mono_class_get_field_from_name(klass, name.c_str()))
            return field;
    return nullptr;
}

// Offsets of fields inside a value type count its boxed header, which the
// value itself does not have when it is stored inside another object.
std::ptrdiff_t ManagedFieldOffset(MonoClass* klass, const std::string& path)
{
    // Sums one offset per path segment. With a 16-byte object header, a struct field at 24 whose
    // inner field is reported at 20 gives 24 + (20 - 16) = 28 for the path "outer.inner".
    std::ptrdiff_t offset = 0;
    std::size_t start = 0;
    for (bool outermost = true;; outermost = false)
    {
        // For the last segment the dot is npos, and npos minus start is still at least the length
        // left, so substr takes the rest of the path.
        const std::size_t dot = path.find('.', start);
        MonoClassField* field = FindFieldInHierarchy(klass, path.substr(start, dot - start));
        // A static field has no place inside the instance, so it fails like an unknown name. The
        // failure value is -1 because 0 could be mistaken for a real offset.
        if (field == nullptr || (mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) != 0)
            return -1;
        offset += static_cast<std::ptrdiff_t>(mono_field_get_offset(field)) -
                  (outermost ? 0 : static_cast<std::ptrdiff_t>(sizeof(MonoObject)));
        if (dot == std::string::npos)
            return offset;
        // Only a value type is stored inline. A reference field holds just a pointer, so what lies
        // behind it has no fixed distance from the start of the outer object.
        klass = mono_class_from_mono_type(mono_field_get_type(field));
        if (klass == nullptr || !mono_class_is_valuetype(klass))
            return -1;
        start = dot + 1;
    }
}

// Deeper than the collector's own frames reach when it stops the world and
// scans this thread.
constexpr std::size_t kDeadStackWords = 2048;

// Left unsanitized so the area lies on the real stack, under this frame,
// rather than in a sanitizer's frame kept elsewhere.
__attribute__((noinline, no_sanitize("address"))) void ClearDeadStack()
{
    // Volatile keeps the compiler from dropping stores to an array that is never read. With 8-byte
    // words the area covers 16 KB.
    [[maybe_unused]] volatile std::uintptr_t area[kDeadStackWords];
    for (std::size_t i = 0; i < kDeadStackWords; ++i)
        area[i] = 0;
}

class MonoRuntimeAccess final : public ManagedRuntimeAccess
{
public:
    std::string GetScriptFullClassName(Component& behaviour) override
    {
        return AsMonoBehaviour(behaviour).GetScriptFullClassName();
    }
    ScriptingClass* GetScriptInstanceClass(Component& behaviour) override
    {
        MonoObject* instance = AsMonoBehaviour(behaviour).GetInstance();
        return instance != nullptr ? reinterpret_cast<ScriptingClass*>(mono_object_get_class(instance)) : nullptr;
    }
    // The script may destroy its own behaviour while it is disabled.
    bool CallDisableMessages(Component& behaviour) override
    {
        // The ID is read before the call because the behaviour may be gone afterwards. The check
        // below then compares only addresses and never reads through the reference.
        const int instanceID = behaviour.GetInstanceID();
        AsMonoBehaviour(behaviour).CallDisableMessages();
        return ResolveObjectReference(instanceID) == &behaviour;
    }
    void ReleaseScriptInstance(Component& behaviour) override { AsMonoBehaviour(behaviour).ReleaseScriptInstance(); }
    // The common class table has no pre-unload method, so there is nothing to call.
    void CallPreUnloadMethod() override {}
    // The collector scans this thread's stack conservatively, down to its own
    // deepest frame, and the slots its frames leave unwritten still hold what
    // the caller's dead frames held: the addresses of the twins it just let go
    // (weakening their handles), which would keep them alive in every pass.
    void CollectAllGenerations() override
    {
        // Must come directly before the collection, from this same frame: the cleared area then
        // lies where the collector's frames are about to go. Calls placed in between could leave
        // new stale addresses there.
        ClearDeadStack();
        mono_gc_collect(mono_gc_max_generation());
    }

    // Takes the domain current on the calling thread, so the call belongs on a thread already
    // attached to the main domain. Otherwise null is stored and later attach requests do nothing.
    void RecordMainDomain() override { m_MainDomain = mono_domain_get(); }
    void AttachCurrentThreadToMainDomain() override
    {
        if (m_MainDomain != nullptr)
            AttachScriptingThread(m_MainDomain);
    }
    // Nothing happens for a thread that did not attach.
    void DetachCurrentThread() override { DetachScriptingThread(); }
    void ForgetMainDomain() override { m_MainDomain = nullptr; }
    // A thread the runtime does not know has no domain and needs no region.
    void RunBlockingWait(void (*wait)(void*), void* context) override
    {
        // The wait still has to run on such a thread; only the region around it is skipped.
        if (mono_domain_get() == nullptr)
        {
            wait(context);
            return;
        }
        // The region is left even when the wait throws: a thread left in it
        // aborts the runtime at its next managed call.
        struct GCSafeRegion
        {
            // Declared before the cookie because members are initialized in declaration order and
            // the cookie's initializer passes this address. Leaving the region passes the same
            // address again.
            void* stackMarker = nullptr;
            void* cookie = mono_threads_enter_gc_safe_region_unbalanced(&stackMarker);
            ~GCSafeRegion() { mono_threads_exit_gc_safe_region_unbalanced(cookie, &stackMarker); }
        } region;
        wait(context);
    }
    void ShutdownScriptingRuntime() override
    {
        ::ShutdownScriptingRuntime();
        // Cleared last, so code that runs during the shutdown still finds this object installed.
        SetManagedRuntimeAccess(nullptr);
    }

    ScriptingObject* WrapNativeObject(Object* object) override
    {
        // The global qualifier is needed here and in the other methods that share a free
        // function's name: without it the name would resolve to the method itself, which would
        // call itself without end.
        return ToScriptingObject(::WrapNativeObject(object));
    }
    bool IsManagedSubclassOf(ScriptingObject* object, ScriptingClass& scriptClass) override
    {
        // The final 1 makes interfaces count as well as base classes. An object of exactly the
        // given class also passes.
        return object != nullptr && mono_class_is_subclass_of(mono_object_get_class(ToMonoObject(object)),
                                                               reinterpret_cast<MonoClass*>(&scriptClass), 1) != 0;
    }

    ScriptingClass* GetScriptClass(Object& script) override
    {
        const MonoScript* asScript = DynamicCast<MonoScript>(&script);
        return asScript != nullptr ? reinterpret_cast<ScriptingClass*>(asScript->GetClass()) : nullptr;
    }
    void* GetScriptInstanceAddress(Component& behaviour) override { return AsMonoBehaviour(behaviour).GetInstance(); }
    std::size_t GetScriptInstanceSize(Component& behaviour) override
    {
        MonoObject* instance = AsMonoBehaviour(behaviour).GetInstance();
        // The size includes the object header, so it matches the offsets from
        // GetScriptFieldOffset, which are likewise counted from the start of the object.
        return instance != nullptr ? static_cast<std::size_t>(mono_class_instance_size(mono_object_get_class(instance)))
                                   : 0;
    }

    std::ptrdiff_t GetScriptFieldOffset(Component& behaviour, const char* path) override
    {
        MonoObject* instance = AsMonoBehaviour(behaviour).GetInstance();
        if (instance == nullptr)
            return -1;
        // The lookup uses the instance's actual class, so fields of derived script classes are
        // found too. The result is to be added to the address from GetScriptInstanceAddress.
        return ManagedFieldOffset(mono_object_get_class(instance), path);
    }

    ScriptingDomain* GetCurrentDomain() override { return reinterpret_cast<ScriptingDomain*>(mono_domain_get()); }
    // The attached thread's ID stands for the attachment: a thread detaches itself.
    void* AttachThreadIfNotMain(ScriptingDomain* domain) override
    {
        // Null tells the caller that nothing was attached here and so nothing needs detaching.
        if (domain == nullptr || Thread::CurrentThreadIsMainThread())
            return nullptr;
        const Thread::ThreadID attached = AttachScriptingThread(reinterpret_cast<MonoDomain*>(domain));
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(attached));
    }
    // The argument is ignored because the detach acts on the calling thread, so this must run on
    // the thread that attached.
    void DetachThread(void*) override { DetachScriptingThread(); }

    ScriptingMethod* FindManagedMethod(Object& object, const char* name, int parameterCount) override
    {
        MonoObject* twin = ToMonoObject(object.GetCachedScriptingObject());
        // Mono's lookup by name covers only the methods of the one class it is given, so the loop
        // climbs to reach inherited ones. Starting at the twin's own class finds an override
        // before the base method, which matters because invoking a method does no virtual
        // dispatch.
        for (MonoClass* klass = twin != nullptr ? mono_object_get_class(twin) : nullptr; klass != nullptr;
             klass = mono_class_get_parent(klass))
        {
            if (MonoMethod* method = mono_class_get_method_from_name(klass, name, parameterCount))
                return reinterpret_cast<ScriptingMethod*>(method);
        }
        return nullptr;
    }
    PinnedFloatArray NewPinnedFloatArray(std::size_t capacity) override { return ::NewPinnedFloatArray(capacity); }
    void FreePinnedFloatArray(const PinnedFloatArray& pinned) override { ::FreePinnedFloatArray(pinned); }
    void SetFloatArrayLength(const PinnedFloatArray& pinned, std::size_t length) override
    {
        ::SetFloatArrayLength(pinned, length);
    }
    bool InvokeWithFloatArray(Object& object, ScriptingMethod* method, ScriptingObject* array) override
    {
        MonoObject* twin = ToMonoObject(object.GetCachedScriptingObject());
        return twin != nullptr && method != nullptr &&
               InvokeWithManagedArray(reinterpret_cast<MonoMethod*>(method), twin,
                                      reinterpret_cast<MonoArray*>(ToMonoObject(array)), std::nullopt,
                                      object.GetInstanceID());
    }
    bool InvokeWithInt(Object& object, ScriptingMethod* method, int value) override
    {
        MonoObject* twin = ToMonoObject(object.GetCachedScriptingObject());
        // Without a current domain the thread is not attached to the runtime and cannot run
        // managed code.
        if (twin == nullptr || method == nullptr || mono_domain_get() == nullptr)
            return false;
        // Mono takes a value-type argument as a pointer to its raw data, so the array holds the
        // address of the parameter, which outlives the call.
        void* arguments[] = {&value};
        MonoObject* exception = nullptr;
        // Given a place to store it, Mono hands an exception back here instead of letting it go
        // unhandled. It is logged against the object and the method returns false.
        mono_runtime_invoke(reinterpret_cast<MonoMethod*>(method), twin, arguments, &exception);
        if (exception != nullptr)
            LogManagedException(exception, object.GetInstanceID());
        return exception == nullptr;
    }

    void CullAllTerrains(int cullingMask) override
    {
        MonoMethod* method = GetCommonScriptingMethod(kCommonCullAllTerrains);
        // A class library without this method turns the call into a no-op, as does a thread with
        // no domain.
        if (method == nullptr || mono_domain_get() == nullptr)
            return;
        void* arguments[] = {&cullingMask};
        CallStaticMethodLogged(method, arguments);
    }

    void ClearCachedLayouts() override
    {
        MonoMethod* method = GetCommonScriptingMethod(kCommonClearCachedLayouts);
        if (method == nullptr || mono_domain_get() == nullptr)
            return;
        // The method takes no parameters, so there is no argument array to pass.
        CallStaticMethodLogged(method, nullptr);
    }

    void CallOnRenderObject(Component& behaviour) override { AsMonoBehaviour(behaviour).CallOnRenderObject(); }

    audiokit::DSP GetAudioCustomFilterDSP(Component& behaviour) override
    {
        return AsMonoBehaviour(behaviour).GetAudioCustomFilterDSP();
    }
    audiokit::DSP GetOrCreateAudioCustomFilterDSP(Component& behaviour) override
    {
        return AsMonoBehaviour(behaviour).GetOrCreateAudioCustomFilterDSP();
    }
    void ReleaseAudioCustomFilterDSP(Component& behaviour) override
    {
        AsMonoBehaviour(behaviour).ReleaseAudioCustomFilterDSP();
    }
    bool InvokeAudioFilterRead(Component& behaviour, ScriptingObject* samples, int channels) override
    {
        return AsMonoBehaviour(behaviour).InvokeAudioFilterRead(reinterpret_cast<MonoArray*>(ToMonoObject(samples)),
                                                                channels);
    }

private:
    // Null before RecordMainDomain and again after ForgetMainDomain; while it is null,
    // AttachCurrentThreadToMainDomain leaves the thread as it is.
    MonoDomain* m_MainDomain = nullptr;
};

// Static storage keeps the installed pointer valid for the rest of the run, so nobody has to free
// it.
MonoRuntimeAccess gMonoRuntimeAccess;
} // namespace

void InstallMonoRuntimeAccess()
{
    SetManagedRuntimeAccess(&gMonoRuntimeAccess);
    SetDelayedCallPassHook(RunQueuedManagedRecordReleases);
}
