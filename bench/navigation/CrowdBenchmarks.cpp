/*
 * Times two parts of crowd simulation against simpler baselines: neighbour search in a proximity
 * grid against a scan of all agents, and a full crowd update against the bare path following an
 * agent needs. Fixed random seeds give both sides of a pair the same input. The crowd pair takes
 * its starts and goals from trips(), which draws on the shared navigation world. Path searches are
 * done before timing, so the timed frames measure steady walking.
 */
#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/DetourCrowd/DetourCrowd.h"
#include "External/Recast/DetourCrowd/DetourProximityGrid.h"
#include "bench/navigation/BenchNavWorld.h"
#include "bench/support/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
constexpr int kGridAgents = 1000;
constexpr float kGridRange = 2.0f;
// The scan stops at this many hits, and the grid query is given the same limit.
constexpr int kMaxIds = 64;
constexpr float kAgentRadius = 0.5f;

constexpr int kCrowdAgents = 100;
constexpr float kFrame = 1.0f / 30.0f;
constexpr float kAgentSpeed = 3.5f;
// At 30 frames a second this is ten seconds of walking, in which an agent at full speed covers at
// most 35 units.
constexpr int kFrames = 300;
constexpr int kMaxPathPolys = 256;
const float kSnapExtents[3] = {1.0f, 1.0f, 1.0f};

// 1,000 agents spread over a 40 x 40 area.
std::vector<std::array<float, 3>> gridAgents()
{
    // The fixed seed makes both grid benchmarks see identical positions.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> coord(0.0f, 40.0f);
    std::vector<std::array<float, 3>> agents(kGridAgents);
    for (auto& p : agents)
        p = {coord(random), 0.0f, coord(random)};
    return agents;
}

