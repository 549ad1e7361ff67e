#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoIncludes.h"

// The internal calls of MirunEngine.LightProbeGroup. The player keeps no
// probe positions, so neither call looks at the group: a destroyed one
// raises nothing.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace LightProbeGroupBindings
{
void SetProbePositions(MonoObject*, MonoArray*) {}

MonoArray* GetProbePositions(MonoObject*)
{
    return mono_array_new(mono_domain_get(), GetCommonScriptingClass(kCommonVector3), 0);
}

constexpr InternalCallRegistration kLightProbeGroupRegistrations[] = {
    RegisterBinding<"MirunEngine.LightProbeGroup::set_probePositions", &SetProbePositions>,
    RegisterBinding<"MirunEngine.LightProbeGroup::get_probePositions", &GetProbePositions>,
};
} // namespace LightProbeGroupBindings

void InstallMirunEngineLightProbeGroupBindings()
{
    SetInternalCallRegistrations("MirunEngine.LightProbeGroup",
                                 LightProbeGroupBindings::kLightProbeGroupRegistrations);
}
