#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// Method lookups that walk the class, then its base classes, and return the
// first match, or null for a null class or when nothing matches.

// Exactly that name; instance methods, or static ones when `isStatic` is set.
MonoMethod* FindInstanceMethodByName(MonoClass* klass, const char* name, bool isStatic = false);
// An instance method whose name ends with the suffix, so an explicitly
// implemented interface method (its name led by the interface's) matches too.
MonoMethod* FindInstanceMethodBySuffix(MonoClass* klass, const char* suffix);
// An instance method with exactly that name and no parameters.
MonoMethod* FindParameterlessInstanceMethod(MonoClass* klass, const char* name);

bool IsStaticMethod(MonoMethod* method);
int MethodParameterCount(MonoMethod* method);