// What the crowd does every frame: refill the grid, then one query per agent.
void BM_ProximityGridQuery(benchmark::State& state)
{
    const auto agents = gridAgents();
    dtProximityGrid grid;
    grid.init(kGridAgents * 4, kAgentRadius * 1.1f);
    unsigned short ids[kMaxIds];
    for (auto _ : state)
    {
        // Without this, each iteration would add its boxes to those of the one before.
        grid.clear();
        for (int i = 0; i < kGridAgents; ++i)
        {
            const auto& p = agents[std::size_t(i)];
            // Agents go in as boxes of side 1 on the x and z axes; height plays no part in the
            // grid.
            grid.addItem(static_cast<unsigned short>(i), p[0] - kAgentRadius, p[2] - kAgentRadius,
                         p[0] + kAgentRadius, p[2] + kAgentRadius);
        }
        int found = 0;
        for (const auto& p : agents)
            found += grid.queryItems(p[0], p[2], kGridRange, ids, kMaxIds);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_ProximityGridQuery);

// The baseline: every query scans all agents for those within range.
void BM_ProximityGridQuery_ScanBaseline(benchmark::State& state)
{
    const auto agents = gridAgents();
    unsigned short ids[kMaxIds];
    for (auto _ : state)
    {
        int found = 0;
        for (const auto& p : agents)
        {
            int n = 0;
            // Testing n first keeps the write to ids inside the array. The agent itself is at
            // distance zero, so it counts among its own results.
            for (int j = 0; j < kGridAgents && n < kMaxIds; ++j)
            {
                const auto& q = agents[std::size_t(j)];
                // The radius is added to the range so that an agent counts once its edge is within
                // reach. With 2.0 + 0.5 the limit is 6.25 squared: a distance of 2.4 passes and
                // 2.6 does not.
                if (dtSqr(q[0] - p[0]) + dtSqr(q[2] - p[2]) <= dtSqr(kGridRange + kAgentRadius))
                    ids[n++] = static_cast<unsigned short>(j);
            }
            found += n;
        }
        benchmark::DoNotOptimize(found);
        // Gives the id list a use, so that the compiler cannot reduce the scan to mere counting.
        benchmark::DoNotOptimize(ids[0]);
    }
}
BENCHMARK(BM_ProximityGridQuery_ScanBaseline);

// A reference of zero means that no polygon was found; trips() lets no such trip through.
struct Trip
{
    dtPolyRef startRef = 0;
    float start[3] = {};
    dtPolyRef endRef = 0;
    float end[3] = {};
};

// Start and goal of every benchmark agent, snapped to the mesh.
std::vector<Trip> trips()
{
    navbench::World& w = navbench::world();
    std::vector<Trip> result;
    // Points are taken in pairs, start then goal. The loop ends at 100 trips or when the points
    // run out, so the result can be shorter than kCrowdAgents.
    for (std::size_t i = 0; result.size() < kCrowdAgents && i + 1 < w.points.size(); i += 2)
    {
        Trip trip;
        w.query->findNearestPoly(w.points[i].data(), kSnapExtents, &w.filter, &trip.startRef, trip.start);
        w.query->findNearestPoly(w.points[i + 1].data(), kSnapExtents, &w.filter, &trip.endRef, trip.end);
        // A point with no polygon within the snap extents leaves its reference zero, and the whole
        // pair is skipped.
        if (trip.startRef && trip.endRef)
            result.push_back(trip);
    }
    return result;
}

void BM_CrowdUpdate(benchmark::State& state)
{
    navbench::World& w = navbench::world();
    dtCrowd crowd;
    crowd.init(kCrowdAgents, kAgentRadius, w.mesh, 100);
    // Slot 0 serves as the template; the changed copy goes into slot 4, which agents select
    // through obstacleAvoidanceType below. The two numbers must stay equal.
    dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(0);
    params.adaptiveDivs = 7;
    params.adaptiveRings = 3;
    params.adaptiveDepth = 3;
    crowd.setObstacleAvoidanceParams(4, &params);
    dtCrowdAgentParams agent{};
    agent.radius = kAgentRadius;
    agent.height = 2.0f;
    agent.maxAcceleration = 8.0f;
    agent.maxSpeed = kAgentSpeed;
    agent.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                        DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    agent.obstacleAvoidanceType = 4;
    agent.walkableMask = 1;
    // trips() returns at most kCrowdAgents entries, the capacity given to init, so there is a slot
    // for every agent and the index from addAgent can be passed straight on.
    for (const Trip& trip : trips())
        crowd.requestMoveTarget(crowd.addAgent(trip.start, agent), trip.endRef, trip.end);
    // Let every path search finish so the timed frames are all walking.
    for (int frame = 0; frame < 2000; ++frame)
    {
        // True while at least one agent still waits for its path. The loop leaves before updating
        // once none does, and its frame cap ends it even if a request stays pending.
        bool pending = false;
        for (int i = 0; i < crowd.getAgentCount(); ++i)
            pending = pending || crowd.getAgent(i)->movePending;
        if (!pending)
            break;
        crowd.update(kFrame, nullptr, nullptr);
    }
    for (auto _ : state)
        crowd.update(kFrame, nullptr, nullptr);
}
// The count is fixed because each update moves the agents on. Left to choose its own count, the
// library could run long enough to time agents that have already arrived.
BENCHMARK(BM_CrowdUpdate)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// The baseline: per agent and frame one four-corner straight path over its
// path and one surface move along it, the least an agent needs to walk.
void BM_CrowdUpdate_SurfaceBaseline(benchmark::State& state)
{
    navbench::World& w = navbench::world();
    struct Walker
    {
        std::vector<dtPolyRef> path;
        // Index of the polygon the walker stands on; the path from here on is what remains. After
        // a move it advances to the last match for the final visited polygon. With path A, B, C
        // and a move ending in B it goes from 0 to 1; if there is no match, it stays.
        std::size_t first = 0;
        float pos[3];
        float end[3];
    };
    std::vector<Walker> walkers;
    for (const Trip& trip : trips())
    {
        Walker walker;
        walker.path.resize(kMaxPathPolys);
        int npath = 0;
        w.query->initSlicedFindPath(trip.startRef, trip.endRef, trip.start, trip.end, &w.filter);
        // The large budget is meant to let the search finish in this one call.
        w.query->updateSlicedFindPath(1 << 20, nullptr);
        w.query->finalizeSlicedFindPath(walker.path.data(), &npath, kMaxPathPolys);
        walker.path.resize(std::size_t(npath));
        dtVcopy(walker.pos, trip.start);
        dtVcopy(walker.end, trip.end);
        // The timed loop reads path[0], so a walker without a path must not get in.
        if (npath > 0)
            walkers.push_back(walker);
    }
    float corners[4 * 3];
    unsigned char flags[4];
    dtPolyRef cornerRefs[4];
    dtPolyRef visited[16];
    for (auto _ : state)
    {
        for (Walker& walker : walkers)
        {
            const dtPolyRef* path = walker.path.data() + walker.first;
            // At least one, because first is only ever set to an index inside the path.
            const int npath = static_cast<int>(walker.path.size() - walker.first);
            int ncorners = 0;
            w.query->findStraightPath(walker.pos, walker.end, path, npath, corners, flags, cornerRefs, &ncorners, 4);
            // The first corner is the walker's own position and the second is the next point to
            // head for. With fewer than two there is nowhere to go.
            if (ncorners < 2)
                continue;
            float dir[3];
            dtVsub(dir, &corners[3], walker.pos);
            const float len = dtVlen(dir);
            // Guards the division by len below when the walker is already at the corner.
            if (len < 1e-4f)
                continue;
            float goal[3];
            // Dividing by len turns the offset into a step of fixed length, 3.5 / 30 or about
            // 0.117 units. For a corner 2 units away the factor is about 0.058.
            dtVmad(goal, walker.pos, dir, kAgentSpeed * kFrame / len);
            int nvisited = 0;
            float moved[3];
            // The straight step may cross a hole or a border; the move is held to the surface, and
            // the position actually reached becomes the new one.
            w.query->moveAlongSurface(path[0], walker.pos, goal, &w.filter, moved, visited, &nvisited, 16);
            dtVcopy(walker.pos, moved);
            // Drop the polygons left behind.
            for (std::size_t k = walker.first; nvisited > 0 && k < walker.path.size(); ++k)
                if (walker.path[k] == visited[nvisited - 1])
                    walker.first = k;
        }
    }
}
BENCHMARK(BM_CrowdUpdate_SurfaceBaseline)->Iterations(kFrames)->Unit(benchmark::kMicrosecond);

// The && runs the second registration only if the first returned true.
const bool kRatiosRegistered = RegisterBenchRatio("BM_ProximityGridQuery", "BM_ProximityGridQuery_ScanBaseline") &&
                               RegisterBenchRatio("BM_CrowdUpdate", "BM_CrowdUpdate_SurfaceBaseline");
}
