/*
 * Checks a managed call before it reaches mono_runtime_invoke, then turns a thrown exception into
 * a log entry and a null result. The instance path runs from a name lookup into CallMethod, which
 * uses the cached method shape to choose between a direct invoke and the managed dispatch. The
 * static paths all end in CallStaticMethod and pass their parameter array through unchecked. Null
 * is also what a void method or a null return gives, so only the exception slot tells a throw
 * apart.
 */
#include "Runtime/Mono/ManagedCalls.h"

#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedArguments.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/ManagedMethodShape.h"
#include "Runtime/Mono/ManagedObjectHeader.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingMethodLookup.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
int ContextInstanceID(Object* context)
{
    return context != nullptr ? context->GetInstanceID() : 0;
}

void LogCallFailure(const std::string& text, int contextInstanceID)
{
    LogConsoleMessageString(text, 0, __FILE__, __LINE__, kLogError, contextInstanceID);
}

// The instance ID an engine object's wrapper carries; 0 for other objects.
int InstanceIDOf(MonoObject* instance)
{
    if (instance == nullptr)
        return 0;
    MonoManager* manager = GetMonoManager();
    MonoClass* engineObject = manager != nullptr ? manager->GetCommonClasses().GetClass(kCommonObject) : nullptr;
    // The class test has to come before the wrapper read, because an arbitrary object need not
    // have the layout GetWrapperInstanceID reads.
    if (engineObject == nullptr ||
        !mono_class_is_subclass_of(mono_object_get_class(instance), engineObject, false))
        return 0;
    return GetWrapperInstanceID(instance);
}

// The context of a logged exception is the engine object behind
// `contextInstance`, looked up only when there is something to log.
MonoObject* InvokeLogged(MonoMethod* method, MonoObject* instance, void** params, MonoObject* contextInstance)
{
    MonoObject* exception = nullptr;
    // With an exception slot given, the runtime hands a throw back through it instead of letting
    // it unwind through native frames.
    MonoObject* result = mono_runtime_invoke(method, instance, params, &exception);
    if (exception == nullptr)
        return result;
    LogManagedException(exception, InstanceIDOf(contextInstance), "");
    return nullptr;
}
} // namespace

MonoObject* CallMethod(MonoClass* klass, MonoObject* instance, MonoMethod* method, MonoObject* argument,
                       Object* context)
{
    if (method == nullptr)
    {
        LogCallFailure("Failed to call function because it was null", ContextInstanceID(context));
        return nullptr;
    }
    const ManagedMethodShape& shape = GetMethodShape(method);
    if (shape.isStatic)
    {
        // An instance passed for a static method is dropped, so an exception from the call is
        // logged with context 0. The class is still required, since the dispatch below needs its
        // type object.
        instance = nullptr;
        if (klass == nullptr)
        {
            LogCallFailure(FormatString("Failed to call function %s because the class was null",
                                        mono_method_get_name(method)),
                           ContextInstanceID(context));
            return nullptr;
        }
    }
    else
    {
        if (instance == nullptr)
        {
            LogCallFailure(FormatString("Failed to call function %s because the instance was null",
                                        mono_method_get_name(method)),
                           ContextInstanceID(context));
            return nullptr;
        }
        // The caller's klass is replaced by the exact class of the object, which is why
        // CallMethodByNameOnInstance can pass null for it.
        klass = ClassOfObject(instance);
    }

    // An argument given to a method without parameters is ignored and the method still runs.
    if (shape.parameterCount == 0)
        return InvokeLogged(method, instance, nullptr, instance);
    // What remains must be one parameter with one non-null argument. A one-parameter method called
    // with a null argument is refused rather than given null, and a two-parameter method is
    // refused either way.
    if (shape.parameterCount != 1 || argument == nullptr)
    {
        LogCallFailure(ParameterCountFailure(method, klass, argument != nullptr), ContextInstanceID(context));
        return nullptr;
    }

    // A non-null match is the pointer mono_runtime_invoke takes for this parameter; null means the
    // argument does not fit as it is and has to go through the dispatch.
    if (void* matched = MatchArgument(shape, argument))
    {
        void* params[] = {matched};
        return InvokeLogged(method, instance, params, instance);
    }
    // The engine's managed dispatch converts what the parameter cannot take.
    MonoMethod* dispatch = GetCommonScriptingMethod(shape.isStatic ? kCommonInvokeStatic : kCommonInvokeMember);
    if (dispatch == nullptr)
        return nullptr;
    // The dispatch is static itself, so its target travels as an ordinary first parameter: the
    // System.Type of klass for a static method, the object otherwise.
    MonoObject* target = shape.isStatic ? reinterpret_cast<MonoObject*>(mono_type_get_object(
                                              mono_domain_get(), mono_class_get_type(klass)))
                                        : instance;
    // The order is target, method name, argument. The method is handed over by name, not as the
    // MonoMethod already found.
    void* params[] = {target, mono_string_new_wrapper(mono_method_get_name(method)), argument};
    // The invoke gets no instance, but the original one is still passed as the context, so an
    // exception is logged against the object that was called.
    return InvokeLogged(dispatch, nullptr, params, instance);
}

