#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"
#include "Runtime/Utilities/LogAssert.h"

// The internal calls of MirunEngine.Debug: script messages into the engine
// log. This player draws no debug lines and has no debugger to break into.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace DebugBindings
{
// Every level carries the bit that marks a message from a script.
int LogModeOfLevel(int level)
{
    switch (level)
    {
    case 0:
        return 0x4400;
    case 1:
        return 0x4200;
    default:
        return 0x4100;
    }
}

// The context need not be alive: tools select it by the instance ID it had.
void InternalLog(int level, MonoString* message, MonoObject* context)
{
    const int instanceID = context != nullptr ? GetWrapperInstanceID(context) : 0;
    LogConsoleMessageString(ManagedStringToStdStringCopy(message), 0, __FILE__, __LINE__, LogModeOfLevel(level),
                            instanceID);
}

MonoBoolean GetIsDebugBuild()
{
    const BuildSettings* settings = GetBuildSettings();
    return settings != nullptr && settings->GetIsDebugBuild();
}

void DrawLine(const Vector3f*, const Vector3f*, const ColorRGBAf*, float, MonoBoolean) {}

void Break() {}

constexpr InternalCallRegistration kDebugRegistrations[] = {
    RegisterBinding<"MirunEngine.Debug::INTERNAL_CALL_DrawLine", &DrawLine>,
    RegisterBinding<"MirunEngine.Debug::Break", &Break>,
    RegisterBinding<"MirunEngine.Debug::DebugBreak", &Break>,
    RegisterBinding<"MirunEngine.Debug::Internal_Log", &InternalLog>,
    RegisterBinding<"MirunEngine.Debug::get_isDebugBuild", &GetIsDebugBuild>,
};
} // namespace DebugBindings

void InstallMirunEngineDebugBindings()
{
    SetInternalCallRegistrations("MirunEngine.Debug", DebugBindings::kDebugRegistrations);
}
