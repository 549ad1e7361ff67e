#pragma once

#include <string>

#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/support/managed/ManagedTestHarness.h"

// Destroys what the cases' scripts kept through MadeObjects, while the
// graphics device lives; what went wrong comes back as text.
inline std::string DestroyMadeObjects()
{
    return RunManagedCase(GetTestMonoManager().FindClassInAssemblies("MadeObjects", ""), "DestroyAll");
}
