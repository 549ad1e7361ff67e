#include "Runtime/ExportGenerated/iPhonePlayer-armv7/BaseClassLayerMask.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/BaseClassPlayerPrefs.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/BaseClassProfiler.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/BaseClassSystemInfo.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ManagedRecordRelease.h"
#include "Runtime/Mono/ManagedTypes.h"
#include "Runtime/Mono/ScriptObjectQueries.h"

// The internal calls of the resource, coroutine, settings and audio classes;
// system information, preferences, the profiler and layers come from files
// of their own.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace BaseClassBindings
{
MonoArray* FindObjectsOfTypeAll(MonoReflectionType* type)
{
    return FindAllObjectsOfType(ClassOfSystemType(type), kFindAllObjectsIncludingHidden);
}

// The receiver is the finalizing object itself, so it is never null here.
void ReleaseCoroutine(MonoObject* self)
{
    ReleaseCoroutineFromManaged(static_cast<Coroutine*>(TakeManagedRecord(self)));
}

constexpr InternalCallRegistration kResourcesRegistrations[] = {
    RegisterBinding<"MirunEngine.Resources::FindObjectsOfTypeAll", &FindObjectsOfTypeAll>,
};
constexpr InternalCallRegistration kCoroutineRegistrations[] = {
    RegisterBinding<"MirunEngine.Coroutine::ReleaseCoroutine", &ReleaseCoroutine>,
};
} // namespace BaseClassBindings

void InstallBaseClassBindings()
{
    SetInternalCallRegistrations("MirunEngine.Resources", BaseClassBindings::kResourcesRegistrations);
    SetInternalCallRegistrations("MirunEngine.Coroutine", BaseClassBindings::kCoroutineRegistrations);
    SetInternalCallRegistrations("MirunEngine.SystemInfo", SystemInfoRegistrations());
    SetInternalCallRegistrations("MirunEngine.PlayerPrefs", PlayerPrefsRegistrations());
    SetInternalCallRegistrations("MirunEngine.Profiler", ProfilerRegistrations());
    SetInternalCallRegistrations("MirunEngine.LayerMask", LayerMaskRegistrations());
}
