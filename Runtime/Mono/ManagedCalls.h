#pragma once

#include "Runtime/Mono/MonoIncludes.h"

class Object;

// Native calls into managed code. A managed exception thrown by the call is
// caught here, logged once, and the call yields null; native state is not
// rolled back. The `Logged` forms keep the exception slot to themselves.

// Calls a method with no argument or one (`argument`, may be null). An
// argument the parameter's type does not take as it is goes through the
// engine's managed dispatch instead. `context` (may be null) names the log
// context of a failure.
MonoObject* CallMethod(MonoClass* klass, MonoObject* instance, MonoMethod* method, MonoObject* argument,
                       Object* context);
// Finds an instance method of that name in the instance's class or its bases.
MonoObject* CallMethodByNameOnInstance(MonoObject* instance, const char* methodName, MonoObject* argument,
                                       Object* context);

MonoObject* CallStaticMethod(MonoMethod* method, void** params, MonoObject** exception);
MonoObject* CallStaticMethodLogged(MonoMethod* method, void** params);
MonoObject* CallStaticMethodByName(MonoClass* klass, const char* methodName, void** params, MonoObject** exception);
MonoObject* CallStaticMethodByNameLogged(MonoClass* klass, const char* methodName, void** params);
// The method as found in the engine's namespaces.
MonoObject* CallEngineStaticMethodByName(const char* className, const char* methodName, void** params,
                                         MonoObject** exception);
MonoObject* CallEngineStaticMethodByNameLogged(const char* className, const char* methodName, void** params);
