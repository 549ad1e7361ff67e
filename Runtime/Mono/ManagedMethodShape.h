#pragma once

#include <vector>

#include "Runtime/Mono/MonoIncludes.h"

// What native calls ask of a method's signature, read from the runtime once
// per method: each runtime query costs far more than the call it prepares.
struct ManagedParameter
{
    int type = 0;  // MONO_TYPE_*
    MonoClass* klass = nullptr;
};

struct ManagedMethodShape
{
    int parameterCount = 0;
    bool isStatic = false;
    // MONO_TYPE_* of the first parameter; 0 without parameters.
    int firstParameterType = 0;
    MonoClass* firstParameterClass = nullptr;
    MonoClass* returnClass = nullptr;
    // Every parameter, in declaration order.
    std::vector<ManagedParameter> parameters;
    // The classes of the method's own custom attributes.
    std::vector<MonoClass*> attributeClasses;
};

// Any thread. Valid until the next assembly reload.
const ManagedMethodShape& GetMethodShape(MonoMethod* method);
// Methods of reloaded assemblies are new; the old shapes go.
void ForgetMethodShapes();
