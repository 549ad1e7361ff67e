/*
 * Times WeldVertices against an equivalent weld built on std::unordered_map, on a quad grid whose
 * neighbouring quads repeat their shared corners. Both functions have the same signature: they
 * compact the positions, redirect the indices and fill a remap table from old to new positions.
 * Because they change their input, the benchmark template keeps one untouched grid and copies it
 * before each run.
 */
#include "Runtime/Geometry/WeldVertices.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "bench/support/BenchRatios.h"
#include "bench/support/PlatformHeapAllocator.h"

namespace
{
// 128 * 128 quads with four positions each use the whole 16-bit index range, 0 to 65,535; a larger
// grid would wrap the indices.
constexpr int kGridSide = 128;

// A grid of quads with four positions each, so every inner corner appears four
// times: 65,536 positions welding down to 129 × 129.
struct QuadGrid
{
    dynamic_array<Vector3f> positions;
    dynamic_array<std::uint16_t> indices;
};

QuadGrid MakeQuadGrid()
{
    QuadGrid grid;
    for (int row = 0; row < kGridSide; ++row)
    {
        for (int column = 0; column < kGridSide; ++column)
        {
            const auto first = static_cast<std::uint16_t>(grid.positions.size());
            const float x = static_cast<float>(column);
            const float z = static_cast<float>(row);
            grid.positions.push_back(Vector3f(x, 0, z));
            grid.positions.push_back(Vector3f(x + 1, 0, z));
            grid.positions.push_back(Vector3f(x + 1, 0, z + 1));
            grid.positions.push_back(Vector3f(x, 0, z + 1));
            // Two triangles per quad, sharing the diagonal from corner 0 to corner 2.
            for (int corner : {0, 1, 2, 2, 3, 0})
                grid.indices.push_back(static_cast<std::uint16_t>(first + corner));
        }
    }
    return grid;
}

using PositionKey = std::array<std::uint32_t, 3>;

struct PositionKeyHash
{
    std::size_t operator()(const PositionKey& key) const
    {
        std::size_t hash = key[0];
        hash = hash * 31 + key[1];
        return hash * 31 + key[2];
    }
};

PositionKey KeyOf(const Vector3f& p)
{
    PositionKey key;
    // Copies the raw bits, so equality is exact: 0.0 and -0.0 give different keys although they
    // compare equal as floats.
    std::memcpy(key.data(), &p, sizeof(key));
    return key;
}

// The same weld through a standard map keyed by the three float bit patterns.
int WeldThroughMap(dynamic_array<Vector3f>& positions, dynamic_array<std::uint16_t>& indices,
                   dynamic_array<std::uint16_t>& remap)
{
    using Map = std::unordered_map<PositionKey, std::uint16_t, PositionKeyHash, std::equal_to<PositionKey>,
                                   PlatformHeapAllocator<std::pair<const PositionKey, std::uint16_t>>>;
    Map firstSeen;
    // Room for the case where no two positions match, so the map does not rehash while it fills.
    firstSeen.reserve(positions.size());
    remap.SetSize(positions.size());
    std::uint16_t distinct = 0;
    for (std::size_t j = 0; j < positions.size(); ++j)
    {
        // Taken by value because the loop writes into the same array. distinct never exceeds j, so
        // no position is overwritten before it has been read.
        const Vector3f p = positions[j];
        // emplace leaves an existing entry alone, so entry->second is the new index of the first
        // position with these bits. In the grid, quad 1 starts with old position 4 at (1, 0, 0),
        // which equals position 1, so remap[4] = 1 and distinct stays 4.
        auto [entry, added] = firstSeen.emplace(KeyOf(p), distinct);
        if (added)
            positions[distinct++] = p;
        remap[j] = entry->second;
    }
    // Nothing was merged, which includes empty input: positions and indices are already right, and
    // 0 reports that.
    if (distinct == positions.size())
        return 0;
    positions.SetSize(distinct);
    for (std::uint16_t& index : indices)
        index = remap[index];
    return 1;
}

template <int (*Weld)(dynamic_array<Vector3f>&, dynamic_array<std::uint16_t>&, dynamic_array<std::uint16_t>&)>
void BM_WeldQuadGrid(benchmark::State& state)
{
    const QuadGrid grid = MakeQuadGrid();
    dynamic_array<Vector3f> positions;
    dynamic_array<std::uint16_t> indices;
    dynamic_array<std::uint16_t> remap;
    for (auto _ : state)
    {
        // The previous run shrank the positions and rewrote the indices, so both are restored from
        // the grid, with the copying kept out of the timing.
        state.PauseTiming();
        positions = grid.positions;
        indices = grid.indices;
        state.ResumeTiming();
        benchmark::DoNotOptimize(Weld(positions, indices, remap));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(grid.positions.size()));
}
} // namespace

BENCHMARK_TEMPLATE(BM_WeldQuadGrid, WeldVertices)->Name("WeldQuadGrid/WeldVertices");
BENCHMARK_TEMPLATE(BM_WeldQuadGrid, WeldThroughMap)->Name("WeldQuadGrid/UnorderedMap");

namespace
{
const bool kWeldRatioRegistered = RegisterBenchRatio("WeldQuadGrid/WeldVertices", "WeldQuadGrid/UnorderedMap");
} // namespace
