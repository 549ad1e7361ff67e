/*
 * Reads a static string field of a managed class and resets it to empty, so the next read sees
 * only newer text. A null field reads as empty.
 */
#pragma once

#include <string>

#include "Runtime/Mono/MonoIncludes.h"

// A static string field of a test class, emptied once read.
inline std::string TakeStaticText(MonoClass* klass, const char* fieldName)
{
    MonoVTable* table = mono_class_vtable(mono_domain_get(), klass);
    MonoClassField* field = mono_class_get_field_from_name(klass, fieldName);
    MonoString* text = nullptr;
    mono_field_static_get_value(table, field, &text);
    char* utf8 = text != nullptr ? mono_string_to_utf8(text) : nullptr;
    const std::string taken = utf8 != nullptr ? utf8 : "";
    // Mono allocated this buffer; it may be freed only now that taken holds a copy.
    mono_free(utf8);
    mono_field_static_set_value(table, field, mono_string_new(mono_domain_get(), ""));
    return taken;
}
