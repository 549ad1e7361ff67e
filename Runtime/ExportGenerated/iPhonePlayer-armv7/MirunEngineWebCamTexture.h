#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Mono/MonoIncludes.h"

// MirunEngine.WebCamDevice as an array element: the camera's name, then the
// flags word (bit 0: the camera faces the user).
struct ScriptWebCamDevice
{
    MonoString* name;
    std::int32_t flags;
};
static_assert(sizeof(ScriptWebCamDevice) == 16, "a camera entry is 16 bytes on x86_64");
static_assert(offsetof(ScriptWebCamDevice, flags) == 8);
