/*
 * Checks that a buffer holds a consistent navigation mesh tile, without modifying it.
 * dtComputeTileLayout turns the header's counts into byte offsets, and dtValidateTileData walks
 * the arrays found there, stopping at the first failure. The order matters: the counts are checked
 * before the layout is computed from them, and the layout's end is compared with the buffer size
 * before an array is read.
 */
#include "External/Recast/Detour/DetourTileData.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr dtStatus kInvalid = DT_FAILURE | DT_INVALID_PARAM;

bool countsAreSane(const dtMeshHeader& h)
{
    // Negative counts would become huge sizes when the layout casts them to std::size_t.
    return h.polyCount >= 0 && h.vertCount >= 0 && h.maxLinkCount >= 0 && h.detailMeshCount >= 0 &&
           h.detailVertCount >= 0 && h.detailTriCount >= 0 && h.bvNodeCount >= 0 && h.offMeshConCount >= 0 &&
           h.offMeshBase >= 0 && h.polyCount <= 0xFFFF && h.vertCount <= 0xFFFF;
}

bool allFinite(const float* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

bool neighbourIsValid(const dtMeshHeader& h, unsigned short nei)
{
    // With DT_EXT_LINK set, the low byte is a side from 0 to 7. Otherwise the value is a polygon
    // index plus one, 0 meaning none, so 10 is still valid in a tile of 10 polygons.
    if (nei & DT_EXT_LINK)
        return (nei & 0xFF) < 8;
    return nei <= h.polyCount;
}

bool polygonIsValid(const dtMeshHeader& h, const dtPoly& poly, int index)
{
    if (poly.vertCount > DT_VERTS_PER_POLYGON)
        return false;
    if (poly.getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        // Off-mesh polygons map to connections by position: with offMeshBase 20, polygon 23 uses
        // connection 3.
        const int con = index - h.offMeshBase;
        return con >= 0 && con < h.offMeshConCount && poly.vertCount >= 2 && poly.verts[0] < h.vertCount &&
               poly.verts[1] < h.vertCount;
    }
    if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount < 3 || index >= h.detailMeshCount)
        return false;
    for (int j = 0; j < poly.vertCount; ++j)
        if (poly.verts[j] >= h.vertCount || !neighbourIsValid(h, poly.neis[j]))
            return false;
    return true;
}

bool detailIsValid(const dtMeshHeader& h, const dtPoly& poly, const dtPolyDetail& pd, const unsigned short* tris)
{
    // Summed in 64 bits so that a large base cannot wrap round and pass.
    if (std::uint64_t(pd.vertBase) + pd.vertCount > std::uint64_t(h.detailVertCount) ||
        std::uint64_t(pd.triBase) + pd.triCount > std::uint64_t(h.detailTriCount))
        return false;
    // Triangle corners number the polygon's own vertices first, then the detail ones: 4 plus 2
    // allows 0 to 5.
    const unsigned int limit = poly.vertCount + pd.vertCount;
    for (unsigned int t = 0; t < pd.triCount; ++t)
    {
        const unsigned short* tri = &tris[(pd.triBase + t) * 4];
        if (tri[0] >= limit || tri[1] >= limit || tri[2] >= limit)
            return false;
    }
    return true;
}

bool bvTreeIsValid(const dtMeshHeader& h, const dtBVNode* nodes)
{
    for (int n = 0; n < h.bvNodeCount; ++n)
    {
        const int i = nodes[n].i;
        // A negative i is a count of nodes to skip: at node 2 of 10, -8 lands just past the end
        // and -9 is rejected. Widening before the negation keeps the smallest int from
        // overflowing.
        if (i >= h.polyCount || (i < 0 && -std::int64_t(i) > h.bvNodeCount - n))
            return false;
    }
    return true;
}

