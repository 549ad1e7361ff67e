#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ManagedTypes.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptableObjectCreation.h"

// The internal calls of MirunEngine.ScriptableObject (scripted assets, which
// are behaviours without a game object) and of the capture class of internal
// builds, which this player is not.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace ScriptableObjectBindings
{
MonoObject* CreateInstance(MonoString* className)
{
    return CreateScriptableObjectFromName(ManagedStringToStdString(className));
}

MonoObject* CreateInstanceFromType(MonoReflectionType* type)
{
    return CreateScriptableObjectFromType(ClassOfSystemType(type));
}

void Construct(MonoObject* self)
{
    CreateScriptableObjectWithNew(self);
}

// Assets are not saved by the player: only the receiver is checked.
void SetDirty(MonoObject* self)
{
    RequireNative(ManagedToNative<MonoBehaviour>(self));
}

void CaptureScreenshot()
{
    RaiseMirunException("This method only works with internal development builds.");
}

constexpr InternalCallRegistration kScriptableObjectRegistrations[] = {
    RegisterBinding<"MirunEngine.ScriptableObject::.ctor", &Construct>,
    RegisterBinding<"MirunEngine.ScriptableObject::INTERNAL_CALL_SetDirty", &SetDirty>,
    RegisterBinding<"MirunEngine.ScriptableObject::CreateInstance", &CreateInstance>,
    RegisterBinding<"MirunEngine.ScriptableObject::CreateInstanceFromType", &CreateInstanceFromType>,
};
constexpr InternalCallRegistration kReproductionRegistrations[] = {
    RegisterBinding<"MirunEngineInternal.Reproduction::CaptureScreenshot", &CaptureScreenshot>,
};
} // namespace ScriptableObjectBindings

void InstallBaseClassScriptableObjectBindings()
{
    SetInternalCallRegistrations("MirunEngine.ScriptableObject",
                                 ScriptableObjectBindings::kScriptableObjectRegistrations);
    SetInternalCallRegistrations("MirunEngineInternal.Reproduction",
                                 ScriptableObjectBindings::kReproductionRegistrations);
}
