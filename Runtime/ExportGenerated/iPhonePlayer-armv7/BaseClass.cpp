#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ManagedRecordRelease.h"

// The internal calls of the coroutine, settings and audio classes; the
// resource, bundle and scripted-asset classes have units of their own.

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
}
