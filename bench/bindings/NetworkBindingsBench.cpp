/*
 * Measures writing integers to a network stream and formatting a view ID, from C# and natively.
 * For the stream, LentStream puts a native packer behind a managed BitStream object, and
 * RunSerializeLoop drives both the real loop and the empty one through it. These benchmarks invoke
 * Mono directly, since RunManagedCountLoop can neither reset a stream between iterations nor take
 * a struct argument.
 */
#include <cstdint>

#include <benchmark/benchmark.h>

#include "External/netkit/BitStream.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/StatePacker.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kCallsPerLoop = 1000;

// The baseline: an internal call of the same shape that does nothing.
void EmptySerialize(MonoObject*, std::int32_t*)
{
}

MonoClass* Loops()
{
    static MonoClass* loops = [] {
        MonoManager& manager = StartedMonoManager();
        RegisterInternalCall<&EmptySerialize>("NetworkLoops::EmptySerialize");
        return manager.FindClassInAssemblies("NetworkLoops", "");
    }();
    return loops;
}

// A writing packer lent to a managed stream, as during a serialization
// callback; the bytes are dropped before each loop on both sides.
struct LentStream
{
    netkit::BitStream bytes;
    // Refers to bytes, which must therefore stay declared above it: members are constructed in
    // order and destroyed in reverse.
    StatePacker packer {bytes, false};
    MonoObject* managed = nullptr;
    std::uint32_t handle = 0;

    LentStream()
    {
        MonoClass* klass = GetMonoManager()->GetEngineClass("BitStream");
        managed = mono_object_new(mono_domain_get(), klass);
        // Pinned, because the object's address is kept in native memory and reused for each
        // invocation.
        handle = mono_gchandle_new(managed, 1);
        // Mono copies a non-reference field from the address it is given, so the pointer needs a
        // variable of its own to be read from.
        StatePacker* lent = &packer;
        mono_field_set_value(managed, mono_class_get_field_from_name(klass, "packer"), &lent);
    }
    ~LentStream() { mono_gchandle_free(handle); }
};

void RunSerializeLoop(benchmark::State& state, const char* name)
{
    // Starts Mono before LentStream's constructor asks the manager for the BitStream class.
    Loops();
    LentStream stream;
    int count = kCallsPerLoop;
    // The object goes in as itself and the int by address, as Mono expects for reference and value
    // types.
    void* arguments[] = {stream.managed, &count};
    MonoMethod* method = mono_class_get_method_from_name(Loops(), name, 2);
    for (auto _ : state)
    {
        // Without this the stream would grow by 1000 integers per iteration. It is inside the
        // timed region here and in the native loop, so the cost falls on both.
        stream.bytes.Reset();
        benchmark::DoNotOptimize(mono_runtime_invoke(method, nullptr, arguments, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}

void BM_ManagedSerializeInt(benchmark::State& state)
{
    RunSerializeLoop(state, "SerializeInt");
}
void BM_SerializeIntEmpty(benchmark::State& state)
{
    RunSerializeLoop(state, "SerializeIntEmpty");
}
void BM_NativeSerializeInt(benchmark::State& state)
{
    netkit::BitStream bytes;
    StatePacker packer(bytes, false);
    for (auto _ : state)
    {
        bytes.Reset();
        for (int i = 0; i < kCallsPerLoop; ++i)
        {
            // A copy, so the loop counter itself is not handed to Serialize.
            std::int32_t value = i;
            packer.Serialize(value);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}

void BM_ManagedViewIDToString(benchmark::State& state)
{
    NetworkViewID id = NetworkViewID::Scene(5, 2);
    int count = kCallsPerLoop;
    // The view ID is a value type, so its address is passed, and the variable must live through
    // the whole loop.
    void* arguments[] = {&id, &count};
    MonoMethod* method = mono_class_get_method_from_name(Loops(), "ViewIDText", 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(mono_runtime_invoke(method, nullptr, arguments, nullptr));
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
void BM_NativeViewIDToString(benchmark::State& state)
{
    const NetworkViewID id = NetworkViewID::Scene(5, 2);
    for (auto _ : state)
    {
        std::size_t length = 0;
        // One stack buffer is overwritten on each pass, so this loop makes no string object for
        // the text.
        char text[NetworkViewID::kTextCapacity];
        for (int i = 0; i < kCallsPerLoop; ++i)
        {
            // Summing the returned lengths, together with the buffer barrier below, keeps the
            // formatting from being optimized away.
            length += id.Format(text);
            benchmark::DoNotOptimize(text);
        }
        benchmark::DoNotOptimize(length);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
} // namespace

BENCHMARK(BM_ManagedSerializeInt);
BENCHMARK(BM_SerializeIntEmpty);
BENCHMARK(BM_NativeSerializeInt);
BENCHMARK(BM_ManagedViewIDToString);
BENCHMARK(BM_NativeViewIDToString);

// The real and the empty serialize loops share one native partner; the view ID text has no empty
// baseline.
const bool kSerializeRatioRegistered = RegisterBenchRatio("BM_ManagedSerializeInt", "BM_NativeSerializeInt");
const bool kSerializeEmptyRatioRegistered = RegisterBenchRatio("BM_SerializeIntEmpty", "BM_NativeSerializeInt");
const bool kViewIDTextRatioRegistered = RegisterBenchRatio("BM_ManagedViewIDToString", "BM_NativeViewIDToString");
