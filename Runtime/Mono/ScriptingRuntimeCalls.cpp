#include "Runtime/Mono/ScriptingRuntimeCalls.h"

#include "Runtime/Mono/MonoComponentScriptingHooks.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoLoadedScriptLookup.h"
#include "Runtime/Mono/MonoRuntimeAccess.h"
#include "Runtime/Mono/MonoScriptedBehaviourServices.h"
#include "Runtime/Mono/MonoScriptingObjectHandles.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Utilities/Console.h"
#include "Runtime/Utilities/File.h"

#include <cstdlib>
#include <string>

namespace
{
// Debian's Mono has no call for the legacy policy; its configuration has.
constexpr const char* kLegacyUnhandledExceptionPolicy =
    "<configuration><runtime><legacyUnhandledExceptionPolicy enabled=\"1\"/></runtime></configuration>";

// The installed runtime's own configuration names that module relative to its
// assembly folder, which here is the bundle's: name it so the system's
// library search finds it beside the runtime instead.
constexpr const char* kClassLibraryNativeModule =
    "<configuration><dllmap dll=\"System.Native\" target=\"libmono-native.so.0\"/></configuration>";

// The runtime ends the whole process when it cannot find its class library;
// without one, in the assembly folder or where the runtime's own layout puts
// it, no root domain is made and the caller reports the failure.
// What the runtime prints itself (a warning about the requested version) is
// an engine log line like any other.
void PrintToConsole(const char* text, mono_bool)
{
    ConsolePrintf("%s", text);
}

MonoDomain* CreateRootDomain(const char* domainName, const char* runtimeVersion)
{
    mono_trace_set_print_handler(PrintToConsole);
    // On a native crash the runtime forks a debugger to print the stacks; a
    // crash inside the allocator leaves its lock held and that fork waits
    // forever, so the process would hang instead of ending. A setting the
    // user made is kept.
    setenv("MONO_DEBUG", "no-gdb-backtrace", 0);
    const std::string root = mono_assembly_getrootdir() != nullptr ? mono_assembly_getrootdir() : "";
    if (!IsRegularFile(root + "/mscorlib.dll") && !IsRegularFile(root + "/mono/4.5/mscorlib.dll"))
        return nullptr;
    return mono_jit_init_version(domainName, runtimeVersion);
}

void ParseConfiguration()
{
    // The configuration folder's "mono/config" and the user's, as the runtime's own host reads them.
    mono_config_parse(nullptr);
    mono_config_parse_memory(kClassLibraryNativeModule);
}

const ScriptingRuntimeCalls kMonoRuntimeCalls = {
    [] { mono_jit_set_aot_only(1); },
    [](void* moduleInfo) { mono_aot_register_module(static_cast<void**>(moduleInfo)); },
    [](const char* assemblyFolder, const char* configFolder) { mono_set_dirs(assemblyFolder, configFolder); },
    ParseConfiguration,
    [](const char* path) { mono_set_assemblies_path(path); },
    [] { return mono_parse_default_optimizations(nullptr); },
    [](int verbosity, std::uint32_t optimizations) { mono_set_defaults(verbosity, optimizations); },
    [] { mono_debug_init(MONO_DEBUG_FORMAT_MONO); },
    CreateRootDomain,
    [] { mono_thread_set_main(mono_thread_current()); },
    [] { mono_config_parse_memory(kLegacyUnhandledExceptionPolicy); },
    [](const char* name, const void* function) { mono_add_internal_call_with_flags(name, function, 1); },
    [] {
        InstallMonoRuntimeAccess();
        InstallMonoComponentScriptingHooks();
        InstallMonoScriptingObjectHandles();
        InstallMonoLoadedScriptLookup();
        InstallMonoScriptedBehaviourServices();
    },
    [] { mono_runtime_set_shutting_down(); },
    [] { return mono_get_root_domain(); },
    [](MonoDomain* rootDomain) { mono_jit_cleanup(rootDomain); },
};

const ScriptingRuntimeCalls* gCalls = &kMonoRuntimeCalls;
} // namespace

const ScriptingRuntimeCalls& GetScriptingRuntimeCalls()
{
    return *gCalls;
}

void SetScriptingRuntimeCalls(const ScriptingRuntimeCalls* calls)
{
    gCalls = calls != nullptr ? calls : &kMonoRuntimeCalls;
    ResetScriptingRuntimeState(calls == nullptr);
}
