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
#include <mono/metadata/tokentype.h>
#include <mono/utils/mono-logger.h>

extern "C"
{
    void mono_set_defaults(int verboseLevel, uint32_t optimizations);
    uint32_t mono_parse_default_optimizations(const char* options);
    // A cooperative call runs in the runtime's own state, as its built-in
    // calls do; mono_add_internal_call's calls run marked as blocked, where
    // allocating or touching managed objects races the collector.
    void mono_add_internal_call_with_flags(const char* name, const void* method, int cooperative);
    // An attached thread blocked in native code between these two is one the
    // collector need not stop; stackData marks the live top of its stack.
    void* mono_threads_enter_gc_safe_region_unbalanced(void** stackData);
    void mono_threads_exit_gc_safe_region_unbalanced(void* cookie, void** stackData);
    // The opposite: between these the thread runs in the runtime's own state,
    // as inside its calls; entered from that state already, both do nothing.
    void* mono_threads_enter_gc_unsafe_region_unbalanced(void** stackData);
    void mono_threads_exit_gc_unsafe_region_unbalanced(void* cookie, void** stackData);
}
