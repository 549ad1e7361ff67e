#include <benchmark/benchmark.h>

#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kCallsPerLoop = 100000;

// The packer's side costs nothing, so only the way there is measured.
void SerializeNothing(MonoObject*, Vector3f*, float)
{
}

struct SerializeLoopSetup
{
    MonoClass* loops;
    MonoObject* stream;
};

// Both routes end in the same empty function, registered before either is
// first called; the stream has no packer, which the empty function never reads.
const SerializeLoopSetup& Setup()
{
    static const SerializeLoopSetup setup = [] {
        MonoManager& manager = StartedMonoManager();
        RegisterInternalCall("MirunEngine.BitStream::INTERNAL_CALL_Serializev",
                             reinterpret_cast<const void*>(&SerializeNothing));
        RegisterInternalCall("SerializeLoops::SerializeVector", reinterpret_cast<const void*>(&SerializeNothing));
        MonoObject* stream = mono_object_new(mono_domain_get(), manager.GetEngineClass("BitStream"));
        mono_gchandle_new(stream, true);
        return SerializeLoopSetup {manager.FindClassInAssemblies("SerializeLoops", ""), stream};
    }();
    return setup;
}

void BM_SerializeVectorOverload(benchmark::State& state)
{
    RunManagedCountLoop(state, Setup().loops, "ThroughOverload", kCallsPerLoop, {Setup().stream});
}
void BM_SerializeVectorDirect(benchmark::State& state)
{
    RunManagedCountLoop(state, Setup().loops, "Direct", kCallsPerLoop, {Setup().stream});
}
} // namespace

BENCHMARK(BM_SerializeVectorOverload);
BENCHMARK(BM_SerializeVectorDirect);

const bool kSerializeRatioRegistered = RegisterBenchRatio("BM_SerializeVectorOverload", "BM_SerializeVectorDirect");
