#pragma once

#include <string>

#include "Runtime/Mono/ManagedMethodShape.h"
#include "Runtime/Mono/MonoIncludes.h"

// How native calls hand one argument to a managed method's one parameter,
// given the method's shape (GetMethodShape).

// What the parameter receives for `argument` as it is: a primitive or struct
// of the parameter's own type by its payload, an instance of the parameter's
// class or a subclass, a string, anything for System.Object. Null when the
// parameter's type does not take it.
void* MatchArgument(const ManagedMethodShape& shape, MonoObject* argument);

// A boxed number converted to the parameter's numeric type, for the pairs
// calls by name allow (Single and Double to Int32 truncated toward zero, NaN
// giving 0 and values beyond the range its nearest end; Int32 and Double to
// Single; Int32 and Single to Double). Null for any other pair.
MonoObject* ConvertBoxedNumber(const ManagedMethodShape& shape, MonoObject* argument);

// The log text of a call whose argument count does not fit the method.
std::string ParameterCountFailure(MonoMethod* method, MonoClass* klass, bool withArgument);
