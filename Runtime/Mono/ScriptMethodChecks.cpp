/*
 * Decides whether a script method's signature fits what the engine will pass to it, and logs a
 * script error when it does not. CheckMethodParameters compares against classes the caller names,
 * through CheckParameters. CheckMessageMethod compares against the data an engine message carries,
 * through MessageParameterTakes, which tries the script-side name, then native classes, then
 * primitives. Both end in LogScriptError, which ties the console entry to the script.
 */
#include "Runtime/Mono/ManagedTypes.h"
#include "Runtime/Mono/ScriptMethodChecks.h"

#include <cstring>
#include <initializer_list>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingClassIDs.h"
#include "Runtime/Mono/ScriptingMethodLookup.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
constexpr int kScriptErrorLogMode = 2052;
// A message whose data may be of any class.
constexpr int kUnrestrictedMessageParameter = -1;
constexpr const char* kFunctionIgnored = "The function will be ignored.";
constexpr const char* kMessageIgnored = "The message will be ignored.";

const char* ClassNameOrEmpty(MonoClass* klass)
{
    return klass != nullptr ? mono_class_get_name(klass) : "";
}

// The class of each parameter, in order.
std::vector<MonoClass*> ParameterClasses(MonoMethod* method)
{
    // The iterator starts as null and Mono advances it; a null parameter type marks the end.
    std::vector<MonoClass*> classes;
    void* iterator = nullptr;
    while (MonoType* parameter = mono_signature_get_params(mono_method_signature(method), &iterator))
        classes.push_back(mono_class_from_mono_type(parameter));
    return classes;
}

bool ParameterTakes(MonoClass* parameter, MonoClass* expected)
{
    // Comes before the null test, so a System.Object parameter is accepted even when the expected
    // class could not be found.
    if (parameter == mono_get_object_class())
        return true;
    // The question is whether the expected class derives from the parameter, not the reverse: a
    // parameter of a base class can hold the value, one of a more derived class cannot. The last
    // argument lets an interface parameter match too.
    return expected != nullptr && mono_class_is_subclass_of(expected, parameter, true) != 0;
}

bool CheckParameters(MonoMethod* method, std::initializer_list<MonoClass*> expected, const Object& script)
{
    const std::string heading = FormatString("Script error: %s.\n", mono_method_get_name(method));
    const std::vector<MonoClass*> parameters = ParameterClasses(method);
    // Has to come before the loop below, which indexes parameters by the position in expected and
    // would run past the end on a shorter list.
    if (parameters.size() != expected.size())
    {
        LogScriptError(FormatString("%sThe function must have exactly %i parameters.\n%s", heading.c_str(),
                                    static_cast<int>(expected.size()), kFunctionIgnored),
                       script);
        return false;
    }
    bool matches = true;
    std::string names;
    std::size_t index = 0;
    // Goes on after a mismatch because the error text lists every expected class, as in "A and B".
    // The index stops advancing once matches is false, which is fine since it is not read again.
    for (MonoClass* klass : expected)
    {
        matches = matches && ParameterTakes(parameters[index++], klass);
        names += names.empty() ? "" : " and ";
        names += ClassNameOrEmpty(klass);
    }
    if (!matches)
        LogScriptError(heading + "The function parameters have to be of type: " + names + ".\n" + kFunctionIgnored,
                       script);
    return matches;
}

bool IsEngineClassNamed(MonoClass* klass, const char* name)
{
    // The namespace is compared too, so a script's own class of the same name does not pass for
    // the engine's.
    return std::strcmp(mono_class_get_namespace(klass), "MirunEngine") == 0 &&
           std::strcmp(mono_class_get_name(klass), name) == 0;
}

// Data of a native class reaches a parameter of that class or of one of its
// bases.
bool NativeClassParameterTakes(MonoClass* parameter, int messageClassID)
{
    const int parameterClassID = ScriptingClassToClassID(parameter);
    // A class with no native counterpart gives -1 and is refused before the ID reaches
    // IsDerivedFrom.
    return parameterClassID != -1 && IsDerivedFrom(messageClassID, parameterClassID);
}

