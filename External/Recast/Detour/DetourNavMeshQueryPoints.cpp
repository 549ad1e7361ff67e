// Queries about points: polygons in a box, nearest polygon, closest point and
// surface height.
#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/Detour/DetourHeightQuery.h"
#include "External/Recast/Detour/DetourNavMeshQuery.h"
#include "External/Recast/Detour/DetourTilePolygons.h"

#include <cfloat>

namespace
{
// The cells of loaded tiles; a box is clamped to them so a huge box does not
// walk billions of empty cells.
bool loadedTileCells(const dtNavMesh* nav, int& minX, int& minY, int& maxX, int& maxY)
{
    // `any` also records whether the four bounds hold real values yet: the first loaded tile sets
    // them, later ones widen them. With no loaded tile they stay unset, so the result must be
    // tested before they are read.
    bool any = false;
    for (int i = 0; i < nav->getMaxTiles(); ++i)
    {
        const dtMeshHeader* h = nav->getTile(i)->header;
        if (!h)
            continue;
        minX = any ? dtMin(minX, h->x) : h->x;
        minY = any ? dtMin(minY, h->y) : h->y;
        maxX = any ? dtMax(maxX, h->x) : h->x;
        maxY = any ? dtMax(maxY, h->y) : h->y;
        any = true;
    }
    return any;
}
}

// Writes one tile's matches at polys and returns how many there were, so a caller passes polys + n
// with the room left and adds the result to n.
int dtNavMeshQuery::queryPolygonsInTile(const dtMeshTile* tile, const float* qmin, const float* qmax,
                                        const dtQueryFilter* filter, dtPolyRef* polys, int maxPolys) const
{
    const auto passes = [&](dtPolyRef ref, const dtPoly* poly) { return filter->passFilter(ref, tile, poly); };
    return dtCollectTilePolygons(tile, m_nav->getPolyRefBase(tile), qmin, qmax, passes, polys, maxPolys);
}

// The box runs from center - extents to center + extents, so extents are half sizes. A box that
// cannot be mapped to cells, or a mesh with no loaded tile, is a success with a count of 0 rather
// than an error.
dtStatus dtNavMeshQuery::queryPolygons(const float* center, const float* extents, const dtQueryFilter* filter,
                                       dtPolyRef* polys, int* polyCount, int maxPolys) const
{
    *polyCount = 0;
    if (!m_nav || !filter)
        return DT_FAILURE | DT_INVALID_PARAM;
    float bmin[3], bmax[3];
    dtVsub(bmin, center, extents);
    dtVadd(bmax, center, extents);
    int minx, miny, maxx, maxy;
    int tileMinX, tileMinY, tileMaxX, tileMaxY;
    if (!m_nav->calcTileLoc(bmin, &minx, &miny) || !m_nav->calcTileLoc(bmax, &maxx, &maxy) ||
        !loadedTileCells(m_nav, tileMinX, tileMinY, tileMaxX, tileMaxY))
        return DT_SUCCESS;
    // A box beyond the loaded cells ends up with min above max, for example minx 10 and maxx 4,
    // and then neither walk below finds a tile.
    minx = dtMax(minx, tileMinX);
    miny = dtMax(miny, tileMinY);
    maxx = dtMin(maxx, tileMaxX);
    maxy = dtMin(maxy, tileMaxY);

    int n = 0;
    // Tiles spread over a vast grid (damaged data, or a tiny tile size) would
    // make the cell walk endless: past this many cells the loaded tiles are
    // visited in slot order instead.
    constexpr long long kMaxCellWalk = 1 << 16;
    // The first factor is widened so that the product is formed in 64 bits. A range of 256 by 256
    // cells gives 65536 and still walks the cells; 257 by 256 goes through the slots.
    if (static_cast<long long>(maxx - minx + 1) * (maxy - miny + 1) > kMaxCellWalk)
    {
        for (int i = 0; i < m_nav->getMaxTiles(); ++i)
        {
            const dtMeshTile* tile = m_nav->getTile(i);
            if (!tile->header || tile->header->x < minx || tile->header->x > maxx || tile->header->y < miny ||
                tile->header->y > maxy)
                continue;
            n += queryPolygonsInTile(tile, bmin, bmax, filter, polys + n, maxPolys - n);
            // A full buffer ends the query at once, so the flag is also set when the matches
            // happen to fill it exactly.
            if (n >= maxPolys)
            {
                *polyCount = n;
                return DT_SUCCESS | DT_BUFFER_TOO_SMALL;
            }
        }
        *polyCount = n;
        return DT_SUCCESS;
    }
    const dtMeshTile* neis[DT_MAX_TILES_PER_CELL];
    for (int y = miny; y <= maxy; ++y)
        for (int x = minx; x <= maxx; ++x)
        {
            const int ntiles = m_nav->getTilesAt(x, y, neis, DT_MAX_TILES_PER_CELL);
            for (int j = 0; j < ntiles; ++j)
            {
                n += queryPolygonsInTile(neis[j], bmin, bmax, filter, polys + n, maxPolys - n);
                if (n >= maxPolys)
                {
                    *polyCount = n;
                    return DT_SUCCESS | DT_BUFFER_TOO_SMALL;
                }
            }
        }
    *polyCount = n;
    return DT_SUCCESS;
}

