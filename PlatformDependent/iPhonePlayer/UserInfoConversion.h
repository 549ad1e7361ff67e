#pragma once

#include "Frameworks/foundation/Value.h"
#include "Runtime/Mono/MonoIncludes.h"

// User info crossing between the platform's values and a script's
// collections. A value of a type the other side cannot hold, or nesting
// deeper than kUserInfoNestingLimit, raises the engine's script exception
// "Invalid key/value type."; an exception thrown by the script's own
// collection reaches the script the same way. Both raise as C++ exceptions,
// so whatever was built is released before the script sees them.

// Deep enough for any real payload, shallow enough for the native stack.
inline constexpr int kUserInfoNestingLimit = 512;

// Null for a number whose type code names no managed number.
MonoObject* ConvertPlatformToManaged(const foundation::Value& value);
// A System.Collections.Hashtable.
MonoObject* ConvertPlatformDictionaryToHashtable(const foundation::Dictionary& dictionary);

// Null for a managed null.
foundation::Value ConvertManagedToPlatform(MonoObject* object);
// The dictionary's pairs; the object must implement IDictionary.
foundation::Dictionary ConvertManagedDictionaryToPlatform(MonoObject* dictionary);
