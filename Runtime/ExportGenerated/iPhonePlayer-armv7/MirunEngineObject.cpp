/*
 * Gives scripts the operations shared by all engine objects: cloning, destroying, naming, hide
 * flags, comparing and finding by type. Calls take one of two routes from the managed object to
 * the native one: NativeOf lets a missing object through as null, while Receiver raises for it.
 * Which route a function uses decides whether scripts may call it on a destroyed object. Results
 * go back as wrapped objects, managed strings or arrays, and the table at the end ties managed
 * names to the functions.
 */
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedTypes.h"
#include "Runtime/Mono/ScriptObjectLifetime.h"
#include "Runtime/Mono/ScriptObjectQueries.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Serialize/CloneObject.h"

// The internal calls of MirunEngine.Object. Destroy, DestroyImmediate,
// DontDestroyOnLoad, ToString, CompareBaseObjects and the finds take a null
// or destroyed object without raising.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace ObjectBindings
{
Object* NativeOf(MonoObject* managed)
{
    // The lookup takes the address of a reference, here that of the local parameter, so the
    // caller's own variable is not exposed to it.
    return GetNativeObjectOfManaged(&managed);
}

// For calls that need a live object. Switching a function from NativeOf to this one makes it raise
// where it used to accept null.
Object& Receiver(MonoObject* managed)
{
    return RequireNative(NativeOf(managed));
}

// Under the engine function's own name, this one would compete with it in the unqualified call
// below. Both references are passed on unresolved, so a destroyed object reaches the comparison as
// it is.
MonoBoolean CompareBaseObjectsBinding(MonoObject* lhs, MonoObject* rhs)
{
    return CompareBaseObjects(lhs, rhs);
}

MonoObject* InternalCloneSingle(MonoObject* data)
{
    // Receiver runs before CloneObject is entered, so a missing source raises and no copy is
    // begun.
    return WrapNativeObject(CloneObject(Receiver(data)));
}

MonoObject* InternalInstantiateSingle(MonoObject* data, const Vector3f* position, const Quaternionf* rotation)
{
    return WrapNativeObject(Instantiate(Receiver(data), *position, *rotation));
}

void Destroy(MonoObject* obj, float delay)
{
    DestroyObjectDelayed(NativeOf(obj), delay);
}

void DestroyImmediate(MonoObject* obj, MonoBoolean)
{
    DestroyObjectImmediate(NativeOf(obj));
}

MonoArray* FindObjectsOfType(MonoReflectionType* type)
{
    return FindAllObjectsOfType(ClassOfSystemType(type), kFindSceneObjectsOnly);
}

MonoString* GetName(MonoObject* self)
{
    return NewManagedString(Receiver(self).GetName());
}

void SetName(MonoObject* self, MonoString* name)
{
    // Looked up first, so a missing object raises before the name is converted.
    Object& object = Receiver(self);
    object.SetName(ManagedStringToStdString(name).c_str());
}

void DontDestroyOnLoadBinding(MonoObject* target)
{
    // A missing object is skipped quietly; only a non-null pointer is passed on.
    if (Object* object = NativeOf(target))
        DontDestroyOnLoad(object);
}

int GetHideFlags(MonoObject* self)
{
    return Receiver(self).GetHideFlags();
}

void SetHideFlags(MonoObject* self, int flags)
{
    Receiver(self).SetHideFlags(flags);
}

MonoArray* FindObjectsOfTypeIncludingAssets(MonoReflectionType* type)
{
    // Differs from FindObjectsOfType only in this flag, which widens the search from scene objects
    // to assets as well.
    return FindAllObjectsOfType(ClassOfSystemType(type), kFindObjectsIncludingAssets);
}

MonoString* ToString(MonoObject* self)
{
    return StdStringToManaged(ObjectToString(NativeOf(self)));
}

// Two functions serve two managed names each: Destroy also answers DestroyObject, and
// FindObjectsOfType also answers FindSceneObjectsOfType. A change to either one shows under both
// names.
constexpr InternalCallRegistration kObjectRegistrations[] = {
    RegisterBinding<"MirunEngine.Object::CompareBaseObjects", &CompareBaseObjectsBinding>,
    RegisterBinding<"MirunEngine.Object::Internal_CloneSingle", &InternalCloneSingle>,
    RegisterBinding<"MirunEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle", &InternalInstantiateSingle>,
    RegisterBinding<"MirunEngine.Object::Destroy", &Destroy>,
    RegisterBinding<"MirunEngine.Object::DestroyImmediate", &DestroyImmediate>,
    RegisterBinding<"MirunEngine.Object::FindObjectsOfType", &FindObjectsOfType>,
    RegisterBinding<"MirunEngine.Object::get_name", &GetName>,
    RegisterBinding<"MirunEngine.Object::set_name", &SetName>,
    RegisterBinding<"MirunEngine.Object::DontDestroyOnLoad", &DontDestroyOnLoadBinding>,
    RegisterBinding<"MirunEngine.Object::get_hideFlags", &GetHideFlags>,
    RegisterBinding<"MirunEngine.Object::set_hideFlags", &SetHideFlags>,
    RegisterBinding<"MirunEngine.Object::DestroyObject", &Destroy>,
    RegisterBinding<"MirunEngine.Object::FindSceneObjectsOfType", &FindObjectsOfType>,
    RegisterBinding<"MirunEngine.Object::FindObjectsOfTypeIncludingAssets", &FindObjectsOfTypeIncludingAssets>,
    RegisterBinding<"MirunEngine.Object::ToString", &ToString>,
};
} // namespace ObjectBindings

void InstallMirunEngineObjectBindings()
{
    SetInternalCallRegistrations("MirunEngine.Object", ObjectBindings::kObjectRegistrations);
}
