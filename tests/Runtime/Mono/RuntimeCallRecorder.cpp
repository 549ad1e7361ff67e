/*
 * Swaps the table of runtime calls for functions that append a line of text to one shared list, so
 * a test can check which calls were made, in what order and with what arguments. The constructor
 * empties the list before it installs the table, and the destructor passes null in the table's
 * place. The list belongs to the file, not to the object, so a second recorder wipes the lines of
 * the first.
 */
#include "tests/Runtime/Mono/RuntimeCallRecorder.h"

#include <algorithm>
#include <cstdio>

namespace
{
std::vector<std::string> gCalls;
bool gCreatesRootDomain = true;
// Only its address is used, as a non-null domain to compare against.
int gRootDomainStandIn;

_MonoDomain* FakeRootDomain()
{
    return reinterpret_cast<_MonoDomain*>(&gRootDomainStandIn);
}

void Record(std::string call)
{
    gCalls.push_back(std::move(call));
}

const ScriptingRuntimeCalls kRecordingCalls = {
    [] { Record("setAotOnly"); },
    [](void* moduleInfo) { Record("registerModule " + std::string(static_cast<const char*>(moduleInfo))); },
    [](const char* assemblyFolder, const char* configFolder) {
        Record("setDirs " + std::string(assemblyFolder) + " " + configFolder);
    },
    [] { Record("parseConfiguration"); },
    [](const char* path) { Record("setAssembliesPath " + std::string(path)); },
    []() -> std::uint32_t {
        Record("parseDefaultOptimizations");
        // A later "setDefaults" line ending in 7 shows that this result was passed on.
        return 7;
    },
    [](int verbosity, std::uint32_t optimizations) {
        Record("setDefaults " + std::to_string(verbosity) + " " + std::to_string(optimizations));
    },
    [] { Record("initDebugInfo"); },
    [](const char* domainName, const char* runtimeVersion) {
        Record("createRootDomain " + std::string(domainName) + " " + runtimeVersion);
        // The line is recorded before the result is chosen, so a refused creation still shows up
        // in the list.
        return gCreatesRootDomain ? FakeRootDomain() : nullptr;
    },
    [] { Record("setMainThread"); },
    [] { Record("useLegacyUnhandledExceptionPolicy"); },
    [](const char* name, const void*) { Record("addInternalCall " + std::string(name)); },
    [] { Record("installRuntimeAccess"); },
    [] { Record("setShuttingDown"); },
    [] { return FakeRootDomain(); },
    [](_MonoDomain* rootDomain) { Record(rootDomain == FakeRootDomain() ? "cleanup root" : "cleanup other"); },
};
} // namespace

RuntimeCallRecorder::RuntimeCallRecorder(bool createsRootDomain)
{
    gCalls.clear();
    gCreatesRootDomain = createsRootDomain;
    SetScriptingRuntimeCalls(&kRecordingCalls);
}

RuntimeCallRecorder::~RuntimeCallRecorder()
{
    SetScriptingRuntimeCalls(nullptr);
}

const std::vector<std::string>& RuntimeCallRecorder::calls() const
{
    return gCalls;
}

bool RuntimeCallRecorder::Recorded(const std::string& call) const
{
    return std::find(gCalls.begin(), gCalls.end(), call) != gCalls.end();
}
