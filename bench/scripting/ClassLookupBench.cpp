/*
 * Times finding the managed class of every registered engine class, by class ID through
 * ClassForClassID and by name through mono_class_from_name. Both loops cover the same IDs from
 * RegisteredClassIDs, so their ratio compares equal work.
 */
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
// Every registered engine class, the ones without a managed twin included.
std::vector<int> RegisteredClassIDs()
{
    std::vector<int> classIDs;
    FindAllDerivedClasses(Object::kClassID, classIDs, false);
    return classIDs;
}

void BM_ClassForClassID(benchmark::State& state)
{
    StartedMonoManager();
    const std::vector<int> classIDs = RegisteredClassIDs();
    for (auto _ : state)
    {
        for (int classID : classIDs)
            benchmark::DoNotOptimize(ClassForClassID(classID));
    }
    // One iteration looks up the whole list, so items are iterations times classes: 10 iterations
    // over 200 classes would count 2000 lookups.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(classIDs.size()));
}

void BM_MonoClassFromName(benchmark::State& state)
{
    MonoImage* engine = StartedMonoManager().GetEngineImage();
    std::vector<std::string> names;
    // The names are copied into strings before timing starts, which keeps the ID-to-name
    // conversion out of the measured lookups.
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
