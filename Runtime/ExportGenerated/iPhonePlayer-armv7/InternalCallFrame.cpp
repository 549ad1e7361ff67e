/*
 * Resolves a managed engine object to its native one by instance ID, and builds managed arrays of
 * wrappers from native objects.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"

#include "Runtime/Mono/ManagedArrays.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

Object* ResolveManagedByInstanceID(MonoObject* managed, int classID)
{
    Object* found = ResolveWrapperInstanceID(managed);
    // The class test belongs here, since the static_cast in ManagedToNative checks nothing.
    return found != nullptr && found->IsDerivedFromClassID(classID) ? found : nullptr;
}

MonoArray* NewArrayOfWrappers(MonoClass* elementClass, std::span<Object* const> objects)
{
    MonoArray* array = NewManagedArray(elementClass, objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i)
        mono_array_setref(array, i, WrapNativeObject(objects[i]));
    return array;
}
