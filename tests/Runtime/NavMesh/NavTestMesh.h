#pragma once

#include "tools/navmesh/NavMeshTileBuilder.h"

// A polygon of four tile vertices.
navmesh::PolygonSpec Quad(unsigned short a, unsigned short b, unsigned short c, unsigned short d);
// Quads A = [0,1]x[0,1], B = [1,2]x[0,1] and C = [1,2]x[1,3] at y = 0 in one
// tile; the island D = [3,4]x[0,1] joins none of them. heightMesh sets the
// tile header's height-mesh bit.
navmesh::Bytes LMeshBlob(bool withIsland = false, bool heightMesh = false);
// One tile of 16 polygon slots at (-1, 0, -1), 5 units square.
dtNavMeshParams OneTileParams();
// The reference of the only tile of a one-tile blob.
inline constexpr dtTileRef kOnlyTileRef = 1u << 4;
