/*
 * Times Detour's path search and nearest-polygon lookup, each beside a straightforward baseline
 * over the same mesh. PlainAStar copies the mesh's links into flat arrays once and then searches
 * those, while the nearest-polygon baseline visits every polygon. The benchmarks step through the
 * shared world's points in order and wrap around at the end. Both path benchmarks snap their
 * points through snap(), inside the timed loop, so that cost is common to the two.
 */
#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/Detour/DetourNavMesh.h"
#include "External/Recast/Detour/DetourNavMeshQuery.h"
#include "bench/navigation/BenchNavWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <queue>
#include <random>
#include <vector>

namespace
{
using navbench::kMaxPolysPerTile;
using navbench::kPairCount;
using navbench::World;
using navbench::world;

// Limits polygons and straight-path corners alike, and sizes the stack buffers that receive them.
constexpr int kMaxPath = 256;
const float kExtents[3] = {1.0f, 1.0f, 1.0f};

// The baseline search: textbook A* over the same polygons and links, nodes at
// portal midpoints, a Euclidean heuristic and a lazily pruned priority queue.
class PlainAStar
{
public:
    explicit PlainAStar(const dtNavMesh& mesh) : m_mesh(mesh)
    {
        // One slot for each possible polygon: 4 tiles of 4096 make 16384. Blocked cells leave some
        // slots unused, which costs memory but keeps the index a simple sum.
        const int count = mesh.getMaxTiles() * kMaxPolysPerTile;
        m_neighbours.resize(std::size_t(count));
        m_cost.resize(std::size_t(count));
        m_parent.resize(std::size_t(count));
        m_pos.resize(std::size_t(count));
        for (int t = 0; t < mesh.getMaxTiles(); ++t)
        {
            const dtMeshTile* tile = mesh.getTile(t);
            if (!tile->header)
                continue;
            for (int p = 0; p < tile->header->polyCount; ++p)
            {
                const dtPoly& poly = tile->polys[p];
                // A polygon's links form a list threaded through the tile's link array, ended by
                // DT_NULL_LINK.
                for (unsigned int l = poly.firstLink; l != DT_NULL_LINK; l = tile->links[l].next)
                {
                    const dtLink& link = tile->links[l];
                    const float* a = &tile->verts[poly.verts[link.edge] * 3];
                    // The modulo closes the outline: in a quad, edge 3 runs from vertex 3 back to
                    // vertex 0.
                    const float* b = &tile->verts[poly.verts[(link.edge + 1) % poly.vertCount] * 3];
                    Edge e{index(link.ref), {}};
                    dtVlerp(e.mid.data(), a, b, 0.5f);
                    // This slot formula has to agree with index(), which computes the targets
                    // stored in the edges.
                    m_neighbours[std::size_t(t * kMaxPolysPerTile + p)].push_back(e);
                }
            }
        }
    }

    // Maps a polygon reference to its array slot, tile by tile: polygon 5 of tile 2 becomes 2 *
    // 4096 + 5 = 8197.
    int index(dtPolyRef ref) const
    {
        return static_cast<int>(m_mesh.decodePolyIdTile(ref) * kMaxPolysPerTile + m_mesh.decodePolyIdPoly(ref));
    }

