/*
 * Times light probe interpolation for 10,000 renderers inside a grid of tetrahedral cells. One
 * benchmark hands the lookup each renderer, one starts every search at cell 0, and the baseline
 * already knows the cell and only computes weights and blends. ProbeGrid makes the probes, cells
 * and neighbour links, Scene bakes them into a LightProbes object and places the renderers, and
 * all three benchmarks share that one Scene. The grid is kept after baking because the baseline
 * reads its cells and coefficients directly.
 */
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/BenchRatios.h"
#include "bench/support/SceneBenchSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/Matrix3x3.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/XorShiftRandom.h"

namespace
{
constexpr int kRendererCount = 10000;
// Probes on a grid of kCubes^3 cubes, each cut into six cells around its diagonal.
constexpr int kCubes = 10;
constexpr int kProbesPerAxis = kCubes + 1;
constexpr int kCoefficients = LightProbes::kCoefficientCount;

// x runs fastest, so a step in x, y or z adds 1, 11 or 121: (1, 2, 3) is (3 x 11 + 2) x 11 + 1 =
// 386. The loops that fill positions must keep this order.
int ProbeIndex(int x, int y, int z)
{
    return (z * kProbesPerAxis + y) * kProbesPerAxis + x;
}

// Stores the inverse of the three edges that lead from corner 3 to the others. Multiplying it by a
// point's offset from corner 3 gives the weights of corners 0 to 2: at corner 0 the offset is the
// first edge and the result is (1, 0, 0). The corners must not lie in one plane, or there is no
// inverse.
Tetrahedron MakeCell(const std::vector<Vector3f>& positions, const std::array<int, 4>& corners)
{
    Tetrahedron cell;
    std::copy(corners.begin(), corners.end(), cell.indices);
    const Vector3f origin = positions[static_cast<std::size_t>(corners[3])];
    Matrix3x3f edges;
    SetBasisMatrix3x3(edges, positions[static_cast<std::size_t>(corners[0])] - origin,
                      positions[static_cast<std::size_t>(corners[1])] - origin,
                      positions[static_cast<std::size_t>(corners[2])] - origin);
    InvertMatrix3x3(edges);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            cell.matrix.Get(r, c) = edges.Get(r, c);
    return cell;
}

// The grid's cells with their neighbours found through their shared faces.
struct ProbeGrid
{
    std::vector<Vector3f> positions;
    std::vector<LightProbes::LightmapData> coefficients;
    std::vector<Tetrahedron> cells;

    ProbeGrid()
    {
        XorShiftRandom random(7);
        for (int z = 0; z < kProbesPerAxis; ++z)
            for (int y = 0; y < kProbesPerAxis; ++y)
                for (int x = 0; x < kProbesPerAxis; ++x)
                {
                    positions.emplace_back(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
                    LightProbes::LightmapData data;
                    for (float& value : data.sh)
                        value = random.NextUnit();
                    coefficients.push_back(data);
                }
        // Each order of the three axes is one path along cube edges from the lowest corner to the
        // highest, and the four points on it form a cell. All cubes are cut along the same
        // diagonal direction, so the triangles on a face shared by two cubes coincide.
        static const int kAxisOrders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
        for (int z = 0; z < kCubes; ++z)
            for (int y = 0; y < kCubes; ++y)
                for (int x = 0; x < kCubes; ++x)
                    for (const auto& order : kAxisOrders)
                    {
                        int step[3] = {x, y, z};
                        std::array<int, 4> corners;
                        corners[0] = ProbeIndex(step[0], step[1], step[2]);
                        for (int k = 0; k < 3; ++k)
                        {
                            // In cube (0, 0, 0) the order {0, 2, 1} visits (0,0,0), (1,0,0),
                            // (1,0,1) and (1,1,1), which are probes 0, 1, 122 and 133.
                            ++step[order[k]];
                            corners[static_cast<std::size_t>(k + 1)] = ProbeIndex(step[0], step[1], step[2]);
                        }
                        cells.push_back(MakeCell(positions, corners));
                    }
        LinkNeighbours();
    }

    // Neighbour k of a cell lies across the face opposite corner k. The first cell to show a face
    // records itself in the map; the second finds that entry and links both ways. Faces on the
    // outside of the grid are met once and keep -1.
    void LinkNeighbours()
    {
        std::map<std::array<int, 3>, std::pair<int, int>> faces;
        for (int c = 0; c < static_cast<int>(cells.size()); ++c)
            for (int k = 0; k < 4; ++k)
            {
                Tetrahedron& cell = cells[static_cast<std::size_t>(c)];
                // Cleared when the slot is first visited. Links written later only go back to
                // slots already visited, so this never wipes one out.
                cell.neighbors[k] = -1;
                std::array<int, 3> face;
                int n = 0;
                for (int i = 0; i < 4; ++i)
                    if (i != k)
                        face[static_cast<std::size_t>(n++)] = cell.indices[i];
                // Two cells can list the same three corners in different orders; sorting gives
                // them the same key.
                std::sort(face.begin(), face.end());
                const auto found = faces.find(face);
                if (found == faces.end())
                {
                    faces.emplace(face, std::make_pair(c, k));
                    continue;
                }
                cell.neighbors[k] = found->second.first;
                cells[static_cast<std::size_t>(found->second.first)].neighbors[found->second.second] = c;
            }
    }
};

struct Scene
{
    ProbeGrid grid;
    LightProbes* probes = nullptr;
    std::vector<Renderer*> renderers;
    // Two places per renderer, a little apart; frames alternate between them.
    std::vector<Vector3f> places[2];

