#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"

#include <vector>

#include "Runtime/Mono/ScriptingObjectBridge.h"

Object* ResolveManagedByInstanceID(MonoObject* managed, int classID)
{
    Object* found = ResolveWrapperInstanceID(managed);
    return found != nullptr && found->IsDerivedFromClassID(classID) ? found : nullptr;
}

// Wrappers are pinned by their objects' handles, so they can wait in a
// native list while the array is made; one barrier-aware copy then stores
// them all, where a store each would cost a runtime call per element.
MonoArray* NewArrayOfWrappers(MonoClass* elementClass, std::span<Object* const> objects)
{
    // No managed code runs here, so the list is not reentered.
    thread_local std::vector<MonoObject*> wrappers;
    wrappers.clear();
    for (Object* object : objects)
        wrappers.push_back(WrapNativeObject(object));
    MonoArray* array = mono_array_new(mono_domain_get(), elementClass, wrappers.size());
    if (!wrappers.empty())
        mono_gc_wbarrier_arrayref_copy(mono_array_addr_with_size(array, sizeof(MonoObject*), 0), wrappers.data(),
                                       static_cast<int>(wrappers.size()));
    return array;
}
