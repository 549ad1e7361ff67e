#pragma once

#include <initializer_list>
#include <string>

#include "Runtime/Mono/MonoIncludes.h"

// Runs cases written in C# against the engine: a case is a static method of
// a test script that checks what it can itself and throws when a check
// fails; the C++ test then checks engine state and the log.

// Calls klass's static method of that name with the arguments (managed
// objects, or pointers to values); "" when it returned, else the exception it
// threw as "Namespace.Class: message". A missing class or method is a failure.
std::string RunManagedCase(MonoClass* klass, const char* method, std::initializer_list<void*> arguments = {});

// The same, for a method whose result the test reads.
std::string CallManagedStatic(MonoClass* klass, const char* method, std::initializer_list<void*> arguments,
                              MonoObject** result);

// Native functions for internal calls that test scripts declare, which only
// count their calls: a script's call reaching native code shows as a count.
// Registered any time before the script first calls them.
void RegisterCountingInternalCall(const char* name);
int CountOfInternalCall(const char* name);
void ResetInternalCallCounts();