    Scene()
    {
        StartEngineWithScene();
        probes = static_cast<LightProbes*>(
            Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        probes->SetBakedData(grid.positions, grid.coefficients, grid.cells,
                             std::vector<Vector3f>(grid.positions.size()));
        XorShiftRandom random(11);
        // Places fall between 0.5 and 9.5 on each axis while the grid spans 0 to 10. The second
        // place shifts by at most 0.05, so it stays inside too.
        const float span = static_cast<float>(kCubes) - 1.0f;
        for (int i = 0; i < kRendererCount; ++i)
        {
            GameObject& object = CreateGameObject("lit", {"Transform", "BoxRenderer"});
            renderers.push_back(object.QueryComponent<Renderer>());
            const Vector3f place(0.5f + random.NextUnit() * span, 0.5f + random.NextUnit() * span,
                                 0.5f + random.NextUnit() * span);
            places[0].push_back(place);
            places[1].push_back(place + Vector3f(0.05f, 0.02f, -0.03f));
        }
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void BM_LightProbesCachedCell(benchmark::State& state)
{
    Scene& scene = GetScene();
    float out[kCoefficients];
    int frame = 0;
    for (auto _ : state)
    {
        // The low bit of the frame count picks the set of places, so each renderer moves slightly
        // between consecutive iterations.
        const std::vector<Vector3f>& places = scene.places[frame++ & 1];
        for (int i = 0; i < kRendererCount; ++i)
        {
            scene.probes->GetInterpolatedLightProbe(places[static_cast<std::size_t>(i)],
                                                    scene.renderers[static_cast<std::size_t>(i)], out);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_LightProbesCachedCell)->Unit(benchmark::kMicrosecond);

void BM_LightProbesFromCellZero(benchmark::State& state)
{
    Scene& scene = GetScene();
    float out[kCoefficients];
    int frame = 0;
    for (auto _ : state)
    {
        const std::vector<Vector3f>& places = scene.places[frame++ & 1];
        for (int i = 0; i < kRendererCount; ++i)
        {
            // Set anew for each renderer because the call writes the cell it found back into this
            // variable; carrying it over would start the next search there instead of at cell 0.
            int start = 0;
            scene.probes->GetInterpolatedLightProbe(places[static_cast<std::size_t>(i)], start, out);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_LightProbesFromCellZero)->Unit(benchmark::kMicrosecond);

// The same places with each one's cell known beforehand: only the weights in
// that cell and the blend of its four probes.
void BM_KnownCellBlend(benchmark::State& state)
{
    Scene& scene = GetScene();
    const ProbeGrid& grid = scene.grid;
    std::vector<int> known[2];
    for (int parity = 0; parity < 2; ++parity)
        for (int i = 0; i < kRendererCount; ++i)
        {
            // Passed by reference and read back as the cell found. This runs before the timed
            // loop, so the search is not part of the baseline's cost.
            int cell = -1;
            float unused[kCoefficients];
            scene.probes->GetInterpolatedLightProbe(scene.places[parity][static_cast<std::size_t>(i)], cell, unused);
            known[parity].push_back(cell);
        }
    float out[kCoefficients];
    int frame = 0;
    for (auto _ : state)
    {
        const int parity = frame++ & 1;
        for (int i = 0; i < kRendererCount; ++i)
        {
            const Tetrahedron& cell = grid.cells[static_cast<std::size_t>(known[parity][static_cast<std::size_t>(i)])];
            const Vector3f d = scene.places[parity][static_cast<std::size_t>(i)] -
                               grid.positions[static_cast<std::size_t>(cell.indices[3])];
            float w[4];
            for (int r = 0; r < 3; ++r)
                w[r] = cell.matrix.Get(r, 0) * d.x + cell.matrix.Get(r, 1) * d.y + cell.matrix.Get(r, 2) * d.z;
            // The four weights add up to 1. For corners (0,0,0), (1,0,0), (1,1,0), (1,1,1) and the
            // point (0.5, 0.3, 0.2) they are 0.5, 0.2, 0.1 and 0.2.
            w[3] = 1.0f - w[0] - w[1] - w[2];
            // The blend below adds into out, so the previous renderer's sums have to be cleared
            // first.
            std::fill_n(out, kCoefficients, 0.0f);
            for (int k = 0; k < 4; ++k)
            {
                const float* probe = grid.coefficients[static_cast<std::size_t>(cell.indices[k])].sh;
                for (int c = 0; c < kCoefficients; ++c)
                    out[c] += w[k] * probe[c];
            }
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_KnownCellBlend)->Unit(benchmark::kMicrosecond);

// Both lookups are measured against the same baseline. The && means the second pair is registered
// only if the first call returned true.
const bool kRatios = RegisterBenchRatio("BM_LightProbesCachedCell", "BM_KnownCellBlend") &&
                     RegisterBenchRatio("BM_LightProbesFromCellZero", "BM_KnownCellBlend");
} // namespace
