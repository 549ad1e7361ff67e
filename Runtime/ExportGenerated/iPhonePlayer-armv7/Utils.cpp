#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Input/TimeManager.h"

// The internal calls of the time and random classes.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace UtilsBindings
{
float GetDeltaTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

constexpr InternalCallRegistration kTimeRegistrations[] = {
    RegisterBinding<"MirunEngine.Time::get_deltaTime", &GetDeltaTime>,
};
} // namespace UtilsBindings

void InstallUtilsBindings()
{
    SetInternalCallRegistrations("MirunEngine.Time", UtilsBindings::kTimeRegistrations);
}
