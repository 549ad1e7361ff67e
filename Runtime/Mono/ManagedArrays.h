#pragma once

#include <cstdint>

#include "Runtime/Mono/MonoIncludes.h"

// The element count; the array must not be null (the bindings raise a null
// reference before they get here).
std::uintptr_t ManagedArrayLength(MonoArray* array);
std::uintptr_t ManagedArrayLengthOrZero(MonoArray* array);

// Rectangular arrays of elementClass in the current domain.
MonoArray* NewManagedArray2D(std::uintptr_t length0, std::uintptr_t length1, MonoClass* elementClass);
MonoArray* NewManagedArray3D(std::uintptr_t length0, std::uintptr_t length1, std::uintptr_t length2,
                             MonoClass* elementClass);
