#pragma once

#include "External/Recast/Detour/DetourNavMesh.h"

#include <array>
#include <cstdint>
#include <vector>

// Writes navigation tiles and tile-set blobs in the stored format, for tests,
// benchmarks and the fuzz corpus (the engine ships baked data; it has no baker).
namespace navmesh
{
using Bytes = std::vector<unsigned char>;

struct PolygonSpec
{
    std::vector<unsigned short> verts; // tile vertex indices, wound like the mesh's
    unsigned int flags = 1;
    unsigned char area = 0;
    // Neighbour codes; empty = found from shared edges and the tile's border.
    std::vector<unsigned short> neis;
    // Extra detail vertices and detail triangles (indices below the polygon's
    // vertex count name its vertices); no triangles = the polygon's own fan.
    std::vector<std::array<float, 3>> detailVerts;
    std::vector<std::array<unsigned short, 3>> detailTris;
};

struct OffMeshSpec
{
    std::array<float, 3> start{};
    std::array<float, 3> end{};
    float radius = 0.5f;
    bool bidirectional = false;
    unsigned char side = 0xFF;
    unsigned int userId = 0;
    unsigned short linkType = 0;
    bool activated = true;
    unsigned int flags = 1;
    unsigned char area = 0;
};

struct TileSpec
{
    int x = 0;
    int y = 0;
    int layer = 0;
    std::vector<std::array<float, 3>> verts;
    std::vector<PolygonSpec> polys;
    std::vector<OffMeshSpec> offMesh;
    bool bvTree = false;
    bool heightMesh = false;
    float walkableHeight = 2.0f;
    float walkableRadius = 0.5f;
    float walkableClimb = 0.5f;
    int linkCapacity = -1; // -1 = enough for every possible link
};

Bytes buildTile(const TileSpec& spec, const dtNavMeshParams& params);

struct TileRecord
{
    dtTileRef ref = 0;
    Bytes data;
};
Bytes buildTileSet(const dtNavMeshParams& params, const std::vector<TileRecord>& tiles);

// A grid of unit quads with corner heights; a cell whose flag word is 0 is a
// hole. Cells are given row by row (z), columns along x; every cell gets area 0.
struct GridSpec
{
    float origin[3] = {0, 0, 0};
    float cellSize = 1.0f;
    int columns = 1;
    int rows = 1;
    std::vector<unsigned int> cellFlags;             // columns x rows; empty = all 1
    std::vector<float> heights;                      // (columns + 1) x (rows + 1); empty = all origin y
    std::vector<unsigned char> cellAreas;            // columns x rows; empty = all 0
};
// Cuts the grid into tiles of tileColumns x tileRows cells (tile (x, y) holds
// the cells from (x tileColumns, y tileRows)) and returns the tiles that have
// a walkable cell. Quads are wound (x0, z0), (x0, z1), (x1, z1), (x1, z0).
std::vector<TileSpec> gridTiles(const GridSpec& grid, int tileColumns, int tileRows, bool bvTree);
}