// Pairs each primitive with its own message kind. There is no conversion: an int message does not
// fit a float parameter.
bool PrimitiveParameterTakes(int typeCode, int messageClassID)
{
    return (typeCode == MONO_TYPE_BOOLEAN && messageClassID == kBoolMessageParameter) ||
           (typeCode == MONO_TYPE_I4 && messageClassID == kIntMessageParameter) ||
           (typeCode == MONO_TYPE_R4 && messageClassID == kFloatMessageParameter);
}

// Whether the one parameter takes the message's data; `expected` gets the
// type to name when it does not.
bool MessageParameterTakes(MonoMethod* method, const MessageIdentifier& message, std::string& expected)
{
    // Reads just the first parameter, so the method must have one; CheckMessageMethod has ruled
    // out other counts by then.
    void* iterator = nullptr;
    MonoType* type = mono_signature_get_params(mono_method_signature(method), &iterator);
    MonoClass* parameter = mono_class_from_mono_type(type);
    const int classID = message.parameterClassId;
    expected = message.scriptParameterName != nullptr ? message.scriptParameterName : "";

    // A match by script name settles it before class IDs are compared, which serves messages whose
    // script type has a name of its own.
    if (message.scriptParameterName != nullptr && IsEngineClassNamed(parameter, message.scriptParameterName))
        return true;
    if (classID != kUnrestrictedMessageParameter)
    {
        if (parameter == mono_get_object_class())
            return true;
        if (classID == kCollisionMessageParameter)
        {
            if (IsCommonScriptingClass(parameter, kCommonCollision))
                return true;
            // Replaces the name set above, so the error names the managed class a script would
            // write.
            expected = "Collision";
        }
        else
        {
            if (NativeClassParameterTakes(parameter, classID) || classID == kControllerHitMessageParameter)
                return true;
            // Bool, int and float messages pass through here as well and may still be accepted
            // below. The text is therefore filled in even on success, and only a false result
            // makes it meaningful.
            expected = ClassIDToString(classID);
        }
    }
    return PrimitiveParameterTakes(mono_type_get_type(type), classID);
}
} // namespace

void LogScriptError(const std::string& text, const Object& script)
{
    ScriptingManager* manager = GetScriptingManager();
    // Passes 0 in place of the manager's ID when there is no manager yet, so errors can be logged
    // that early.
    LogConsoleMessageString(text, 0, __FILE__, __LINE__, kScriptErrorLogMode, script.GetInstanceID(),
                            manager != nullptr ? manager->GetInstanceID() : 0);
}

bool CheckMethodParameters(MonoMethod* method, MonoClass* expected, const Object& script)
{
    // The braces make a one-element list, so a null class still counts as one expected parameter.
    return CheckParameters(method, {expected}, script);
}

bool CheckMethodParameters(MonoMethod* method, MonoClass* first, MonoClass* second, const Object& script)
{
    return CheckParameters(method, {first, second}, script);
}

bool IsCoroutineMethod(MonoMethod* method)
{
    MonoClass* enumerator = GetCommonScriptingClass(kCommonIEnumerator);
    // An exact comparison: a method declared to return a class that implements IEnumerator does
    // not count as a coroutine. The null test keeps a missing enumerator class from matching a
    // missing return class.
    return enumerator != nullptr && ReturnClassOfMethod(method) == enumerator;
}

bool CheckMessageMethod(MonoMethod* method, const MessageIdentifier& message, const Object& script)
{
    const int parameterCount = MethodParameterCount(method);
    // A method may ignore the message's data, so no parameters fits any message and nothing is
    // logged.
    if (parameterCount == 0)
        return true;
    const std::string prefix = std::string("Script error: ") + message.messageName + "\n";
    std::string problem;
    std::string expected;
    // The order matters: the count and the no-data case are ruled out first, so
    // MessageParameterTakes sees exactly one parameter and a message that has data.
    if (parameterCount >= 2)
        problem = "The message must have 0 or 1 parameters.\n";
    else if (message.parameterClassId == kNoMessageParameter)
        problem = "The message may not have any parameters.\n";
    else if (!MessageParameterTakes(method, message, expected))
        problem = "This message parameter has to be of type: " + expected + "\n";
    else
        return true;
    LogScriptError(prefix + problem + kMessageIgnored, script);
    return false;
}
