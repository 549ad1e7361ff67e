#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Runtime/Mono/MonoIncludes.h"

// Conversions between managed strings (UTF-16) and engine strings (UTF-8).

// Null gives "". ASCII strings, the common case for names and tags, are
// converted without the runtime.
std::string ManagedStringToStdString(MonoString* text);
std::string ManagedStringToStdStringCopy(MonoString* text);

// A new string in the current domain; never null: a null text or one that is
// not valid UTF-8 gives a new empty string.
MonoString* NewManagedString(const char* text);
MonoString* CStringToManaged(const char* text);
MonoString* StdStringToManaged(const std::string& text);
// The bytes need no terminator.
MonoString* NewManagedStringFromBytes(const char* bytes, std::size_t length);
MonoArray* NewManagedStringArray(const std::vector<std::string>& texts);