// Keeps the candidate whose closest point lies nearest to center. Finding nothing is a success
// with *nearestRef at 0 and nearestPt untouched, so callers must test the reference and not just
// the status.
dtStatus dtNavMeshQuery::findNearestPoly(const float* center, const float* extents, const dtQueryFilter* filter,
                                         dtPolyRef* nearestRef, float* nearestPt) const
{
    *nearestRef = 0;
    dtPolyRef polys[DT_MAX_NEAREST_CANDIDATES];
    int polyCount = 0;
    if (dtStatusFailed(queryPolygons(center, extents, filter, polys, &polyCount, DT_MAX_NEAREST_CANDIDATES)))
        return DT_FAILURE | DT_INVALID_PARAM;

    dtPolyRef nearest = 0;
    float nearestDistanceSqr = FLT_MAX;
    float nearestPoint[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < polyCount; ++i)
    {
        float closest[3];
        dtVcopy(closest, center);
        closestPointOnPoly(polys[i], center, closest);
        const float d = dtVdistSqr(center, closest);
        // The first candidate is taken whatever its distance; on a tie the earlier one stays.
        if (!nearest || d < nearestDistanceSqr)
        {
            dtVcopy(nearestPoint, closest);
            nearestDistanceSqr = d;
            nearest = polys[i];
        }
    }
    *nearestRef = nearest;
    if (nearest && nearestPt)
        dtVcopy(nearestPt, nearestPoint);
    return DT_SUCCESS;
}

// Starts from findNearestPoly and then pushes the position away from walls, at most three times,
// until the filter's agent radius fits. If a push fails, *nearestRef already holds the polygon
// first found but nearestPt has not been written. The wall search reuses the shared node pool,
// which is why this method is not const.
dtStatus dtNavMeshQuery::findNearestPolyWithRadius(const float* center, const float* extents,
                                                   const dtQueryFilter* filter, dtPolyRef* nearestRef,
                                                   float* nearestPt)
{
    dtPolyRef ref = 0;
    float pos[3];
    const dtStatus status = findNearestPoly(center, extents, filter, &ref, pos);
    *nearestRef = ref;
    if (!ref)
    {
        dtVcopy(nearestPt, center);
        return status;
    }
    const float r = filter->getAgentRadius();
    for (int iteration = 0; r > 0.0f && iteration < 3; ++iteration)
    {
        float wallDistance = 0.0f, wallPos[3], wallNormal[3];
        // Searching out to 2r means that open ground reports a distance of 2r, which passes the
        // test below and ends the loop.
        if (dtStatusFailed(findDistanceToWall(ref, pos, 2.0f * r, filter, &wallDistance, wallPos, wallNormal)))
            return DT_FAILURE;
        if (r <= wallDistance)
            break;
        // findDistanceToWall returns a zero normal when pos practically lies on the wall, so a
        // direction is derived from center and the wall point instead.
        if (dtVlenSqr(wallNormal) < 0.001f)
            dtVdir2D(wallNormal, center, wallPos);
        float target[3];
        // The push has a fixed length. With r = 0.5 and a straight wall 0.2 away, the target is
        // 0.55 further on, 0.75 from that wall; the next round checks whether another wall is now
        // too close.
        dtVmad(target, pos, wallNormal, 1.1f * r);
        constexpr int kMaxPushPath = 32;
        dtPolyRef path[kMaxPushPath];
        int pathCount = 0;
        float t = 0.0f, hitPos[3], hitNormal[3];
        const dtStatus cast =
            raycastCorridor(ref, pos, target, filter, &t, hitPos, hitNormal, path, &pathCount, kMaxPushPath);
        // raycastCorridor sets t to FLT_MAX when the target is reached, so t <= 1 means a wall
        // stopped the push. A full path may have been cut short, and its last entry could then not
        // be relied on as the target's polygon.
        if (dtStatusFailed(cast) || pathCount == 0 || pathCount >= kMaxPushPath || t <= 1.0f)
            return DT_FAILURE;
        dtVcopy(pos, target);
        ref = path[pathCount - 1];
    }
    *nearestRef = ref;
    dtVcopy(nearestPt, pos);
    return status;
}

// Splits the polygon into triangles around vertex 0 and takes the first one that yields a height.
// Five vertices give (0,1,2), (0,2,3) and (0,3,4). *height is left alone when the result is false.
bool dtNavMeshQuery::fanHeight(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* height) const
{
    const float* v0 = &tile->verts[poly->verts[0] * 3];
    for (int j = 2; j < poly->vertCount; ++j)
    {
        float h;
        if (dtClosestHeightPointTriangle(pos, v0, &tile->verts[poly->verts[j - 1] * 3],
                                         &tile->verts[poly->verts[j] * 3], h))
        {
            *height = h;
            return true;
        }
    }
    return false;
}

