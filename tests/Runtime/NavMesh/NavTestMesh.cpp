/*
 * Builds the small L-shaped mesh that tests query, using the same parameters for the tile and for
 * the set around it.
 */
#include "tests/Runtime/NavMesh/NavTestMesh.h"

navmesh::PolygonSpec Quad(unsigned short a, unsigned short b, unsigned short c, unsigned short d)
{
    navmesh::PolygonSpec polygon;
    polygon.verts = {a, b, c, d};
    return polygon;
}

dtNavMeshParams OneTileParams()
{
    dtNavMeshParams params{};
    params.orig[0] = -1.0f;
    params.orig[2] = -1.0f;
    params.tileWidth = 5.0f;
    params.tileHeight = 5.0f;
    params.maxTiles = 1;
    // 16 slots take 4 bits of a reference and a single tile takes none, so kOnlyTileRef depends on
    // both limits.
    params.maxPolys = 16;
    return params;
}

navmesh::Bytes LMeshBlob(bool withIsland, bool heightMesh)
{
    navmesh::TileSpec tile;
    tile.verts = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {2, 0, 1}, {2, 0, 0}, {1, 0, 3}, {2, 0, 3}};
    // Neighbours share vertex numbers: A and B meet at 2 and 3, B and C at 2 and 4.
    tile.polys = {Quad(0, 1, 2, 3), Quad(3, 2, 4, 5), Quad(2, 6, 7, 4)};
    if (withIsland)
    {
        tile.verts.insert(tile.verts.end(), {{3, 0, 0}, {3, 0, 1}, {4, 0, 1}, {4, 0, 0}});
        tile.polys.push_back(Quad(8, 9, 10, 11));
    }
    tile.heightMesh = heightMesh;
    const dtNavMeshParams params = OneTileParams();
    return navmesh::buildTileSet(params, {{kOnlyTileRef, navmesh::buildTile(tile, params)}});
}