MonoObject* CallMethodByNameOnInstance(MonoObject* instance, const char* methodName, MonoObject* argument,
                                       Object* context)
{
    if (instance == nullptr)
    {
        LogCallFailure(FormatString("Failed to call function %s because the instance was null",
                                    methodName != nullptr ? methodName : ""),
                       ContextInstanceID(context));
        return nullptr;
    }
    // A name that is not found gives a null method, which CallMethod reports and turns into a null
    // result.
    MonoMethod* method = FindInstanceMethodByName(mono_object_get_class(instance), methodName);
    return CallMethod(nullptr, instance, method, argument, context);
}

MonoObject* CallStaticMethod(MonoMethod* method, void** params, MonoObject** exception)
{
    MonoObject* result = mono_runtime_invoke(method, nullptr, params, exception);
    // The slot is read after the call, so `exception` must not be null here. The exception stays
    // in it after logging, which lets the caller see that the call threw.
    if (*exception == nullptr)
        return result;
    LogManagedException(*exception, 0, "");
    return nullptr;
}

MonoObject* CallStaticMethodLogged(MonoMethod* method, void** params)
{
    MonoObject* exception = nullptr;
    return CallStaticMethod(method, params, &exception);
}

MonoObject* CallStaticMethodByName(MonoClass* klass, const char* methodName, void** params, MonoObject** exception)
{
    // A parameter count of -1 accepts any signature of that name, so with overloads the caller
    // does not choose which one is found, and `params` must fit it.
    MonoMethod* method = klass != nullptr && methodName != nullptr
                             ? mono_class_get_method_from_name(klass, methodName, -1)
                             : nullptr;
    if (method == nullptr)
    {
        LogCallFailure(FormatString("Couldn't call method %s in class %s because it wasn't found.",
                                    methodName != nullptr ? methodName : "",
                                    klass != nullptr ? mono_class_get_name(klass) : ""),
                       0);
        // The exception slot is not written on this path, so a caller that tests it should set it
        // to null beforehand.
        return nullptr;
    }
    return CallStaticMethod(method, params, exception);
}

MonoObject* CallStaticMethodByNameLogged(MonoClass* klass, const char* methodName, void** params)
{
    MonoObject* exception = nullptr;
    return CallStaticMethodByName(klass, methodName, params, &exception);
}

MonoObject* CallEngineStaticMethodByName(const char* className, const char* methodName, void** params,
                                         MonoObject** exception)
{
    MonoManager* manager = GetMonoManager();
    // The null tests come first so that a missing manager or name ends in the same logged failure
    // as an unknown method.
    MonoMethod* method = manager != nullptr && className != nullptr && methodName != nullptr
                             ? manager->FindMethodInEngineNamespaces(className, methodName)
                             : nullptr;
    if (method == nullptr)
    {
        const char* name = methodName != nullptr ? methodName : "";
        LogCallFailure(FormatString("Couldn't call method %s because the method %s couldn't be found.", name, name),
                       0);
        return nullptr;
    }
    return CallStaticMethod(method, params, exception);
}

MonoObject* CallEngineStaticMethodByNameLogged(const char* className, const char* methodName, void** params)
{
    // Starts as null because the callee may return without touching it.
    MonoObject* exception = nullptr;
    return CallEngineStaticMethodByName(className, methodName, params, &exception);
}
