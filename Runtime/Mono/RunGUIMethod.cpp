/*
 * Runs a managed GUI method inside the managed GUI's begin and end calls and reports whether it
 * used the event. The native event is copied to a managed one that goes to the begin call, and its
 * type is read again afterwards, so a script's change to it becomes the result. An exception takes
 * a separate way out that leaves out the normal end call.
 */
#include "Runtime/Mono/ManagedTypes.h"
#include "Runtime/Mono/RunGUIMethod.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedCalls.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptedBehaviourServices.h"
#include "Runtime/Mono/ScriptingMethodLookup.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The instance ID the managed GUI sees for calls made without a behaviour.
constexpr int kGlobalGUIInstanceID = -16789;
constexpr int kUsedEventType = 12;

void CallGUIUtility(std::size_t index, void** params)
{
    // A method that could not be found is skipped without a message.
    if (MonoMethod* method = GetCommonScriptingMethod(index))
        CallStaticMethodLogged(method, params);
}

// Whether the managed GUI took care of the exception itself (an exit from
// the GUI code that is not an error).
bool EndedFromException(MonoObject* exception)
{
    MonoManager* manager = GetMonoManager();
    MonoMethod* end = manager != nullptr ? manager->FindEngineMethod("GUIUtility", "EndGUIFromException") : nullptr;
    if (end == nullptr)
        return false;
    void* params[] = {exception};
    return IsBoxedTrue(CallStaticMethodLogged(end, params));
}
} // namespace

bool RunGUIMethod(MonoBehaviour* behaviour, MonoMethod* method, const GUIEvent* event, int skinMode,
                  void** arguments, int layoutFlag, int endFlag1, int endFlag2)
{
    if (method == nullptr)
        return false;
    // Only missing arguments are caught here; when an array is given, its length must already fit
    // the method.
    if (arguments == nullptr && MethodParameterCount(method) > 0)
    {
        LogConsoleMessageString("Trying to call input method with no parameters but method requires parameters", 0,
                                __FILE__, __LINE__, kLogError);
        return false;
    }
    MonoObject* instance = nullptr;
    MonoObject* idList = nullptr;
    int instanceID = kGlobalGUIInstanceID;
    if (behaviour != nullptr)
    {
        instance = behaviour->GetInstance();
        // A behaviour without a managed instance has nothing to invoke on, so this returns before
        // the GUI is begun.
        if (instance == nullptr)
            return false;
        idList = behaviour->GetGUIIDList();
        instanceID = behaviour->GetInstanceID();
    }
    else if (MonoManager* manager = GetMonoManager())
        idList = manager->GetGUIIDList();

    ScriptedBehaviourServices& services = GetScriptedBehaviourServices();
    MonoObject* managedEvent = services.CopyEventToManaged(event, GetCommonScriptingClass(kCommonEventSecond));
    // Mono takes value arguments by address and object references directly, hence the mix.
    void* beginParams[] = {managedEvent, &skinMode, &instanceID, &layoutFlag, idList};
    CallGUIUtility(kCommonSetBeginGUIArguments, beginParams);
    CallGUIUtility(kCommonBeginGUI, nullptr);

    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, instance, arguments, &exception);
    if (exception != nullptr)
    {
        // An exit the managed GUI accepts may still have used the event, so the type decides as on
        // the normal path. Other exceptions are logged and count as not used.
        if (EndedFromException(exception))
            return services.GetManagedEventType(managedEvent) == kUsedEventType;
        LogManagedException(exception, behaviour != nullptr ? behaviour->GetInstanceID() : 0);
        return false;
    }
    void* endParams[] = {&endFlag1, &endFlag2, idList};
    CallGUIUtility(kCommonEndGUI, endParams);
    return services.GetManagedEventType(managedEvent) == kUsedEventType;
}