namespace
{
// The height of the detail triangle under pos; local to this file so that it
// is compiled into the path search heuristic's closest points.
bool detailHeight(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* height)
{
    // poly must point into this tile's array, since its position there also selects its detail
    // mesh.
    const unsigned int ip = static_cast<unsigned int>(poly - tile->polys);
    const dtPolyDetail& pd = tile->detailMeshes[ip];
    // A height mesh stacks surfaces: the highest one under the point is the ground.
    const bool highest = (tile->header->flags & DT_TILE_HAS_HEIGHT_MESH) != 0;
    const unsigned int polyVertCount = poly->vertCount;
    bool found = false;
    for (unsigned int j = 0; j < pd.triCount; ++j)
    {
        const unsigned short* t = &tile->detailTris[(pd.triBase + j) * 4];
        const float* v[3];
        // Indices below the vertex count name the polygon's own corners, the rest count on into
        // the detail vertices: with 5 corners, index 7 is detail vertex vertBase + 2.
        for (int k = 0; k < 3; ++k)
            v[k] = t[k] < polyVertCount ? &tile->verts[poly->verts[t[k]] * 3]
                                        : &tile->detailVerts[(pd.vertBase + (t[k] - polyVertCount)) * 3];
        float h;
        if (!dtClosestHeightPointTriangle(pos, v[0], v[1], v[2], h))
            continue;
        if (!highest)
        {
            *height = h;
            return true;
        }
        *height = found ? dtMax(*height, h) : h;
        found = true;
    }
    return found;
}
}

dtStatus dtNavMeshQuery::getPolyHeight(dtPolyRef ref, const float* pos, float* height) const
{
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (!m_nav || dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    return resolvedPolyHeight(ref, tile, poly, pos, height);
}

// For callers that have already looked up tile and poly, which must belong to ref. The height
// comes from the end points of an off-mesh connection, else from m_heightQuery if one is set, else
// from the detail mesh. height may be null.
dtStatus dtNavMeshQuery::resolvedPolyHeight(dtPolyRef ref, const dtMeshTile* tile, const dtPoly* poly,
                                            const float* pos, float* height) const
{
    float h = 0.0f;
    if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        const float* a = &tile->verts[poly->verts[0] * 3];
        const float* b = &tile->verts[poly->verts[1] * 3];
        const float da = dtVdist(pos, a);
        const float db = dtVdist(pos, b);
        const float sum = da + db;
        // Interpolates by the share of the two distances: da = 1 and db = 3 with heights 0 and 4
        // give 1. The sum is 0 only when pos and both ends coincide, and the guard avoids dividing
        // by it.
        h = a[1] + (b[1] - a[1]) * (sum > 0.0f ? da / sum : 0.0f);
        if (height)
            *height = h;
        return DT_SUCCESS;
    }
    if (m_heightQuery)
    {
        // height is written here even if the query fails, so the status must be checked before
        // using it.
        const dtStatus status = m_heightQuery->getHeight(ref, pos, &h);
        if (height)
            *height = h;
        return status;
    }
    if (!detailHeight(tile, poly, pos, &h))
        return DT_FAILURE | DT_INVALID_PARAM;
    if (height)
        *height = h;
    return DT_SUCCESS;
}

dtStatus dtNavMeshQuery::closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest) const
{
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (!m_nav || dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    closestPointOnResolvedPoly(ref, tile, poly, pos, closest);
    return DT_SUCCESS;
}

void dtNavMeshQuery::closestPointOnResolvedPoly(dtPolyRef ref, const dtMeshTile* tile, const dtPoly* poly,
                                                const float* pos, float* closest) const
{
    if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        const float* v0 = &tile->verts[poly->verts[0] * 3];
        const float* v1 = &tile->verts[poly->verts[1] * 3];
        // An off-mesh connection yields its nearer end, not a point between the two.
        dtVcopy(closest, dtVdistSqr(pos, v0) < dtVdistSqr(pos, v1) ? v0 : v1);
        return;
    }
    dtClosestPtPolyEdges2D(tile, poly, pos, closest);
    float h = 0.0f;
    // The height is sampled at the point just found, not at pos. If neither source gives one,
    // closest keeps the y that the edge helper left there.
    if (resolvedPolyHeight(ref, tile, poly, closest, &h) == DT_SUCCESS)
        closest[1] = h;
    else if ((tile->header->flags & DT_TILE_HAS_HEIGHT_MESH) && fanHeight(tile, poly, closest, &h))
        closest[1] = h;
}

dtStatus dtNavMeshQuery::closestPointOnPolyBoundary(dtPolyRef ref, const float* pos, float* closest) const
{
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (!m_nav || dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    // Unlike closestPointOnPoly, no surface height is sampled afterwards.
    dtClosestPtPolyEdges2D(tile, poly, pos, closest);
    return DT_SUCCESS;
}
