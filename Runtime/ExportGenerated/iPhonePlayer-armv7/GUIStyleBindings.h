#pragma once

#include <cstddef>
#include <span>

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoIncludes.h"

// The records a style draw passes by reference, in their managed layouts.
struct ScriptDrawArguments
{
    MonoObject* image;
    void* style;
    Rectf position;
};
static_assert(offsetof(ScriptDrawArguments, style) == 8 && offsetof(ScriptDrawArguments, position) == 16 &&
              sizeof(ScriptDrawArguments) == 32);

struct ScriptDrawWithTextSelectionArguments
{
    void* style;
    MonoObject* image;
    Rectf position;
    int first;
    int last;
    ColorRGBAf cursorColor;
    ColorRGBAf selectionColor;
};
static_assert(offsetof(ScriptDrawWithTextSelectionArguments, first) == 32 &&
              offsetof(ScriptDrawWithTextSelectionArguments, last) == 36 &&
              offsetof(ScriptDrawWithTextSelectionArguments, cursorColor) == 40 &&
              offsetof(ScriptDrawWithTextSelectionArguments, selectionColor) == 56 &&
              sizeof(ScriptDrawWithTextSelectionArguments) == 72);

// The GUI unit's registrations for MirunEngine.GUIStyle.
std::span<const InternalCallRegistration> GUIStyleRegistrations();

class GUIStyle;
// Copies every field of a managed style into its native record; the managed
// fields are read by name, references as instance IDs.
void ApplyManagedStyleToCache(MonoObject* managedStyle, GUIStyle& record);
