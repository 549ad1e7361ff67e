/*
 * Starts and ends the managed runtime through the installed table of runtime calls. Module
 * registration comes first, then start-up sets folders and configuration, creates the root domain
 * and registers the internal calls; shutdown unhooks the engine before the runtime is cleaned up.
 * File-level state guards these steps against running twice, and it is saved and put back when the
 * table of calls is exchanged.
 */
#include "Runtime/Mono/ScriptingRuntime.h"

#include "Runtime/BaseClasses/ComponentScriptingHooks.h"
#include "Runtime/BaseClasses/RegisterAllClasses.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoLoadedScriptLookup.h"
#include "Runtime/Mono/ScriptedBehaviourServices.h"
#include "Runtime/Mono/ScriptingRuntimeCalls.h"
#include "Runtime/Utilities/Console.h"

// The module tables a full ahead-of-time build links in; absent under the JIT.
extern "C" void* mono_aot_module_Assembly_CSharp_info __attribute__((weak));
extern "C" void* mono_aot_module_MirunEngine_info __attribute__((weak));
extern "C" void* mono_aot_module_mscorlib_info __attribute__((weak));

bool EnableGyroscopeAtStartup = false;

namespace
{
constexpr const char* kRootDomainName = "Mirun Root Domain";
constexpr const char* kRuntimeVersion = "v2.0.50727";

enum class RuntimeState
{
    kNotStarted,
    kStarted,
    kFailed,
    kShutDown
};

bool gModulesRegistered = false;
RuntimeState gRuntimeState = RuntimeState::kNotStarted;

// What start-up did for one table of runtime calls.
struct StartupState
{
    bool modulesRegistered = false;
    RuntimeState runtime = RuntimeState::kNotStarted;
    std::vector<std::string> platformPaths;
};

// The Mono runtime's own state, kept aside while another table stands in:
// that runtime cannot start twice, so its state must come back with it.
StartupState gMonoRuntimeState;
// Tells the reset whose state the globals hold now, and so whether they are worth saving.
bool gMonoRuntimeTableInstalled = true;

std::string JoinPaths(const std::vector<std::string>& paths)
{
    // Needs at least one path, which start-up has checked before it calls. The folders "/a" and
    // "/b" give "/a:/b", the form in which Mono takes a search list.
    std::string joined = paths.front();
    for (std::size_t i = 1; i < paths.size(); ++i)
        joined += ':' + paths[i];
    return joined;
}
} // namespace

void RegisterScriptModules()
{
    // A weak symbol that no module defines has the address null.
    RegisterScriptModules({&mono_aot_module_Assembly_CSharp_info, &mono_aot_module_MirunEngine_info,
                           &mono_aot_module_mscorlib_info});
}

void RegisterScriptModules(const ScriptModuleHandles& modules)
{
    if (gModulesRegistered)
        return;
    // Set before the tables are looked at, so a build without modules also counts as done, and a
    // second call does not clear the gyroscope flag again.
    gModulesRegistered = true;
    EnableGyroscopeAtStartup = false;
    if (modules.scripts == nullptr || modules.engine == nullptr || modules.corlib == nullptr)
        return;
    const ScriptingRuntimeCalls& runtime = GetScriptingRuntimeCalls();
    runtime.setAotOnly();
    runtime.registerModule(modules.scripts);
    runtime.registerModule(modules.engine);
    runtime.registerModule(modules.corlib);
}

