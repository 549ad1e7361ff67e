// 1,000 transform states of 10 floats through the state packer: in delta
// mode with nothing changed since the previous state, in plain mode, and as
// bare typed writes on the stream, in one run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "External/netkit/BitStream.h"
#include "Runtime/Network/StatePacker.h"
#include "bench/support/BenchRatios.h"

namespace {

constexpr int kStates = 1000;
constexpr int kFloats = 10;
constexpr float kMaxDelta = 0.001f;

std::vector<float> States()
{
    std::vector<float> values(kStates * kFloats);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = float(i) * 0.5f - 7.0f;
    return values;
}

void BM_PackerDeltaUnchanged(benchmark::State& state)
{
    std::vector<float> values = States();
    // Each view's previous state is its values as last sent.
    std::vector<std::vector<std::uint8_t>> previous(kStates, std::vector<std::uint8_t>(kFloats * 4));
    for (int s = 0; s < kStates; ++s)
        std::memcpy(previous[s].data(), values.data() + s * kFloats, kFloats * 4);
    std::vector<std::vector<std::uint8_t>> next(kStates);
    netkit::BitStream stream;
    for (auto _ : state) {
        stream.Reset();
        for (int s = 0; s < kStates; ++s) {
            next[s].clear();
            StatePacker packer(stream, &next[s], previous[s].data(), kFloats * 4, false);
            for (int f = 0; f < kFloats; ++f)
                packer.Serialize(values[s * kFloats + f], kMaxDelta);
            benchmark::DoNotOptimize(packer.HasChanged());
        }
        benchmark::DoNotOptimize(stream.GetData());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kStates * kFloats);
}

void BM_PackerPlain(benchmark::State& state)
{
    std::vector<float> values = States();
    netkit::BitStream stream;
    for (auto _ : state) {
        stream.Reset();
        for (int s = 0; s < kStates; ++s) {
            StatePacker packer(stream, false);
            for (int f = 0; f < kFloats; ++f)
                packer.Serialize(values[s * kFloats + f], kMaxDelta);
        }
        benchmark::DoNotOptimize(stream.GetData());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kStates * kFloats);
}

void BM_BareStreamWrites(benchmark::State& state)
{
    const std::vector<float> values = States();
    netkit::BitStream stream;
    for (auto _ : state) {
        stream.Reset();
        for (float value : values)
            stream.Write(value);
        benchmark::DoNotOptimize(stream.GetData());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kStates * kFloats);
}

BENCHMARK(BM_PackerDeltaUnchanged);
BENCHMARK(BM_PackerPlain);
BENCHMARK(BM_BareStreamWrites);

const bool kRatios = RegisterBenchRatio("BM_PackerDeltaUnchanged", "BM_PackerPlain") &&
                     RegisterBenchRatio("BM_PackerPlain", "BM_BareStreamWrites");

}  // namespace
