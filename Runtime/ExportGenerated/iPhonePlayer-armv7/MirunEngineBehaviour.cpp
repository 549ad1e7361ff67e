#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/GameCode/Behaviour.h"

// The internal calls of MirunEngine.Behaviour.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace BehaviourBindings
{
DEFINE_MANAGED_TO_NATIVE(Behaviour)

void SetEnabled(MonoObject* self, MonoBoolean enabled)
{
    RequireNative(ManagedToNativeBehaviour(self)).SetEnabled(enabled);
}

MonoBoolean GetEnabled(MonoObject* self)
{
    return RequireNative(ManagedToNativeBehaviour(self)).GetEnabled();
}

constexpr InternalCallRegistration kBehaviourRegistrations[] = {
    RegisterBinding<"MirunEngine.Behaviour::set_enabled", &SetEnabled>,
    RegisterBinding<"MirunEngine.Behaviour::get_enabled", &GetEnabled>,
};
} // namespace BehaviourBindings

void InstallMirunEngineBehaviourBindings()
{
    SetInternalCallRegistrations("MirunEngine.Behaviour", BehaviourBindings::kBehaviourRegistrations);
}
