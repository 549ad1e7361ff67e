#include "Runtime/Mono/ManagedSampleCalls.h"

#include "Runtime/Mono/ManagedExceptionLog.h"

bool InvokeWithManagedArray(MonoMethod* method, MonoObject* target, MonoArray* array, std::optional<int> second,
                            int contextInstanceID)
{
    // A thread that could not attach (every slot taken) must not run scripts.
    if (mono_domain_get() == nullptr)
        return false;
    int secondValue = second.value_or(0);
    void* arguments[] = {array, &secondValue};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, target, arguments, &exception);
    if (exception != nullptr)
        LogManagedException(exception, contextInstanceID);
    return exception == nullptr;
}
