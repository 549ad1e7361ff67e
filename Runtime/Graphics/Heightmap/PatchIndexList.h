#pragma once

#include <cstdint>

// Edge bits of a terrain patch's index list. A set bit meshes that edge at
// full resolution; a clear bit stitches it to a neighbour drawn one level
// coarser, using only the edge's even vertices.
enum PatchEdgeMask
{
    kPatchEdgeLeft = 1,   // x = 0
    kPatchEdgeRight = 2,  // x = 16
    kPatchEdgeTop = 4,    // y = 16
    kPatchEdgeBottom = 8, // y = 0
    kPatchEdgeAll = 15
};

// One triangle strip of 16-bit indices over a patch's 17 x 17 vertices,
// vertex (x, y) being number 17x + y.
struct PatchIndexList
{
    const std::uint16_t* indices = nullptr;
    int count = 0;
};

// The strip for an edge mask (0..15). Each of the 16 is built on first use
// and shared by every terrain until the program ends. Main thread only.
PatchIndexList GetPatchIndexList(int edgeMask);
