#pragma once

#include "External/Recast/Detour/DetourNavMesh.h"
#include "tools/navmesh/NavMeshTileBuilder.h"

#include <memory>

// Owns a mesh made by the test builder and frees it with the library.
struct NavMeshDeleter
{
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

navmesh::PolygonSpec quad(unsigned short a, unsigned short b, unsigned short c, unsigned short d);

dtNavMeshParams navParams(float tileWidth, float tileHeight, int maxTiles, int maxPolys);

// Loads a blob built from the given tiles (each at its own slot, in order).
NavMeshPtr loadMesh(const dtNavMeshParams& params, const std::vector<navmesh::TileSpec>& tiles);

// Three quads at y = 0: A = [0,1]x[0,1], B = [1,2]x[0,1], C = [1,2]x[1,3]
// (x by z), in one tile 5 x 5 from (-1, -1), so every outer edge is solid.
navmesh::TileSpec lMeshTile();
dtNavMeshParams lMeshParams();

// The same three quads cut into 2 x 2 tiles 1 wide and 1.5 deep: A in (0, 0),
// B and the low part of C in (1, 0), the high part of C in (1, 1).
std::vector<navmesh::TileSpec> lMeshTiles();
inline dtNavMeshParams lMeshTiledParams() { return navParams(1.0f, 1.5f, 4, 16); }

// The reference of polygon ip in the tile at slot it.
dtPolyRef polyRef(const dtNavMesh& mesh, int it, unsigned int ip);

#include "External/Recast/Detour/DetourNavMeshQuery.h"

// A query object on its own mesh, ready for searches.
struct QueryDeleter
{
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};
using QueryPtr = std::unique_ptr<dtNavMeshQuery, QueryDeleter>;

struct NavWorld
{
    NavMeshPtr mesh;
    QueryPtr query;
    dtQueryFilter filter;

    NavWorld(const dtNavMeshParams& params, const std::vector<navmesh::TileSpec>& tiles, int maxNodes = 256);
    dtPolyRef ref(int tile, unsigned int poly) const { return polyRef(*mesh, tile, poly); }
    // The nearest polygon within half extents (0.1, 1, 0.1).
    dtPolyRef polyAt(float x, float z) const;
};

// The L tile with an off-mesh connection from (0.5, 0, 0.5) in A to
// (1.5, 0, 2.5) in C, radius 0.3, usable both ways (polygon 3).
navmesh::TileSpec lMeshWithOffMesh();
