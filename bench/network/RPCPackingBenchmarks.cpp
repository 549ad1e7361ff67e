// One RPC of (int, float, Vector3, Quaternion, 32-byte string) packed
// against its script's declaration and read back as an arriving call reads
// it (the managed call itself left out), against the same values written
// and read with the bit stream's bare typed calls, in one run. Both sides
// move the same bits.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "External/netkit/BitStream.h"
#include "External/netkit/StringCompressor.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Network/RPCArgumentArena.h"
#include "Runtime/Network/RPCArguments.h"
#include "Runtime/Network/RPCMethodCache.h"
#include "bench/scripting/BenchBehaviours.h"
#include "bench/support/BenchRatios.h"

namespace {

const std::string kLabel(32, 'q');
constexpr float kPosition[3] = {1.0f, 2.0f, 3.0f};
constexpr float kRotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Builds the managed argument array, five object references in the order the call declares them.
// The values equal those the baseline writes by hand (7, 2.5, kPosition, kRotation, kLabel), so a
// change here has to be made there too. The array has no GC handle yet; the caller takes one.
MonoArray* MovedArguments()
{
    MonoDomain* domain = mono_domain_get();
    MonoClass* engineVector = GetCommonScriptingClass(kCommonVector3);
    MonoClass* engineQuaternion = GetCommonScriptingClass(kCommonQuaternion);
    int id = 7;
    float speed = 2.5f;
    MonoArray* arguments = mono_array_new(domain, mono_get_object_class(), 5);
    mono_array_setref(arguments, 0, mono_value_box(domain, mono_get_int32_class(), &id));
    mono_array_setref(arguments, 1, mono_value_box(domain, mono_get_single_class(), &speed));
    // mono_value_box takes a non-const pointer but copies the value out of it, so the cast leads
    // to no write into the constant. It reads as many bytes as the class's value holds: three
    // floats here, four for the quaternion.
    mono_array_setref(arguments, 2, mono_value_box(domain, engineVector, const_cast<float*>(kPosition)));
    mono_array_setref(arguments, 3, mono_value_box(domain, engineQuaternion, const_cast<float*>(kRotation)));
    mono_array_setref(arguments, 4, mono_string_new(domain, kLabel.c_str()));
    return arguments;
}

void BM_RPCPackAndRead(benchmark::State& state)
{
    MonoBehaviour* behaviour = AddBehaviour(ScriptFor("RPCReceiver"));
    GameObject& gameObject = *behaviour->GetGameObject();
    MonoArray* arguments = MovedArguments();
    // The 1 makes the handle pinned: the loop keeps using the raw pointer, so the array must be
    // neither collected nor moved until the handle is freed.
    const std::uint32_t handle = mono_gchandle_new(reinterpret_cast<MonoObject*>(arguments), 1);
    netkit::BitStream stream;
    std::vector<void*> read;
    for (auto _ : state) {
        stream.Reset();
        if (!PackRPCArguments(gameObject, "Moved", stream, arguments, 0))
            state.SkipWithError("packing failed");
        RPCArgumentArena arena;
        // Drops the entries of the last pass, whose arena is already destroyed, and keeps the
        // vector's capacity for this one.
        read.clear();
        // Found again as an arriving call finds it.
        const RPCMethod& method = FindRPCMethod(*behaviour, "Moved");
        if (!ReadRPCArguments(method, stream, RPCMessageInfo{}, arena, read))
            state.SkipWithError("reading failed");
        benchmark::DoNotOptimize(read.data());
    }
    mono_gchandle_free(handle);
}

void BM_BareStreamRPCValues(benchmark::State& state)
{
    netkit::BitStream stream;
    char label[netkit::StringCompressor::kDefaultLimit];
    for (auto _ : state) {
        stream.Reset();
        stream.Write(std::int32_t(7));
        stream.Write(2.5f);
        for (const float value : kPosition)
            stream.Write(value);
        for (const float value : kRotation)
            stream.Write(value);
        netkit::StringCompressor::EncodeString(kLabel, netkit::StringCompressor::kDefaultLimit, stream);
        std::int32_t id = 0;
        // Speed, position and rotation in the order written: 1 + 3 + 4 = 8 floats. The reads have
        // to mirror the writes, since a bare read takes the next bits whatever they were written
        // as.
        float values[8];
        stream.Read(id);
        for (float& value : values)
            stream.Read(value);
        netkit::StringCompressor::DecodeString(label, netkit::StringCompressor::kDefaultLimit, stream);
        benchmark::DoNotOptimize(id);
        benchmark::DoNotOptimize(values);
        benchmark::DoNotOptimize(label);
    }
}

BENCHMARK(BM_RPCPackAndRead);
BENCHMARK(BM_BareStreamRPCValues);

// Evaluated for its side effect during static initialisation. The strings have to match the
// function names BENCHMARK registers, measured side first and baseline second.
const bool kRatios = RegisterBenchRatio("BM_RPCPackAndRead", "BM_BareStreamRPCValues");

}  // namespace
