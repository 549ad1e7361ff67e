#pragma once

#include "External/Recast/Detour/DetourNavMesh.h"

#include <cstddef>

// Byte offsets of a tile's sections, in stored order.
struct dtTileLayout
{
    std::size_t verts;
    std::size_t polys;
    std::size_t links;
    std::size_t detailMeshes;
    std::size_t detailVerts;
    std::size_t detailTris;
    std::size_t bvTree;
    std::size_t offMeshCons;
    std::size_t end;
};

dtTileLayout dtComputeTileLayout(const dtMeshHeader& header);

// Tile data comes from asset files: before the mesh reads any of it in place,
// every count, index and skip is checked against the data. Returns success, a
// wrong magic or version, or failure with invalid parameter.
dtStatus dtValidateTileData(const unsigned char* data, int dataSize);
