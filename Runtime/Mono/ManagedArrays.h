#pragma once

#include <cstdint>

#include "Runtime/Mono/MonoIncludes.h"

// The element count; the array must not be null (the bindings raise a null
// reference before they get here).
std::uintptr_t ManagedArrayLength(MonoArray* array);
std::uintptr_t ManagedArrayLengthOrZero(MonoArray* array);
// The element count field of a one-dimensional array object, read and
// rewritten in place; the new count must not exceed the allocated one.
std::uintptr_t ManagedArrayLengthField(MonoArray* array);
void SetManagedArrayLengthField(MonoArray* array, std::uintptr_t length);

// Rectangular arrays of elementClass in the current domain.
MonoArray* NewManagedArray2D(std::uintptr_t length0, std::uintptr_t length1, MonoClass* elementClass);
MonoArray* NewManagedArray3D(std::uintptr_t length0, std::uintptr_t length1, std::uintptr_t length2,
                             MonoClass* elementClass);

// A one-dimensional array of elementClass in the current domain. The
// runtime's own call looks the array class and its table up on every array,
// which costs three times the allocation; here the table is asked for once
// per element class until the next assembly reload. Any thread.
MonoArray* NewManagedArray(MonoClass* elementClass, std::uintptr_t length);
// Classes of reloaded assemblies are new; their array tables go.
void ForgetManagedArrayTables();
