/*
 * Ties an engine operation to a new script object by writing its pointer into the handle's first
 * instance field, which is why a class without such a field gets no handle.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/OperationHandles.h"

#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/ManagedFields.h"

MonoObject* NewOperationHandle(MonoClass* klass, AsyncOperation* operation)
{
    MonoObject* handle = klass != nullptr ? mono_object_new(mono_domain_get(), klass) : nullptr;
    void* field = handle != nullptr ? FirstInstanceFieldAddress(handle) : nullptr;
    if (field == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    *static_cast<AsyncOperation**>(field) = operation;
    return handle;
}
