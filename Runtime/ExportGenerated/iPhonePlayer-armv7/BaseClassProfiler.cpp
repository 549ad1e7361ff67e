#include "Runtime/ExportGenerated/iPhonePlayer-armv7/BaseClassProfiler.h"

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Utilities/LogAssert.h"

// The internal calls of MirunEngine.Profiler. This player has no profiler:
// scripts that use it still run, see it unsupported and disabled, and are
// told so when they try to switch it on.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace ProfilerBindings
{
MonoBoolean Off()
{
    return false;
}

template <class... Ignored>
void ReportUnsupported(Ignored...)
{
    LogConsoleMessageString("Profiler is not supported in this build", 0, __FILE__, __LINE__, kLogError);
}

MonoString* GetLogFile()
{
    return nullptr;
}

template <class... Ignored>
void Ignore(Ignored...)
{
}

template <class... Ignored>
int Zero(Ignored...)
{
    return 0;
}

#define PROFILER_CALL(name, ...) RegisterBinding<"MirunEngine.Profiler::" #name, __VA_ARGS__>

// In the managed class's declaration order.
constexpr InternalCallRegistration kRegistrations[] = {
    PROFILER_CALL(get_supported, &Off),
    PROFILER_CALL(get_logFile, &GetLogFile),
    PROFILER_CALL(set_logFile, &ReportUnsupported<MonoString*>),
    PROFILER_CALL(get_enableBinaryLog, &Off),
    PROFILER_CALL(set_enableBinaryLog, &ReportUnsupported<MonoBoolean>),
    PROFILER_CALL(get_enabled, &Off),
    PROFILER_CALL(set_enabled, &ReportUnsupported<MonoBoolean>),
    PROFILER_CALL(AddFramesFromFile, &Ignore<MonoString*>),
    PROFILER_CALL(BeginSample, &Ignore<MonoString*, MonoObject*>),
    PROFILER_CALL(BeginSampleOnly, &Ignore<MonoString*>),
    PROFILER_CALL(EndSample, &Ignore<>),
    PROFILER_CALL(get_usedHeapSize, &Zero<>),
    PROFILER_CALL(GetRuntimeMemorySize, &Zero<MonoObject*>),
};
} // namespace ProfilerBindings

std::span<const InternalCallRegistration> ProfilerRegistrations()
{
    return ProfilerBindings::kRegistrations;
}
