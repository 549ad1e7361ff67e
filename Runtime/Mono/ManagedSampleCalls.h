#pragma once

#include <cstddef>
#include <optional>

#include "Runtime/Mono/MonoIncludes.h"

// Runs the method on target with a managed copy of count samples as its
// first argument and, when given, the integer as its second. The script's
// changes are copied back unless it raised; the exception is then logged
// with contextInstanceID. True only when the method ran to its end; false
// without running it on a thread that is not attached to the runtime.
bool InvokeWithSampleCopy(MonoMethod* method, MonoObject* target, float* samples, std::size_t count,
                          std::optional<int> second, int contextInstanceID);
