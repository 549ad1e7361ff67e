// Cooking writes a mesh into the memory stream word by word and mesh
// creation reads it back the same way; the baseline does the same with a
// byte vector on the platform heap.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Dynamics/MemoryStream.h"
#include "bench/support/BenchRatios.h"
#include "bench/support/PlatformHeapAllocator.h"

namespace
{
std::int64_t WordCount(const benchmark::State& state)
{
    // The benchmark argument is a size in bytes, so 40 * 1024 gives 10,240 words and 1024 * 1024
    // gives 262,144.
    return state.range(0) / static_cast<std::int64_t>(sizeof(std::uint32_t));
}

void BM_MemoryStreamStoreAndRead(benchmark::State& state)
{
    const std::int64_t words = WordCount(state);
    for (auto _ : state)
    {
        // Built inside the timed loop, so every iteration starts with a new stream and pays for
        // its construction and destruction too.
        MemoryStream stream(nullptr, 0);
        for (std::int64_t word = 0; word < words; ++word)
            stream.storeDword(static_cast<std::uint32_t>(word));
        // Unsigned, so the total may wrap: 0 + 1 + ... + 262,143 does not fit in 32 bits.
        std::uint32_t sum = 0;
        for (std::int64_t word = 0; word < words; ++word)
            sum += stream.readDword();
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_ByteVectorAppendAndRead(benchmark::State& state)
{
    const std::int64_t words = WordCount(state);
    for (auto _ : state)
    {
        // Nothing is reserved, so the reallocations made while the vector grows are part of the
        // measured time.
        std::vector<std::uint8_t, PlatformHeapAllocator<std::uint8_t>> bytes;
        for (std::int64_t word = 0; word < words; ++word)
        {
            const auto value = static_cast<std::uint32_t>(word);
            const auto* first = reinterpret_cast<const std::uint8_t*>(&value);
            bytes.insert(bytes.end(), first, first + sizeof(value));
        }
        std::uint32_t sum = 0;
        // The bound tests the end of the word, not its start, so no read passes the last byte and
        // an empty vector is not read at all.
        for (std::size_t offset = 0; offset + sizeof(std::uint32_t) <= bytes.size(); offset += sizeof(std::uint32_t))
        {
            std::uint32_t value = 0;
            // memcpy reads the word without needing the bytes to be aligned or aliased as a
            // std::uint32_t.
            std::memcpy(&value, bytes.data() + offset, sizeof(value));
            sum += value;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

const bool kPaired = RegisterBenchRatio("BM_MemoryStreamStoreAndRead", "BM_ByteVectorAppendAndRead");
} // namespace

BENCHMARK(BM_MemoryStreamStoreAndRead)->Arg(40 * 1024)->Arg(1024 * 1024);
BENCHMARK(BM_ByteVectorAppendAndRead)->Arg(40 * 1024)->Arg(1024 * 1024);
