#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// What native calls ask of a method's signature, read from the runtime once
// per method: each runtime query costs far more than the call it prepares.
struct ManagedMethodShape
{
    int parameterCount = 0;
    bool isStatic = false;
    // MONO_TYPE_* of the first parameter; 0 without parameters.
    int firstParameterType = 0;
    MonoClass* firstParameterClass = nullptr;
    MonoClass* returnClass = nullptr;
};

// Any thread. Valid until the next assembly reload.
const ManagedMethodShape& GetMethodShape(MonoMethod* method);
// Methods of reloaded assemblies are new; the old shapes go.
void ForgetMethodShapes();