int InitializeScriptingRuntime(const std::vector<std::string>& paths, const std::string& configFolder)
{
    if (gRuntimeState != RuntimeState::kNotStarted)
        return gRuntimeState == RuntimeState::kStarted ? 1 : 0;
    // Without a path there is no folder for the class library.
    if (paths.empty())
        return 0;
    // Any early return from here on leaves the state at failed, so a half-done start is not
    // repeated. The return for empty paths comes before this, so a later call with paths can still
    // start the runtime.
    gRuntimeState = RuntimeState::kFailed;

    const ScriptingRuntimeCalls& runtime = GetScriptingRuntimeCalls();
    for (std::size_t i = 0; i < paths.size(); ++i)
        ConsolePrintf("Mono path[%zu] = '%s'\n", i, paths[i].c_str());
    // Must come before the root domain is created: that step looks for mscorlib.dll under this
    // folder and gives null without it.
    runtime.setDirs(paths.front().c_str(), configFolder.c_str());
    runtime.parseConfiguration();
    runtime.setAssembliesPath(JoinPaths(paths).c_str());
    PlatformAssemblyPaths() = paths;
    runtime.setDefaults(0, runtime.parseDefaultOptimizations());
    runtime.initDebugInfo();
    if (runtime.createRootDomain(kRootDomainName, kRuntimeVersion) == nullptr)
        return 0;
    // Needs the root domain, since the Mono table hands over the current thread's managed object.
    runtime.setMainThread();
    runtime.useLegacyUnhandledExceptionPolicy();
    RegisterInternalCallsAtStartup();
    runtime.installRuntimeAccess();
    // Set last, so the runtime is not reported as running until its internal calls and engine
    // access are in place.
    gRuntimeState = RuntimeState::kStarted;
    return 1;
}

bool IsScriptingRuntimeRunning()
{
    return gRuntimeState == RuntimeState::kStarted;
}

void RegisterInternalCallsAtStartup()
{
    InstallScriptBindings();
    RegisterAllInternalCalls();
}

std::vector<std::string>& PlatformAssemblyPaths()
{
    // Built on first use, so callers do not depend on the order of static initialisation. Start-up
    // and the reset assign through the returned reference.
    static std::vector<std::string> paths;
    return paths;
}

int IsPlatformAssembly(const char* path)
{
    std::string folder = path;
    for (char& c : folder)
    {
        if (c == '\\')
            c = '/';
    }
    const std::size_t lastSlash = folder.rfind('/');
    // Cuts the file name and the slash before it: "C:\Game\a.dll" has become "C:/Game/a.dll" and
    // now leaves "C:/Game". A path without a slash leaves an empty folder.
    folder.resize(lastSlash == std::string::npos ? 0 : lastSlash);

    bool platform = false;
    // Only the asked path was normalised, so platform paths must come with forward slashes and no
    // slash at the end to be matched.
    for (const std::string& platformPath : PlatformAssemblyPaths())
        platform = platform || platformPath == folder;
    ConsolePrintf("%s: %s (this message is harmless)\n", platform ? "Platform assembly" : "Non platform assembly",
                  path);
    return platform ? 1 : 0;
}

void RegisterEngineClasses()
{
    RegisterAllClasses();
}

void ShutdownScriptingRuntime()
{
    if (gRuntimeState != RuntimeState::kStarted)
        return;
    // Changed before the teardown, so a second call returns at once and the runtime no longer
    // counts as running while it goes down.
    gRuntimeState = RuntimeState::kShutDown;
    // The runtime's cleanup stops the thread pool and the other managed
    // threads itself; Debian's Mono has no separate calls for that.
    const ScriptingRuntimeCalls& runtime = GetScriptingRuntimeCalls();
    // These go before the cleanup, so that engine code does not call through them into a runtime
    // that is being taken apart.
    SetManagedRuntimeAccess(nullptr);
    SetComponentScriptingHooks(nullptr);
    RemoveMonoLoadedScriptLookup();
    SetScriptedBehaviourServices(nullptr);
    SetDelayedCallPassHook(nullptr);
    runtime.setShuttingDown();
    runtime.cleanup(runtime.getRootDomain());
}

void ResetScriptingRuntimeState(bool monoRuntime)
{
    if (gMonoRuntimeTableInstalled)
        gMonoRuntimeState = {gModulesRegistered, gRuntimeState, PlatformAssemblyPaths()};
    gMonoRuntimeTableInstalled = monoRuntime;
    const StartupState state = monoRuntime ? gMonoRuntimeState : StartupState{};
    gModulesRegistered = state.modulesRegistered;
    gRuntimeState = state.runtime;
    PlatformAssemblyPaths() = state.platformPaths;
}
