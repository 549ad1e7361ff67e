#include <string>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptInvokes.h"

// The internal calls of MirunEngine.MonoBehaviour: invokes and coroutines by
// method name go to the scripting host. A null method name has no text to
// look for, so it raises as a required argument does, before anything else;
// only StopCoroutine reads it as the empty name, which names nothing.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace MonoBehaviourBindings
{
DEFINE_MANAGED_TO_NATIVE(MonoBehaviour)

MonoBehaviour& Receiver(MonoObject* self)
{
    return RequireNative(ManagedToNativeMonoBehaviour(self));
}

std::string RequiredName(MonoString* methodName)
{
    return ManagedStringToStdString(RequireArgument(methodName));
}

// The scripting host makes and binds the script instance; its managed
// constructor has nothing to do natively.
void Constructor(MonoObject*) {}

void CancelInvokeAll(MonoObject* self)
{
    CancelAllInvokes(Receiver(self));
}

MonoBoolean IsInvokingAll(MonoObject* self)
{
    return IsInvokingAny(Receiver(self));
}

void Invoke(MonoObject* self, MonoString* methodName, float time)
{
    const std::string name = RequiredName(methodName);
    ScheduleInvoke(Receiver(self), name.c_str(), time, 0.0f);
}

void InvokeRepeating(MonoObject* self, MonoString* methodName, float time, float repeatRate)
{
    const std::string name = RequiredName(methodName);
    ScheduleInvoke(Receiver(self), name.c_str(), time, repeatRate);
}

void CancelInvokeBinding(MonoObject* self, MonoString* methodName)
{
    const std::string name = RequiredName(methodName);
    CancelInvoke(Receiver(self), name.c_str());
}

MonoBoolean IsInvokingBinding(MonoObject* self, MonoString* methodName)
{
    const std::string name = RequiredName(methodName);
    return IsInvoking(Receiver(self), name.c_str());
}

MonoObject* StartCoroutineAuto(MonoObject* self, MonoObject* routine)
{
    RequireArgument(routine);
    return StartCoroutineChecked(Receiver(self), routine);
}

MonoObject* StartCoroutine(MonoObject* self, MonoString* methodName, MonoObject* value)
{
    const std::string name = RequiredName(methodName);
    return StartCoroutineByName(Receiver(self), name.c_str(), value);
}

void StopCoroutine(MonoObject* self, MonoString* methodName)
{
    const std::string name = ManagedStringToStdString(methodName);
    StopCoroutinesByName(Receiver(self), name.c_str());
}

void StopAllCoroutinesBinding(MonoObject* self)
{
    StopAllCoroutines(Receiver(self));
}

MonoBoolean GetUseGUILayout(MonoObject* self)
{
    return Receiver(self).GetUseGUILayout();
}

void SetUseGUILayout(MonoObject* self, MonoBoolean use)
{
    Receiver(self).SetUseGUILayout(use);
}

constexpr InternalCallRegistration kMonoBehaviourRegistrations[] = {
    RegisterBinding<"MirunEngine.MonoBehaviour::.ctor", &Constructor>,
    RegisterBinding<"MirunEngine.MonoBehaviour::Internal_CancelInvokeAll", &CancelInvokeAll>,
    RegisterBinding<"MirunEngine.MonoBehaviour::Internal_IsInvokingAll", &IsInvokingAll>,
    RegisterBinding<"MirunEngine.MonoBehaviour::Invoke", &Invoke>,
    RegisterBinding<"MirunEngine.MonoBehaviour::InvokeRepeating", &InvokeRepeating>,
    RegisterBinding<"MirunEngine.MonoBehaviour::CancelInvoke", &CancelInvokeBinding>,
    RegisterBinding<"MirunEngine.MonoBehaviour::IsInvoking", &IsInvokingBinding>,
    RegisterBinding<"MirunEngine.MonoBehaviour::StartCoroutine_Auto", &StartCoroutineAuto>,
    RegisterBinding<"MirunEngine.MonoBehaviour::StartCoroutine", &StartCoroutine>,
    RegisterBinding<"MirunEngine.MonoBehaviour::StopCoroutine", &StopCoroutine>,
    RegisterBinding<"MirunEngine.MonoBehaviour::StopAllCoroutines", &StopAllCoroutinesBinding>,
    RegisterBinding<"MirunEngine.MonoBehaviour::get_useGUILayout", &GetUseGUILayout>,
    RegisterBinding<"MirunEngine.MonoBehaviour::set_useGUILayout", &SetUseGUILayout>,
};
} // namespace MonoBehaviourBindings

void InstallMirunEngineMonoBehaviourBindings()
{
    SetInternalCallRegistrations("MirunEngine.MonoBehaviour", MonoBehaviourBindings::kMonoBehaviourRegistrations);
}