    // Writes the slots from goal back to start and returns their number, or 0 if the goal cannot
    // be reached. Both slots must be valid. The arrays are members, so one object cannot run two
    // searches at once.
    int findPath(int start, int goal, const float* startPos, const float* endPos, int* path, int maxPath)
    {
        // Resetting the costs is enough: parents and positions are read only for slots whose cost
        // has been set in this search.
        std::fill(m_cost.begin(), m_cost.end(), std::numeric_limits<float>::max());
        using Entry = std::pair<float, int>;
        // std::greater turns the queue into a min-heap, so the smallest estimated total comes out
        // first.
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        m_cost[std::size_t(start)] = 0.0f;
        m_parent[std::size_t(start)] = -1;
        m_pos[std::size_t(start)] = {startPos[0], startPos[1], startPos[2]};
        open.push({dtVdist(startPos, endPos), start});
        while (!open.empty())
        {
            const auto [f, current] = open.top();
            open.pop();
            const float g = m_cost[std::size_t(current)];
            // The queue cannot lower an entry's key, so an improved node is pushed again and its
            // old entry is recognized here. A node queued at 10 + 4 and later improved to 8 + 4 is
            // skipped when the 14 turns up, as its current total is 12. The small margin absorbs
            // rounding.
            if (f > g + dtVdist(m_pos[std::size_t(current)].data(), endPos) + 1e-4f)
                continue; // a stale entry
            // The test is made when the goal is taken out, not when it is first reached, because a
            // cheaper way to it may still be in the queue.
            if (current == goal)
                break;
            for (const Edge& e : m_neighbours[std::size_t(current)])
            {
                const float cost = g + dtVdist(m_pos[std::size_t(current)].data(), e.mid.data());
                // Only a strict improvement goes on, which also keeps the start, at cost zero,
                // from ever being given a parent.
                if (cost >= m_cost[std::size_t(e.target)])
                    continue;
                m_cost[std::size_t(e.target)] = cost;
                m_parent[std::size_t(e.target)] = current;
                m_pos[std::size_t(e.target)] = e.mid;
                open.push({cost + dtVdist(e.mid.data(), endPos), e.target});
            }
        }
        int n = 0;
        // Follows the parents until the start's -1. An unreached goal still has the maximum cost,
        // so nothing is written. If the path is longer than maxPath, the part nearest the start is
        // cut off.
        for (int p = goal; p >= 0 && n < maxPath && m_cost[std::size_t(goal)] < std::numeric_limits<float>::max();
             p = m_parent[std::size_t(p)])
            path[n++] = p;
        return n;
    }

private:
    struct Edge
    {
        // The neighbour's slot as given by index(), not a polygon reference.
        int target;
        std::array<float, 3> mid;
    };
    // Held by reference, so the mesh must outlive the search.
    const dtNavMesh& m_mesh;
    std::vector<std::vector<Edge>> m_neighbours;
    std::vector<float> m_cost;
    std::vector<int> m_parent;
    std::vector<std::array<float, 3>> m_pos;
};

// Pair 3 uses points 6 and 7. False means that one end has no polygon within the extents; both
// path benchmarks then skip the search for that pair, so they search the same ones.
bool snap(World& w, std::size_t pair, dtPolyRef& startRef, float* start, dtPolyRef& endRef, float* end)
{
    w.query->findNearestPoly(w.points[pair * 2].data(), kExtents, &w.filter, &startRef, start);
    w.query->findNearestPoly(w.points[pair * 2 + 1].data(), kExtents, &w.filter, &endRef, end);
    return startRef && endRef;
}

void BM_PathQuery(benchmark::State& state)
{
    World& w = world();
    std::size_t pair = 0;
    for (auto _ : state)
    {
        dtPolyRef startRef = 0, endRef = 0;
        float start[3], end[3];
        if (snap(w, pair, startRef, start, endRef, end))
        {
            w.query->initSlicedFindPath(startRef, endRef, start, end, &w.filter);
            // The budget bounds how many search steps this call may take, so the query normally
            // completes without being sliced over several calls.
            w.query->updateSlicedFindPath(65535, nullptr);
            dtPolyRef path[kMaxPath];
            int pathCount = 0;
            w.query->finalizeSlicedFindPath(path, &pathCount, kMaxPath);
            float corners[kMaxPath * 3];
            int cornerCount = 0;
            // Turns the polygon path into corner points. The flags and polygon references are not
            // wanted, hence the two nulls.
            w.query->findStraightPath(start, end, path, pathCount, corners, nullptr, nullptr, &cornerCount,
                                      kMaxPath);
            benchmark::DoNotOptimize(cornerCount);
        }
        pair = (pair + 1) % kPairCount;
    }
}
BENCHMARK(BM_PathQuery);

void BM_PathQuery_PlainAStarBaseline(benchmark::State& state)
{
    World& w = world();
    // The graph is built before timing starts, so the baseline pays only for searching. It finds
    // the polygon path but computes no corners.
    PlainAStar search(*w.mesh);
    std::size_t pair = 0;
    for (auto _ : state)
    {
        dtPolyRef startRef = 0, endRef = 0;
        float start[3], end[3];
        if (snap(w, pair, startRef, start, endRef, end))
        {
            int path[kMaxPath];
            benchmark::DoNotOptimize(
                search.findPath(search.index(startRef), search.index(endRef), start, end, path, kMaxPath));
        }
        pair = (pair + 1) % kPairCount;
    }
}
BENCHMARK(BM_PathQuery_PlainAStarBaseline);

void BM_FindNearestPoly(benchmark::State& state)
{
    World& w = world();
    std::size_t i = 0;
    for (auto _ : state)
    {
        dtPolyRef ref = 0;
        float pt[3];
        w.query->findNearestPoly(w.points[i].data(), kExtents, &w.filter, &ref, pt);
        benchmark::DoNotOptimize(ref);
        i = (i + 1) % w.points.size();
    }
}
BENCHMARK(BM_FindNearestPoly);

// The baseline: the closest point of every polygon of every tile.
void BM_FindNearestPoly_ScanBaseline(benchmark::State& state)
{
    // Unlike the query, the scan has no search extents, so it also yields a polygon for points
    // where the query finds none.
    World& w = world();
    std::size_t i = 0;
    for (auto _ : state)
    {
        const float* p = w.points[i].data();
        dtPolyRef best = 0;
        float bestDistance = std::numeric_limits<float>::max();
        for (int t = 0; t < w.mesh->getMaxTiles(); ++t)
        {
            const dtMeshTile* tile = w.mesh->getTile(t);
            if (!tile->header)
                continue;
            // The base reference has its polygon bits clear, so OR-ing in k gives the reference of
            // polygon k.
            const dtPolyRef base = w.mesh->getPolyRefBase(tile);
            for (int k = 0; k < tile->header->polyCount; ++k)
            {
                float closest[3];
                w.query->closestPointOnPoly(base | static_cast<dtPolyRef>(k), p, closest);
                // Squared distances order the same way as distances and save a square root for
                // each polygon.
                const float d = dtVdistSqr(p, closest);
                if (d < bestDistance)
                {
                    bestDistance = d;
                    best = base | static_cast<dtPolyRef>(k);
                }
            }
        }
        benchmark::DoNotOptimize(best);
        i = (i + 1) % w.points.size();
    }
}
BENCHMARK(BM_FindNearestPoly_ScanBaseline);
}
