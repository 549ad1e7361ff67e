#include "Runtime/Mono/ManagedSampleCalls.h"

#include <cstdint>
#include <cstring>

#include "Runtime/Mono/ManagedExceptionLog.h"

bool InvokeWithSampleCopy(MonoMethod* method, MonoObject* target, float* samples, std::size_t count,
                          std::optional<int> second, int contextInstanceID)
{
    // A thread that could not attach (every slot taken) must not run scripts.
    if (mono_domain_get() == nullptr)
        return false;
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_single_class(), count);
    // Pinned, so the elements stay where they are while the script runs.
    const std::uint32_t pin = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), 1);
    auto* elements = reinterpret_cast<float*>(mono_array_addr_with_size(array, sizeof(float), 0));
    std::memcpy(elements, samples, count * sizeof(float));
    int secondValue = second.value_or(0);
    void* arguments[] = {array, &secondValue};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, target, arguments, &exception);
    if (exception == nullptr)
        std::memcpy(samples, elements, count * sizeof(float));
    else
        LogManagedException(exception, contextInstanceID);
    mono_gchandle_free(pin);
    return exception == nullptr;
}