bool offMeshConnectionIsValid(const dtMeshHeader& h, const dtPoly* polys, const dtOffMeshConnection& con, int index)
{
    // The range test on con.poly must come before it indexes polys.
    return con.poly == h.offMeshBase + index && con.poly < h.polyCount &&
           polys[con.poly].getType() == DT_POLYTYPE_OFFMESH_CONNECTION &&
           (con.side == DT_LINK_INTERNAL || con.side < 8);
}
}

dtTileLayout dtComputeTileLayout(const dtMeshHeader& h)
{
    dtTileLayout layout{};
    layout.verts = sizeof(dtMeshHeader);
    // 12 bytes are three floats; the 8 per detail triangle below are four unsigned shorts.
    layout.polys = layout.verts + std::size_t(h.vertCount) * 12;
    layout.links = layout.polys + std::size_t(h.polyCount) * sizeof(dtPoly);
    layout.detailMeshes = layout.links + std::size_t(h.maxLinkCount) * sizeof(dtLink);
    layout.detailVerts = layout.detailMeshes + std::size_t(h.detailMeshCount) * sizeof(dtPolyDetail);
    layout.detailTris = layout.detailVerts + std::size_t(h.detailVertCount) * 12;
    layout.bvTree = layout.detailTris + std::size_t(h.detailTriCount) * 8;
    layout.offMeshCons = layout.bvTree + std::size_t(h.bvNodeCount) * sizeof(dtBVNode);
    layout.end = layout.offMeshCons + std::size_t(h.offMeshConCount) * sizeof(dtOffMeshConnection);
    return layout;
}

dtStatus dtValidateTileData(const unsigned char* data, int dataSize)
{
    // The cast to int makes a negative dataSize fail here instead of being compared as a huge
    // unsigned value.
    if (!data || dataSize < int(sizeof(dtMeshHeader)) || reinterpret_cast<std::uintptr_t>(data) % 4 != 0)
        return kInvalid;
    const auto& h = *reinterpret_cast<const dtMeshHeader*>(data);
    if (h.magic != DT_NAVMESH_MAGIC)
        return DT_FAILURE | DT_WRONG_MAGIC;
    if (h.version != DT_NAVMESH_VERSION)
        return DT_FAILURE | DT_WRONG_VERSION;
    if (!countsAreSane(h))
        return kInvalid;
    const dtTileLayout layout = dtComputeTileLayout(h);
    if (layout.end > std::size_t(dataSize))
        return kInvalid;

    // Queries walk from vertex to vertex; a coordinate that is not a number
    // would stall them.
    if (!allFinite(reinterpret_cast<const float*>(data + layout.verts), std::size_t(h.vertCount) * 3) ||
        !allFinite(reinterpret_cast<const float*>(data + layout.detailVerts), std::size_t(h.detailVertCount) * 3))
        return kInvalid;
    const auto* polys = reinterpret_cast<const dtPoly*>(data + layout.polys);
    const auto* details = reinterpret_cast<const dtPolyDetail*>(data + layout.detailMeshes);
    const auto* tris = reinterpret_cast<const unsigned short*>(data + layout.detailTris);
    for (int i = 0; i < h.polyCount; ++i)
    {
        if (!polygonIsValid(h, polys[i], i))
            return kInvalid;
        // details[i] is in range because polygonIsValid has already required a detail mesh at the
        // index of each ground polygon.
        if (polys[i].getType() == DT_POLYTYPE_GROUND && !detailIsValid(h, polys[i], details[i], tris))
            return kInvalid;
    }
    if (!bvTreeIsValid(h, reinterpret_cast<const dtBVNode*>(data + layout.bvTree)))
        return kInvalid;
    const auto* cons = reinterpret_cast<const dtOffMeshConnection*>(data + layout.offMeshCons);
    for (int i = 0; i < h.offMeshConCount; ++i)
        if (!offMeshConnectionIsValid(h, polys, cons[i], i))
            return kInvalid;
    return DT_SUCCESS;
}
