#pragma once

#include "External/Recast/Detour/DetourNavMesh.h"
#include "External/Recast/Detour/DetourNavMeshQuery.h"

#include <array>
#include <vector>

// The navigation benchmarks' shared mesh: built once, on first use.
namespace navbench
{
inline constexpr int kGridSize = 128;
inline constexpr int kTileCells = 64;
inline constexpr int kPairCount = 10000;
inline constexpr int kMaxPolysPerTile = kTileCells * kTileCells;

// A 128 x 128-quad mesh in 2 x 2 tiles with 15% holes, and the query points.
struct World
{
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    // The tile-set blob the mesh was loaded from.
    std::vector<unsigned char> blob;
    std::vector<std::array<float, 3>> points;

    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
};

World& world();
}
