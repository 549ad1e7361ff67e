#pragma once
// What every fuzz target of the app's readers shares: the input as text, and
// a check that stops the run with a message when a property fails.

#include "Frameworks/foundation/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace quorva::fuzz {

inline std::string_view asText(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Stops the run so libFuzzer keeps the input that broke the property.
inline void require(bool holds, const char* property)
{
    if (holds)
        return;
    std::fprintf(stderr, "property failed: %s\n", property);
    std::abort();
}

// The app logs what it reads; a run keeps the redaction but drops the lines.
inline void silenceAppLog()
{
    foundation::setLogSink([](const std::string&) {});
}

}  // namespace quorva::fuzz
