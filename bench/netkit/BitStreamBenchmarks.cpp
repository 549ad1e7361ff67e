// State records through the bit stream's typed writes and reads, against a
// plain loop of byte-swapped 32-bit stores (and loads) on a byte array and
// against memcpy of the same 40,000 bytes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "External/netkit/BitStream.h"
#include "bench/support/BenchRatios.h"

namespace {

constexpr int kRecords = 1000;
constexpr int kFloatsPerRecord = 10;
constexpr int kFloats = kRecords * kFloatsPerRecord;
constexpr std::size_t kBytes = kFloats * 4;

// Quarter steps from -100 up to 2399.75 (9999 * 0.25 - 100), each exactly representable as a
// float. Every benchmark here starts from this same sequence.
std::vector<float> StateRecords()
{
    std::vector<float> values(kFloats);
    for (int i = 0; i < kFloats; ++i)
        values[i] = float(i) * 0.25f - 100.0f;
    return values;
}

// The shared body of both write benchmarks. With offsetByOneBit a single bit goes in first, so
// each 32-bit float starts one bit into a byte and touches five bytes instead of four, and the
// stream cannot store whole bytes as they are.
void WriteRecords(benchmark::State& state, bool offsetByOneBit)
{
    const std::vector<float> values = StateRecords();
    netkit::BitStream stream;
    for (auto _ : state) {
        // Without the reset the stream would grow by another 40,000 bytes in every iteration.
        stream.Reset();
        if (offsetByOneBit)
            stream.Write1();
        for (float value : values)
            stream.Write(value);
        benchmark::DoNotOptimize(stream.GetData());
    }
    // Counts the float payload alone, so the aligned and offset runs report throughput on the same
    // basis; the extra bit is left out.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
}

void BM_BitStreamWriteRecords(benchmark::State& state) { WriteRecords(state, false); }
void BM_BitStreamWriteRecordsOffset(benchmark::State& state) { WriteRecords(state, true); }

void BM_PlainSwappedStores(benchmark::State& state)
{
    const std::vector<float> values = StateRecords();
    std::vector<std::uint8_t> bytes(kBytes);
    for (auto _ : state) {
        std::uint8_t* out = bytes.data();
        for (float value : values) {
            std::uint32_t bits;
            // Copying through memcpy gives the float's bit pattern without breaking the aliasing
            // rules, and it also allows an output position of any alignment. Compilers turn such
            // fixed four-byte copies into plain moves.
            std::memcpy(&bits, &value, 4);
            bits = __builtin_bswap32(bits);
            std::memcpy(out, &bits, 4);
            out += 4;
        }
        benchmark::DoNotOptimize(bytes.data());
        // Makes the compiler assume the buffer is read here; otherwise it could drop stores that
        // the next iteration overwrites.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
}

// The lower bound for both directions: one block copy, with no work per value and no byte swap.
void BM_Memcpy(benchmark::State& state)
{
    const std::vector<float> values = StateRecords();
    std::vector<std::uint8_t> bytes(kBytes);
    for (auto _ : state) {
        std::memcpy(bytes.data(), values.data(), kBytes);
        benchmark::DoNotOptimize(bytes.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
}

// The stream is filled once before timing, so only the reads are measured. The flag has to shape
// both the writing and the read offset below, or the floats would be read from the wrong bit.
void ReadRecords(benchmark::State& state, bool offsetByOneBit)
{
    netkit::BitStream stream;
    if (offsetByOneBit)
        stream.Write1();
    for (float value : StateRecords())
        stream.Write(value);
    std::vector<float> values(kFloats);
    for (auto _ : state) {
        // The offset counts in bits: 1 steps over the leading bit, 0 goes back to the start.
        // Without it the second iteration would begin where the first ended, after the last float.
        stream.SetReadOffset(offsetByOneBit ? 1 : 0);
        for (float& value : values)
            stream.Read(value);
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
}

void BM_BitStreamReadRecords(benchmark::State& state) { ReadRecords(state, false); }
void BM_BitStreamReadRecordsOffset(benchmark::State& state) { ReadRecords(state, true); }

void BM_PlainSwappedLoads(benchmark::State& state)
{
    std::vector<std::uint8_t> bytes(kBytes);
    const std::vector<float> source = StateRecords();
    // The bytes go in unswapped, so the loop produces reversed patterns: -100.0f, 0xC2C80000,
    // comes out as 0x0000C8C2. The results are never compared; the loop stands for the work of a
    // swapped load.
    std::memcpy(bytes.data(), source.data(), kBytes);
    std::vector<float> values(kFloats);
    for (auto _ : state) {
        const std::uint8_t* in = bytes.data();
        for (float& value : values) {
            std::uint32_t bits;
            std::memcpy(&bits, in, 4);
            bits = __builtin_bswap32(bits);
            std::memcpy(&value, &bits, 4);
            in += 4;
        }
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kBytes));
}

BENCHMARK(BM_BitStreamWriteRecords);
BENCHMARK(BM_BitStreamWriteRecordsOffset);
BENCHMARK(BM_PlainSwappedStores);
BENCHMARK(BM_Memcpy);
BENCHMARK(BM_BitStreamReadRecords);
BENCHMARK(BM_BitStreamReadRecordsOffset);
BENCHMARK(BM_PlainSwappedLoads);

// The aligned runs are set against both the swapped loop and memcpy, the offset runs against the
// swapped loop alone. A registration that returns false keeps the later ones from running.
const bool kRatios = RegisterBenchRatio("BM_BitStreamWriteRecords", "BM_PlainSwappedStores") &&
                     RegisterBenchRatio("BM_BitStreamWriteRecords", "BM_Memcpy") &&
                     RegisterBenchRatio("BM_BitStreamWriteRecordsOffset", "BM_PlainSwappedStores") &&
                     RegisterBenchRatio("BM_BitStreamReadRecords", "BM_PlainSwappedLoads") &&
                     RegisterBenchRatio("BM_BitStreamReadRecords", "BM_Memcpy") &&
                     RegisterBenchRatio("BM_BitStreamReadRecordsOffset", "BM_PlainSwappedLoads");

}  // namespace
