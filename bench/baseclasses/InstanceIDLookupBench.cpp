#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/InstanceIDMap.h"
#include "bench/support/BenchRatios.h"
#include "bench/support/PlatformHeapAllocator.h"

namespace
{
// Instance IDs as a running player has them, all even: runtime objects
// counting down from -12 and file objects counting up from 2, each in steps
// of 2.
std::vector<int> MakeInstanceIDs(int count)
{
    std::vector<int> ids;
    ids.reserve(count);
    for (int i = 0; i < count; ++i)
        ids.push_back(i % 2 == 0 ? -12 - i : 1 + i);
    return ids;
}

Object* FakeObjectFor(int id)
{
    return reinterpret_cast<Object*>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(id)) * 16 + 16);
}

// Lookups in random order, so neither side wins by walking memory in sequence.
std::vector<int> ShuffledLookups(const std::vector<int>& ids)
{
    std::vector<int> lookups = ids;
    std::shuffle(lookups.begin(), lookups.end(), std::mt19937(7));
    return lookups;
}

void BM_InstanceIDMapLookup(benchmark::State& state)
{
    const std::vector<int> ids = MakeInstanceIDs(static_cast<int>(state.range(0)));
    InstanceIDMap map(131072);
    for (int id : ids)
        map.Insert(id, FakeObjectFor(id));
    // A map that lost its objects would time nothing but misses.
    for (int id : ids)
    {
        if (map.Find(id) != FakeObjectFor(id))
        {
            state.SkipWithError("the map does not find what was inserted");
            return;
        }
    }
    const std::vector<int> lookups = ShuffledLookups(ids);
    std::size_t next = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.Find(lookups[next]));
        next = next + 1 == lookups.size() ? 0 : next + 1;
    }
}

void BM_UnorderedMapLookup(benchmark::State& state)
{
    const std::vector<int> ids = MakeInstanceIDs(static_cast<int>(state.range(0)));
    std::unordered_map<int, Object*, std::hash<int>, std::equal_to<int>,
                       PlatformHeapAllocator<std::pair<const int, Object*>>>
        map;
    map.reserve(131072);
    for (int id : ids)
        map.emplace(id, FakeObjectFor(id));
    const std::vector<int> lookups = ShuffledLookups(ids);
    std::size_t next = 0;
    for (auto _ : state)
    {
        const auto found = map.find(lookups[next]);
        benchmark::DoNotOptimize(found != map.end() ? found->second : nullptr);
        next = next + 1 == lookups.size() ? 0 : next + 1;
    }
}
} // namespace

BENCHMARK(BM_InstanceIDMapLookup)->Arg(1000)->Arg(50000);
BENCHMARK(BM_UnorderedMapLookup)->Arg(1000)->Arg(50000);

const bool kRatioRegistered = RegisterBenchRatio("BM_InstanceIDMapLookup", "BM_UnorderedMapLookup");
