#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Misc/KeyboardHooks.h"
#include "Runtime/Mono/MonoIncludes.h"

// The keyboard constructor's argument struct as it arrives by value: the two
// texts, then the type and the four flags (nonzero is true).
struct KeyboardConstructorArguments
{
    MonoString* text;
    MonoString* textPlaceholder;
    std::int32_t keyboardType;
    std::int32_t autocorrection;
    std::int32_t multiline;
    std::int32_t secure;
    std::int32_t alert;
};
static_assert(sizeof(KeyboardConstructorArguments) == 40, "the keyboard arguments are 40 bytes on x86_64");
static_assert(offsetof(KeyboardConstructorArguments, keyboardType) == 16);

OnScreenKeyboardRecord MakeKeyboardRecord(const KeyboardConstructorArguments& arguments);

// Each channel clamped to [0, 1], then to a byte, rounded.
ColorRGBA32 MovieBackgroundColor(const ColorRGBAf& color);
