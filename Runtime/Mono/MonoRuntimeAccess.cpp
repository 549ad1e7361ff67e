#include "Runtime/Mono/MonoRuntimeAccess.h"

#include <cstdint>

#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/ManagedRecordRelease.h"
#include "Runtime/Mono/ManagedSampleCalls.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/PinnedFloatArrays.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "Runtime/Threads/Thread.h"

namespace
{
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
        const int instanceID = behaviour.GetInstanceID();
        AsMonoBehaviour(behaviour).CallDisableMessages();
        return ResolveObjectReference(instanceID) == &behaviour;
    }
    void ReleaseScriptInstance(Component& behaviour) override { AsMonoBehaviour(behaviour).ReleaseScriptInstance(); }
    // The common class table has no pre-unload method, so there is nothing to call.
    void CallPreUnloadMethod() override {}
    void CollectAllGenerations() override { mono_gc_collect(mono_gc_max_generation()); }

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
        if (mono_domain_get() == nullptr)
        {
            wait(context);
            return;
        }
        void* stackMarker = nullptr;
        void* cookie = mono_threads_enter_gc_safe_region_unbalanced(&stackMarker);
        wait(context);
        mono_threads_exit_gc_safe_region_unbalanced(cookie, &stackMarker);
    }
    void ShutdownScriptingRuntime() override
    {
        ::ShutdownScriptingRuntime();
        SetManagedRuntimeAccess(nullptr);
    }

    ScriptingObject* WrapNativeObject(Object* object) override
    {
        return ToScriptingObject(::WrapNativeObject(object));
    }
    bool IsManagedSubclassOf(ScriptingObject* object, ScriptingClass& scriptClass) override
    {
        return object != nullptr && mono_class_is_subclass_of(mono_object_get_class(ToMonoObject(object)),
                                                               reinterpret_cast<MonoClass*>(&scriptClass), 1) != 0;
    }

    ScriptingDomain* GetCurrentDomain() override { return reinterpret_cast<ScriptingDomain*>(mono_domain_get()); }
    // The attached thread's ID stands for the attachment: a thread detaches itself.
    void* AttachThreadIfNotMain(ScriptingDomain* domain) override
    {
        if (domain == nullptr || Thread::CurrentThreadIsMainThread())
            return nullptr;
        const Thread::ThreadID attached = AttachScriptingThread(reinterpret_cast<MonoDomain*>(domain));
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(attached));
    }
    void DetachThread(void*) override { DetachScriptingThread(); }

    ScriptingMethod* FindManagedMethod(Object& object, const char* name, int parameterCount) override
    {
        MonoObject* twin = ToMonoObject(object.GetCachedScriptingObject());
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
        if (twin == nullptr || method == nullptr || mono_domain_get() == nullptr)
            return false;
        void* arguments[] = {&value};
        MonoObject* exception = nullptr;
        mono_runtime_invoke(reinterpret_cast<MonoMethod*>(method), twin, arguments, &exception);
        if (exception != nullptr)
            LogManagedException(exception, object.GetInstanceID());
        return exception == nullptr;
    }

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
    MonoDomain* m_MainDomain = nullptr;
};

MonoRuntimeAccess gMonoRuntimeAccess;
} // namespace

void InstallMonoRuntimeAccess()
{
    SetManagedRuntimeAccess(&gMonoRuntimeAccess);
    SetDelayedCallPassHook(RunQueuedManagedRecordReleases);
}
