#pragma once

#include <string>
#include <vector>

// Start-up and shutdown of the embedded managed runtime. Each step runs once
// per process, on the main thread.

// Read by the player start: when set, the motion manager starts after the
// graphics start-up.
extern bool EnableGyroscopeAtStartup;

// The compiled module tables of a full ahead-of-time build, one per assembly.
struct ScriptModuleHandles
{
    void* scripts; // "Assembly-CSharp"
    void* engine;  // "MirunEngine"
    void* corlib;  // "mscorlib"
};

// Before any other runtime call: clears the gyroscope flag and, in a full
// ahead-of-time build, switches the runtime to ahead-of-time only and
// registers the linked modules. The JIT build has no modules and does
// neither, since ahead-of-time only without them fails every managed call.
void RegisterScriptModules();
// The same with the given module tables; registers them only when all exist.
void RegisterScriptModules(const ScriptModuleHandles& modules);

// Points the runtime at the assembly folders (the first also holds the class
// library) and the configuration folder, creates the root domain, makes this
// thread the runtime's main thread and registers every internal call.
// 1 on success; 0 without paths or when no root domain was made. Later calls
// return the first result, 0 after shutdown.
int InitializeScriptingRuntime(const std::vector<std::string>& paths, const std::string& configFolder);
void RegisterInternalCallsAtStartup();
// Between a successful start-up and shutdown.
bool IsScriptingRuntimeRunning();

// The runtime folders given to start-up; assemblies in them are the platform's.
std::vector<std::string>& PlatformAssemblyPaths();
// 1 when the assembly's folder is exactly one of the platform paths (after
// backslashes became slashes); prints which it is.
int IsPlatformAssembly(const char* path);

// The engine's class registrations.
void RegisterEngineClasses();

// Ends the runtime; no managed code may run afterwards.
void ShutdownScriptingRuntime();

// For a new table of runtime calls: the once-per-process state starts afresh
// for a stand-in table; the Mono runtime's table gets its own state back.
void ResetScriptingRuntimeState(bool monoRuntime);
