#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// Logs a managed exception caught at a call from native code, with the
// runtime's description of it (type, message and stack trace).
void LogManagedException(MonoObject* exception);
