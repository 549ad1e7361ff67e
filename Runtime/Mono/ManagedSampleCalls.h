#pragma once

#include <optional>

#include "Runtime/Mono/MonoIncludes.h"

// Runs the method on target with the managed array as its first argument
// and, when given, the integer as its second. An exception is logged with
// contextInstanceID. True only when the method ran to its end; false without
// running it on a thread that is not attached to the runtime.
bool InvokeWithManagedArray(MonoMethod* method, MonoObject* target, MonoArray* array, std::optional<int> second,
                            int contextInstanceID);
