#pragma once

#include <string>

#include "Runtime/Mono/MonoIncludes.h"

// Logs a managed exception caught at a call from native code, once, as an
// error with a script stack trace: the message (after a non-empty prefix),
// the script file and line where it was thrown, and the context object.
void LogManagedException(MonoObject* exception, int contextInstanceID = 0, const char* prefix = "");

// The engine's readable form of a managed stack trace (script locations as
// " (at FILE:LINE)", the project folder stripped). False, with `text` left as
// it was, when the engine's post-processor is missing or throws.
bool PostprocessStackTrace(const std::string& trace, std::string& text);
