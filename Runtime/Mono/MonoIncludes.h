#pragma once

// The one place that includes the Mono runtime's headers, and declares what
// Debian's Mono exports without a header.

#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/image.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>
#include <mono/metadata/threads.h>

extern "C"
{
    void mono_set_defaults(int verboseLevel, uint32_t optimizations);
    uint32_t mono_parse_default_optimizations(const char* options);
}
