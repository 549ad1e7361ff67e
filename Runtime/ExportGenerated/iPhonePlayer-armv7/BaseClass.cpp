#include "Runtime/ExportGenerated/iPhonePlayer-armv7/BaseClassLayerMask.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/BaseClassPlayerPrefs.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/BaseClassProfiler.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/BaseClassSystemInfo.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ManagedRecordRelease.h"

// The internal calls of the coroutine class, and the installation of those of
// system information, preferences, the profiler and layers, from files of
// their own.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace BaseClassBindings
{
// The receiver is the finalizing object itself, so it is never null here.
void ReleaseCoroutine(MonoObject* self)
{
    ReleaseCoroutineFromManaged(static_cast<Coroutine*>(TakeManagedRecord(self)));
}

constexpr InternalCallRegistration kCoroutineRegistrations[] = {
    RegisterBinding<"MirunEngine.Coroutine::ReleaseCoroutine", &ReleaseCoroutine>,
};
} // namespace BaseClassBindings

void InstallBaseClassBindings()
{
    SetInternalCallRegistrations("MirunEngine.Coroutine", BaseClassBindings::kCoroutineRegistrations);
    SetInternalCallRegistrations("MirunEngine.SystemInfo", SystemInfoRegistrations());
    SetInternalCallRegistrations("MirunEngine.PlayerPrefs", PlayerPrefsRegistrations());
    SetInternalCallRegistrations("MirunEngine.Profiler", ProfilerRegistrations());
    SetInternalCallRegistrations("MirunEngine.LayerMask", LayerMaskRegistrations());
}
