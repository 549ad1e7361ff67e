#pragma once

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"

// Where the runtime lays out the engine's value types, to compare with
// their native mirrors.

// Where a field of an engine value type lies within the value.
inline int FieldOffset(const char* className, const char* field)
{
    MonoClass* klass = GetTestMonoManager().GetEngineClass(className);
    return mono_field_get_offset(mono_class_get_field_from_name(klass, field)) - static_cast<int>(sizeof(MonoObject));
}

inline int ValueSize(const char* className)
{
    return mono_class_value_size(GetTestMonoManager().GetEngineClass(className), nullptr);
}
