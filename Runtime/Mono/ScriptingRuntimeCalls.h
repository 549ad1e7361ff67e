#pragma once

#include <cstdint>

struct _MonoDomain;

// Every runtime call that start-up and shutdown make, as one table, so a test
// can put a recorder in the runtime's place.
struct ScriptingRuntimeCalls
{
    void (*setAotOnly)();
    void (*registerModule)(void* moduleInfo);
    void (*setDirs)(const char* assemblyFolder, const char* configFolder);
    // Reads the runtime's configuration: without it the class library cannot
    // reach its native module, and number formatting among much else throws.
    void (*parseConfiguration)();
    void (*setAssembliesPath)(const char* path);
    std::uint32_t (*parseDefaultOptimizations)();
    void (*setDefaults)(int verbosity, std::uint32_t optimizations);
    // Makes managed stack traces name the script's file and line.
    void (*initDebugInfo)();
    _MonoDomain* (*createRootDomain)(const char* domainName, const char* runtimeVersion);
    // The calling thread becomes the runtime's main thread.
    void (*setMainThread)();
    // An unhandled exception on a script's thread must not end the process.
    void (*useLegacyUnhandledExceptionPolicy)();
    void (*addInternalCall)(const char* name, const void* function);
    // The engine's managed-runtime, class and loaded-script seams start talking to this runtime.
    void (*installRuntimeAccess)();
    void (*setShuttingDown)();
    _MonoDomain* (*getRootDomain)();
    void (*cleanup)(_MonoDomain* rootDomain);
};

const ScriptingRuntimeCalls& GetScriptingRuntimeCalls();
// Installs a table (null: the Mono runtime's). A stand-in table starts as in
// a fresh process; the Mono runtime's comes back with what start-up did for it.
void SetScriptingRuntimeCalls(const ScriptingRuntimeCalls* calls);
