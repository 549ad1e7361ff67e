#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// The class a System.Type object stands for, asked of the runtime once per
// type object: scripts pass the same few types again and again (a component
// search every frame), and each runtime query costs far more than the search.
// A remembered type object is pinned, so its address keeps naming it. Any
// thread; null for a null type.
MonoClass* RememberedClassOfSystemType(MonoReflectionType* type);
// Types of reloaded assemblies are new; the old ones are let go.
void ForgetSystemTypeClasses();
