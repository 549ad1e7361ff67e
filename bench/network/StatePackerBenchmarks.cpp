// 1,000 transform states through the state packer as a network view packs
// a transform (local position, rotation and scale: a Vector3, a Quaternion
// and a Vector3, 10 floats): in delta mode with nothing changed since the
// previous state, in plain mode, and as bare typed writes of the same floats
// on the stream, in one run.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "External/netkit/BitStream.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Network/StatePacker.h"
#include "bench/support/BenchRatios.h"

namespace {

constexpr int kStates = 1000;
constexpr int kFloats = 10;
constexpr std::size_t kStateBytes = kFloats * 4;
constexpr float kPositionDelta = 0.00001f;
constexpr float kRotationDelta = 0.0001f;

struct TransformState {
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
};

// Makes the same states on each call, so the three benchmarks work on equal input. The values vary
// with s: base is -7 for s = 0, giving the position (-7, -6, -5), and 492.5 for s = 999. The
// rotation is four plain floats here, not a unit quaternion.
std::vector<TransformState> States()
{
    std::vector<TransformState> states(kStates);
    for (int s = 0; s < kStates; ++s) {
        const float base = float(s) * 0.5f - 7.0f;
        states[s] = {Vector3f(base, base + 1, base + 2), Quaternionf(0.1f, 0.2f, 0.3f, base), Vector3f(1, 1, base)};
    }
    return states;
}

// Serializes in the order StateBytes lays the floats out: position at byte 0, rotation at 12,
// scale at 28. The two orders have to stay the same, or a delta would compare a value with another
// one's previous bytes.
void Pack(StatePacker& packer, TransformState& state)
{
    packer.Serialize(state.position, kPositionDelta);
    packer.Serialize(state.rotation, kRotationDelta);
    packer.Serialize(state.scale, kPositionDelta);
}

// The state-buffer layout of a transform: its 10 floats in native order.
std::vector<std::uint8_t> StateBytes(const TransformState& state)
{
    // Gathered member by member, so the buffer does not depend on padding or member order inside
    // TransformState.
    const float floats[kFloats] = {state.position.x, state.position.y, state.position.z, state.rotation.x,
                                   state.rotation.y, state.rotation.z, state.rotation.w, state.scale.x,
                                   state.scale.y,    state.scale.z};
    std::vector<std::uint8_t> bytes(kStateBytes);
    std::memcpy(bytes.data(), floats, kStateBytes);
    return bytes;
}

// Previous and current states come from the same values, so no float differs by more than its
// delta and the run times the comparing path.
void BM_PackerDeltaUnchanged(benchmark::State& state)
{
    std::vector<TransformState> states = States();
    // Each view's previous state is its values as last sent.
    std::vector<std::vector<std::uint8_t>> previous(kStates);
    for (int s = 0; s < kStates; ++s)
        previous[s] = StateBytes(states[s]);
    std::vector<std::vector<std::uint8_t>> next(kStates);
    netkit::BitStream stream;
    for (auto _ : state) {
        stream.Reset();
        for (int s = 0; s < kStates; ++s) {
            // Cleared rather than rebuilt: the buffer keeps its capacity from pass to pass, so
            // repeated allocation stays out of the timing.
            next[s].clear();
            // A packer is bound to one view's previous and next buffers, so it is made anew for
            // each state, while all 1,000 states share one stream.
            StatePacker packer(stream, &next[s], previous[s].data(), int(kStateBytes), false);
            Pack(packer, states[s]);
            benchmark::DoNotOptimize(packer.HasChanged());
        }
        benchmark::DoNotOptimize(stream.GetData());
    }
    // Items are floats, not states: 1,000 * 10 = 10,000 per iteration. The three benchmarks count
    // alike, so their item rates compare directly.
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kStates * kFloats);
}

void BM_PackerPlain(benchmark::State& state)
{
    // Not const, unlike the baseline's copy, because Pack takes the state by non-const reference.
    std::vector<TransformState> states = States();
    netkit::BitStream stream;
    for (auto _ : state) {
        stream.Reset();
        for (int s = 0; s < kStates; ++s) {
            StatePacker packer(stream, false);
            Pack(packer, states[s]);
        }
        benchmark::DoNotOptimize(stream.GetData());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kStates * kFloats);
}

void BM_BareStreamWrites(benchmark::State& state)
{
    const std::vector<TransformState> states = States();
    netkit::BitStream stream;
    for (auto _ : state) {
        stream.Reset();
        for (const TransformState& s : states) {
            stream.Write(s.position.x);
            stream.Write(s.position.y);
            stream.Write(s.position.z);
            stream.Write(s.rotation.x);
            stream.Write(s.rotation.y);
            stream.Write(s.rotation.z);
            stream.Write(s.rotation.w);
            stream.Write(s.scale.x);
            stream.Write(s.scale.y);
            stream.Write(s.scale.z);
        }
        benchmark::DoNotOptimize(stream.GetData());
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kStates * kFloats);
}

BENCHMARK(BM_PackerDeltaUnchanged);
BENCHMARK(BM_PackerPlain);
BENCHMARK(BM_BareStreamWrites);

// Plain mode is the baseline of the first pair and the measured side of the second. With &&, the
// second pair is registered only if the first call returns true.
const bool kRatios = RegisterBenchRatio("BM_PackerDeltaUnchanged", "BM_PackerPlain") &&
                     RegisterBenchRatio("BM_PackerPlain", "BM_BareStreamWrites");

}  // namespace
