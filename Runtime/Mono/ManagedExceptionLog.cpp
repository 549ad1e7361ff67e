#include "Runtime/Mono/ManagedExceptionLog.h"

#include <string>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
// A string property of the exception; empty when reading it throws in turn.
std::string StringProperty(MonoObject* exception, const char* name)
{
    MonoProperty* property = mono_class_get_property_from_name(mono_object_get_class(exception), name);
    if (property == nullptr)
        return {};
    MonoObject* readException = nullptr;
    MonoObject* value = mono_property_get_value(property, exception, nullptr, &readException);
    if (value == nullptr || readException != nullptr)
        return {};
    char* utf8 = mono_string_to_utf8(reinterpret_cast<MonoString*>(value));
    std::string text = utf8;
    mono_free(utf8);
    return text;
}
} // namespace

void LogManagedException(MonoObject* exception)
{
    if (exception == nullptr)
        return;
    MonoClass* exceptionClass = mono_object_get_class(exception);
    std::string text = std::string(mono_class_get_namespace(exceptionClass)) + "." +
                       mono_class_get_name(exceptionClass) + ": " + StringProperty(exception, "Message");
    const std::string stackTrace = StringProperty(exception, "StackTrace");
    if (!stackTrace.empty())
        text += "\n" + stackTrace;
    LogConsoleMessageString(text, 0, "Runtime/Mono/ManagedExceptionLog.cpp", 0, kLogError | kLogException);
}
