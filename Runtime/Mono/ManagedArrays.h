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
