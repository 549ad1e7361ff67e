#pragma once

#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/Detour/DetourNavMesh.h"

// How many polygons a nearest-polygon search considers.
inline constexpr int DT_MAX_NEAREST_CANDIDATES = 128;

// Copies a polygon's vertices into a flat array.
inline void dtPolyVerts(const dtMeshTile* tile, const dtPoly* poly, float* verts)
{
    for (int i = 0; i < poly->vertCount; ++i)
        dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
}

// The point of a polygon nearest to p in the horizontal plane, read from the
// tile in place. When the crossing rule puts p inside, closest is p and the
// result is true; otherwise closest is the point of the nearest edge (the
// first of equal distances; edge j runs from vertex j to j + 1) at its clamped
// parameter, y included, and the result is false.
inline bool dtClosestPtPolyEdges2D(const dtMeshTile* tile, const dtPoly* poly, const float* p, float* closest)
{
    constexpr int kLanes = 8; // two batches of four edges
    static_assert(DT_VERTS_PER_POLYGON <= kLanes);
    const int nv = poly->vertCount;
    dtVcopy(closest, p);
    if (nv == 0)
        return false;
    // Vertex j's x and z at entry j; the entries after the last vertex repeat
    // vertex 0, so edge j runs from entry j to entry j + 1 and a batch's spare
    // lanes hold empty edges, which cross nothing.
    float xs[kLanes + 1], zs[kLanes + 1];
    for (int j = 0; j < nv; ++j)
    {
        const float* v = &tile->verts[poly->verts[j] * 3];
        xs[j] = v[0];
        zs[j] = v[2];
    }
    const int batchEnd = (nv + 3) & ~3;
    for (int j = nv; j <= batchEnd; ++j)
    {
        xs[j] = xs[0];
        zs[j] = zs[0];
    }
    unsigned int crossings = 0;
    for (int j = 0; j < nv; j += 4)
        crossings |= dtRightCrossings2D4(p[0], p[2], xs + j, zs + j, xs + j + 1, zs + j + 1) << j;
    // An odd number of crossings puts p inside.
    crossings ^= crossings >> 4;
    crossings ^= crossings >> 2;
    crossings ^= crossings >> 1;
    if (crossings & 1)
        return true;

    float dist[kLanes], param[kLanes];
    for (int j = 0; j < nv; j += 4)
        dtDistancePtSegSqr2D4(p[0], p[2], xs + j, zs + j, xs + j + 1, zs + j + 1, dist + j, param + j);
    int nearest = 0;
    for (int j = 1; j < nv; ++j)
        if (dist[j] < dist[nearest])
            nearest = j;
    dtVlerp(closest, &tile->verts[poly->verts[nearest] * 3],
            &tile->verts[poly->verts[nearest + 1 < nv ? nearest + 1 : 0] * 3], param[nearest]);
    return false;
}

// The ground polygons of one tile whose bounds meet a box, through the tile's
// bounding-volume tree when it has one. `accept` decides which are recorded;
// recording stops at maxPolys.
template <class Accept>
int dtCollectTilePolygons(const dtMeshTile* tile, dtPolyRef base, const float* qmin, const float* qmax,
                          const Accept& accept, dtPolyRef* polys, int maxPolys)
{
    const dtMeshHeader* h = tile->header;
    int n = 0;
    if (tile->bvTree)
    {
        // Hostile quantisation factors must not make the conversion undefined.
        const auto quantise = [](float v) -> unsigned short {
            if (!(v > 0.0f))
                return 0;
            return v >= 65535.0f ? 0xFFFF : static_cast<unsigned short>(v);
        };
        unsigned short bmin[3], bmax[3];
        for (int k = 0; k < 3; ++k)
        {
            const float lo = dtClamp(qmin[k], h->bmin[k], h->bmax[k]) - h->bmin[k];
            const float hi = dtClamp(qmax[k], h->bmin[k], h->bmax[k]) - h->bmin[k];
            bmin[k] = static_cast<unsigned short>(quantise(h->bvQuantFactor * lo) & 0xFFFE);
            bmax[k] = static_cast<unsigned short>(quantise(h->bvQuantFactor * hi) | 1);
        }
        const dtBVNode* node = tile->bvTree;
        const dtBVNode* end = tile->bvTree + h->bvNodeCount;
        while (node < end)
        {
            const bool overlap = dtOverlapQuantBounds(bmin, bmax, node->bmin, node->bmax);
            const bool isLeaf = node->i >= 0;
            if (isLeaf && overlap && n < maxPolys)
            {
                const dtPolyRef ref = base | static_cast<dtPolyRef>(node->i);
                if (accept(ref, &tile->polys[node->i]))
                    polys[n++] = ref;
            }
            if (overlap || isLeaf)
                ++node;
            else
                node += -node->i;
        }
        return n;
    }
    for (int i = 0; i < h->polyCount && n < maxPolys; ++i)
    {
        const dtPoly* p = &tile->polys[i];
        if (p->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
            continue;
        float bmin[3], bmax[3];
        dtVcopy(bmin, &tile->verts[p->verts[0] * 3]);
        dtVcopy(bmax, bmin);
        for (int j = 1; j < p->vertCount; ++j)
        {
            dtVmin(bmin, &tile->verts[p->verts[j] * 3]);
            dtVmax(bmax, &tile->verts[p->verts[j] * 3]);
        }
        const dtPolyRef ref = base | static_cast<dtPolyRef>(i);
        if (dtOverlapBounds(qmin, qmax, bmin, bmax) && accept(ref, p))
            polys[n++] = ref;
    }
    return n;
}
