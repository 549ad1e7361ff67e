#pragma once

#include <cstdint>

#include "Runtime/Mono/MonoIncludes.h"

// UTF-16 text for the GUI: a view on a managed string's characters during
// the call that made it, or, when copied, an owned copy that outlives it.
class UTF16Text
{
public:
    UTF16Text() = default;
    // A view; null or empty gives the empty text.
    explicit UTF16Text(MonoString* text);
    UTF16Text(const std::uint16_t* chars, int length);
    // An owned copy.
    UTF16Text(const UTF16Text& other);
    UTF16Text& operator=(const UTF16Text&) = delete;
    ~UTF16Text();

    // Equal lengths, and the same code units unless the other has none.
    bool operator==(const UTF16Text& other) const;

    const std::uint16_t* chars = nullptr;
    int length = 0;
    bool owns = false;
};
