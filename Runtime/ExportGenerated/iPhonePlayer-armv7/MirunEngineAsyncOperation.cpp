#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/ManagedFields.h"
#include "Runtime/Mono/ManagedRecordRelease.h"

// The internal calls of MirunEngine.AsyncOperation. The managed object holds
// one reference to the engine operation in its first field. A field that was
// never set, or was already given back, names no operation: the calls raise
// as for a destroyed object instead of following it.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace AsyncOperationBindings
{
AsyncOperation& Operation(MonoObject* self)
{
    void* field = FirstInstanceFieldAddress(self);
    auto* operation = field != nullptr ? *static_cast<AsyncOperation**>(field) : nullptr;
    return RequireNative(operation);
}

MonoBoolean GetIsDone(MonoObject* self)
{
    return Operation(self).IsDone();
}

float GetProgress(MonoObject* self)
{
    return Operation(self).GetProgress();
}

int GetPriority(MonoObject* self)
{
    return Operation(self).GetPriority();
}

void SetPriority(MonoObject* self, int priority)
{
    Operation(self).SetPriority(priority);
}

// From the finalizer too, on the collector's thread: the reference count has
// its own lock, and the field is emptied so a second call gives back nothing.
void InternalDestroy(MonoObject* self)
{
    if (auto* operation = static_cast<AsyncOperation*>(TakeManagedRecord(self)))
        operation->Release();
}

constexpr InternalCallRegistration kAsyncOperationRegistrations[] = {
    RegisterBinding<"MirunEngine.AsyncOperation::get_isDone", &GetIsDone>,
    RegisterBinding<"MirunEngine.AsyncOperation::get_progress", &GetProgress>,
    RegisterBinding<"MirunEngine.AsyncOperation::get_priority", &GetPriority>,
    RegisterBinding<"MirunEngine.AsyncOperation::set_priority", &SetPriority>,
    RegisterBinding<"MirunEngine.AsyncOperation::InternalDestroy", &InternalDestroy>,
};
} // namespace AsyncOperationBindings

void InstallMirunEngineAsyncOperationBindings()
{
    SetInternalCallRegistrations("MirunEngine.AsyncOperation", AsyncOperationBindings::kAsyncOperationRegistrations);
}
