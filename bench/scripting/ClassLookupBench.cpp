#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Utilities/File.h"
#include "bench/support/BenchRatios.h"

namespace
{
std::string BenchBundlePath()
{
    return QUORVA_MONO_TEST_BUNDLE;
}

// Mono and the engine started once, with the stand-in engine assembly loaded.
MonoManager& StartedManager()
{
    static MonoManager* manager = [] {
        const std::string managed = BenchBundlePath() + "/Data/Managed";
        SetHostFolderQueries(BenchBundlePath, nullptr);
        RegisterScriptModules();
        InitializeScriptingRuntime({managed}, managed);
        InitializeEngineNoGraphics();
        InitializeEngineGraphics();
        auto* made = static_cast<MonoManager*>(CreateObjectOfClass<MonoManager>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(made);
        made->SetAssemblyNames({"MirunEngine.dll"});
        made->FinishLoad(kDidLoadFromDisk);
        return made;
    }();
    return *manager;
}

// Every registered engine class, the ones without a managed twin included.
std::vector<int> RegisteredClassIDs()
{
    std::vector<int> classIDs;
    FindAllDerivedClasses(Object::kClassID, classIDs, false);
    return classIDs;
}

void BM_ClassForClassID(benchmark::State& state)
{
    StartedManager();
    const std::vector<int> classIDs = RegisteredClassIDs();
    for (auto _ : state)
    {
        for (int classID : classIDs)
            benchmark::DoNotOptimize(ClassForClassID(classID));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(classIDs.size()));
}

void BM_MonoClassFromName(benchmark::State& state)
{
    MonoImage* engine = StartedManager().GetEngineImage();
    std::vector<std::string> names;
    for (int classID : RegisteredClassIDs())
        names.push_back(ClassIDToString(classID));
    for (auto _ : state)
    {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(mono_class_from_name(engine, "MirunEngine", name.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(names.size()));
}
} // namespace

BENCHMARK(BM_ClassForClassID);
BENCHMARK(BM_MonoClassFromName);

const bool kRatioRegistered = RegisterBenchRatio("BM_ClassForClassID", "BM_MonoClassFromName");
