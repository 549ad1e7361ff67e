/*
 * Builds the small meshes that the navigation tests run on. A tile description goes through the
 * tile builder into a blob, which loadMesh gives to the mesh's own loader, so tests use the same
 * loading path as stored data. NavWorld then ties the mesh to a query and a filter. The order of
 * vertices, polygons and tiles is part of the contract, since tests name polygons by slot and
 * index and expect edges in a fixed order.
 */
#include "NavTestMeshes.h"

#include "External/Recast/Detour/DetourCommon.h"

using navmesh::PolygonSpec;
using navmesh::TileSpec;

namespace
{
// Bits needed to number count items, rounded up to a power of two: 16 gives 4, 5 gives 3 and 1
// gives 0.
unsigned int referenceBits(int count) { return dtIlog2(dtNextPow2(static_cast<unsigned int>(count))); }
}

PolygonSpec quad(unsigned short a, unsigned short b, unsigned short c, unsigned short d)
{
    PolygonSpec poly;
    poly.verts = {a, b, c, d};
    return poly;
}

dtNavMeshParams navParams(float tileWidth, float tileHeight, int maxTiles, int maxPolys)
{
    dtNavMeshParams params{};
    params.tileWidth = tileWidth;
    params.tileHeight = tileHeight;
    params.maxTiles = maxTiles;
    params.maxPolys = maxPolys;
    return params;
}

NavMeshPtr loadMesh(const dtNavMeshParams& params, const std::vector<TileSpec>& tiles)
{
    const unsigned int polyBits = referenceBits(params.maxPolys);
    const unsigned int saltShift = referenceBits(params.maxTiles) + polyBits;
    std::vector<navmesh::TileRecord> records;
    for (std::size_t i = 0; i < tiles.size(); ++i)
        records.push_back({(1u << saltShift) | (static_cast<unsigned int>(i) << polyBits),
                           navmesh::buildTile(tiles[i], params)});
    const navmesh::Bytes blob = navmesh::buildTileSet(params, records);
    NavMeshPtr mesh(dtAllocNavMesh());
    // On failure the pointer frees the mesh and the caller gets null.
    if (dtStatusFailed(mesh->loadTileSet(blob.data(), static_cast<int>(blob.size()))))
        return nullptr;
    return mesh;
}

dtNavMeshParams lMeshParams()
{
    dtNavMeshParams params = navParams(5.0f, 5.0f, 1, 16);
    params.orig[0] = -1.0f;
    params.orig[2] = -1.0f;
    return params;
}

TileSpec lMeshTile()
{
    TileSpec tile;
    tile.verts = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {2, 0, 1}, {2, 0, 0}, {1, 0, 3}, {2, 0, 3}};
    // Neighbours share vertex indices, and that is what joins them: A and B use 2 and 3, B and C
    // use 2 and 4.
    tile.polys = {quad(0, 1, 2, 3), quad(3, 2, 4, 5), quad(2, 6, 7, 4)};
    return tile;
}

std::vector<TileSpec> lMeshTiles()
{
    TileSpec a;
    a.verts = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    a.polys = {quad(0, 1, 2, 3)};

    TileSpec low;
    low.x = 1;
    low.verts = {{1, 0, 0}, {1, 0, 1}, {2, 0, 1}, {2, 0, 0}, {1, 0, 1.5f}, {2, 0, 1.5f}};
    low.polys = {quad(0, 1, 2, 3), quad(1, 4, 5, 2)};

    TileSpec high;
    high.x = 1;
    high.y = 1;
    high.verts = {{1, 0, 1.5f}, {1, 0, 3}, {2, 0, 3}, {2, 0, 1.5f}};
    high.polys = {quad(0, 1, 2, 3)};
    // The position in this list becomes the slot, so B is polygon 0 and the low part of C polygon
    // 1 of slot 1.
    return {a, low, high};
}

dtPolyRef polyRef(const dtNavMesh& mesh, int it, unsigned int ip)
{
    // The base reference has polygon index 0 in its low bits, so the index can simply be merged
    // in.
    return mesh.getPolyRefBase(mesh.getTile(it)) | ip;
}

NavWorld::NavWorld(const dtNavMeshParams& params, const std::vector<TileSpec>& tiles, int maxNodes)
    : mesh(loadMesh(params, tiles)), query(dtAllocNavMeshQuery())
{
    // After a failed load the query stays without a mesh, and ref must not be called because it
    // dereferences the mesh.
    if (mesh)
        query->init(mesh.get(), maxNodes);
}

dtPolyRef NavWorld::polyAt(float x, float z) const
{
    const float center[3] = {x, 0.0f, z};
    const float extents[3] = {0.1f, 1.0f, 0.1f};
    // Stays 0 when nothing is in reach, which callers test for.
    dtPolyRef found = 0;
    query->findNearestPoly(center, extents, &filter, &found, nullptr);
    return found;
}

TileSpec lMeshWithOffMesh()
{
    TileSpec tile = lMeshTile();
    navmesh::OffMeshSpec con;
    con.start = {0.5f, 0.0f, 0.5f};
    con.end = {1.5f, 0.0f, 2.5f};
    con.radius = 0.3f;
    con.bidirectional = true;
    con.linkType = 7;
    tile.offMesh.push_back(con);
    return tile;
}
