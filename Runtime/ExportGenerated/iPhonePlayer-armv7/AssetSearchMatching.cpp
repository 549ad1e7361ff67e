/*
 * Judges search candidates one at a time and later turns the accepted ones into a managed array.
 * SearchHitID tests a reference against the class from RequireSearchClass and answers with an ID.
 * Once the search is done, NewObjectArrayOfIDs resolves each ID again through WrapperOfID.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/AssetSearchMatching.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedTypes.h"
#include "Runtime/Mono/ScriptObjectQueries.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"

MonoClass* RequireSearchClass(MonoReflectionType* type)
{
    return ClassOfSystemType(RequireArgument(type));
}

int SearchHitID(int referenceID, MonoClass* klass)
{
    Object* object = ResolveObjectReference(referenceID);
    MonoObject* wrapper = object != nullptr ? ScriptingWrapperOf(object) : nullptr;
    // Covers both a reference that resolves to nothing and an object without a wrapper.
    if (wrapper == nullptr)
        return 0;
    if (mono_class_is_subclass_of(mono_object_get_class(wrapper), klass, true))
        return object->GetInstanceID();
    if (auto* gameObject = DynamicCast<GameObject>(object))
    {
        // The hit is the component, not its owner: game object 10 with matching component 12 gives
        // 12.
        if (MonoObject* component = GetComponentOfType(*gameObject, klass))
            return GetWrapperInstanceID(component);
    }
    return 0;
}

MonoObject* WrapperOfID(int instanceID)
{
    return instanceID != 0 ? ScriptingWrapperOf(ResolveObjectReference(instanceID)) : nullptr;
}

MonoArray* NewObjectArrayOfIDs(std::span<const int> instanceIDs)
{
    MonoArray* array = mono_array_new(mono_domain_get(), GetCommonScriptingClass(kCommonObject), instanceIDs.size());
    for (std::size_t i = 0; i < instanceIDs.size(); ++i)
        mono_array_setref(array, i, WrapperOfID(instanceIDs[i]));
    return array;
}
