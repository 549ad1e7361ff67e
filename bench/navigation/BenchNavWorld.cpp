/*
 * Builds the navigation mesh and query points that the benchmarks share. A random grid of open and
 * blocked cells is cut into tiles, packed into one blob and loaded into a Detour mesh, over which
 * a query object is created.
 */
#include "bench/navigation/BenchNavWorld.h"

#include "tools/navmesh/NavMeshTileBuilder.h"

#include <random>

namespace navbench
{
World::World()
{
    // The fixed seed gives every run of a program the same holes and points.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    navmesh::GridSpec grid;
    grid.columns = kGridSize;
    grid.rows = kGridSize;
    grid.cellFlags.resize(std::size_t(kGridSize) * kGridSize);
    for (unsigned int& flags : grid.cellFlags)
        flags = unit(random) < 0.15f ? 0u : 1u;

    dtNavMeshParams params{};
    params.tileWidth = kTileCells;
    params.tileHeight = kTileCells;
    params.maxTiles = 4;
    params.maxPolys = kMaxPolysPerTile;
    std::vector<navmesh::TileRecord> records;
    const auto tiles = navmesh::gridTiles(grid, kTileCells, kTileCells, true);
    // A tile holds 4096 polygons, so the low 12 bits are left for the polygon and the tile index
    // starts at bit 12. Tile 3 gets 16384 + 12288 = 28672.
    for (std::size_t i = 0; i < tiles.size(); ++i)
        records.push_back({(1u << 14) | (static_cast<unsigned int>(i) << 12), navmesh::buildTile(tiles[i], params)});
    blob = navmesh::buildTileSet(params, records);
    mesh = dtAllocNavMesh();
    mesh->loadTileSet(blob.data(), static_cast<int>(blob.size()));
    query = dtAllocNavMeshQuery();
    query->init(mesh, 4096);

    std::uniform_real_distribution<float> coord(0.0f, static_cast<float>(kGridSize));
    for (int i = 0; i < kPairCount * 2; ++i)
        points.push_back({coord(random), 0.0f, coord(random)});
}

World::~World()
{
    // The query refers to the mesh, so it is freed first.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

World& world()
{
    static World w;
    return w;
}
}
