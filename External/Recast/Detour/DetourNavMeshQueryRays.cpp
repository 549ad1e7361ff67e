// Rays along the surface.
#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/Detour/DetourNavMeshQuery.h"
#include "External/Recast/Detour/DetourTilePolygons.h"

#include <cfloat>
#include <cmath>

namespace
{
// A straight ray enters each convex polygon at most once, so it cannot take
// more steps than the mesh has polygons; damaged data whose links lead in a
// circle stops there instead of looping.
int maxRaySteps(const dtNavMesh* nav)
{
    int steps = 1;
    for (int i = 0; i < nav->getMaxTiles(); ++i)
        if (const dtMeshHeader* h = nav->getTile(i)->header)
            steps += h->polyCount;
    return steps;
}

// Whether a border link's portal holds the point where a ray crosses the edge.
bool portalHolds(const dtLink& link, const float* va, const float* vb, const float* crossing)
{
    // A link inside the tile or one spanning the full 0 to 255 covers the whole edge, so no
    // comparison is needed and rounding at the corners cannot reject the crossing.
    if (link.side == DT_LINK_INTERNAL || (link.bmin == 0 && link.bmax == 255))
        return true;
    // Sides 0 and 4 are measured along z, sides 2 and 6 along x. A link with another side value is
    // treated as closed.
    const int axis = (link.side == 0 || link.side == 4) ? 2 : (link.side == 2 || link.side == 6) ? 0 : -1;
    if (axis < 0)
        return false;
    const float s = 1.0f / 255.0f;
    // bmin and bmax are in 255ths of the edge. For an edge from 10 to 20, a link with 51 and 102
    // is open from 12 to 14.
    const float lmin = va[axis] + (vb[axis] - va[axis]) * (link.bmin * s);
    const float lmax = va[axis] + (vb[axis] - va[axis]) * (link.bmax * s);
    // The edge may run towards smaller coordinates, so the two limits are put in order first.
    const float lo = dtMin(lmin, lmax);
    const float hi = dtMax(lmin, lmax);
    return crossing[axis] >= lo && crossing[axis] <= hi;
}

// The polygon entered through `edge` at `crossing`; with a filter, off-mesh
// connections and rejected polygons do not count.
dtPolyRef neighbourAcross(const dtNavMesh* nav, const dtMeshTile* tile, const dtPoly* poly, int edge,
                          const float* crossing, const dtQueryFilter* filter)
{
    const float* va = &tile->verts[poly->verts[edge] * 3];
    const float* vb = &tile->verts[poly->verts[(edge + 1) % poly->vertCount] * 3];
    // A border edge can carry several links, one per neighbouring stretch, so the search continues
    // until one both passes and holds the crossing. A result of 0 means the ray is stopped here.
    for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next)
    {
        const dtLink& link = tile->links[i];
        if (link.edge != edge || !link.ref)
            continue;
        if (filter)
        {
            const dtMeshTile* nt = nullptr;
            const dtPoly* np = nullptr;
            nav->getTileAndPolyByRefUnsafe(link.ref, &nt, &np);
            if (np->getType() == DT_POLYTYPE_OFFMESH_CONNECTION || !filter->passFilter(link.ref, nt, np))
                continue;
        }
        if (portalHolds(link, va, vb, crossing))
            return link.ref;
    }
    return 0;
}
}

// Follows the ray from polygon to polygon and adds up length times area cost. *t is 1 when the end
// is reached, otherwise the fraction at which the ray stopped. A refused polygon stops it on entry
// and reports its flags, with t and the normal still describing the edge it was entered by; a
// solid edge leaves *hitFlags at 0. The output pointers must not be null.
dtStatus dtNavMeshQuery::raycast(dtPolyRef startRef, const float* startPos, const float* endPos,
                                 const dtQueryFilter* filter, float* t, float* hitNormal, unsigned int* hitFlags,
                                 float* hitCost) const
{
    if (!m_nav || !startRef || !m_nav->isValidPolyRef(startRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    *t = 0.0f;
    *hitCost = 0.0f;
    *hitFlags = 0;
    dtVset(hitNormal, 0, 0, 0);

    // The ray is treated as horizontal: lengths, costs and t ignore height differences.
    const float d[3] = {endPos[0] - startPos[0], 0.0f, endPos[2] - startPos[2]};
    const float len = std::sqrt(dtVdot(d, d));
    const auto side = [&](const float* v) { return -d[2] * v[0] + d[0] * v[2]; };

    dtPolyRef curRef = startRef;
    for (int steps = maxRaySteps(m_nav); curRef && steps > 0; --steps)
    {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        m_nav->getTileAndPolyByRefUnsafe(curRef, &tile, &poly);
        if (!filter->passFilter(curRef, tile, poly))
        {
            *hitFlags = poly->flags;
            break;
        }
        float verts[DT_VERTS_PER_POLYGON * 3];
        dtPolyVerts(tile, poly, verts);
        // Moving the start to the origin lets `side` tell on which side of the ray a corner lies
        // from d alone.
        for (int i = 0; i < poly->vertCount; ++i)
            dtVsub(&verts[i * 3], &verts[i * 3], startPos);

        // If no edge is crossed before 1, the end point lies in this polygon.
        float best = 1.0f;
        dtPolyRef next = 0;
        float segmentLength = len * (1.0f - *t);
        const int nv = poly->vertCount;
        for (int i = 0, j = nv - 1; i < nv; j = i++)
        {
            const float* vj = &verts[j * 3];
            const float* vi = &verts[i * 3];
            const float sj = side(vj);
            const float si = side(vi);
            // Accepts edges passing from the positive to the negative side, which is how the ray
            // leaves; the entry edge passes the other way. Edges along the ray are skipped. With a
            // zero-length ray the side values are 0, so the division by dot(d, d) below is not
            // reached and the ray counts as arrived.
            if (!((sj > 0.0001f && si <= 0.0f) || (sj >= 0.0f && si < -0.0001f)))
                continue;
            // Finds where the edge has side value 0 and projects that point on d. With d = (10, 0)
            // and an edge from (5, 1) to (5, -1) in x and z, the sides are 10 and -10 and u is
            // 0.5.
            const float u = (sj * dtVdot(d, vi) - dtVdot(d, vj) * si) / (sj - si) / dtVdot(d, d);
            // A ray through a corner meets two edges at the same u; the later one replaces the
            // first only when the first leads nowhere.
            if (u < best || (u == best && !next))
            {
                best = u;
                float crossing[3];
                dtVmad(crossing, startPos, d, u);
                // No filter is passed, because the next round tests the polygon itself and can
                // then report its flags.
                next = neighbourAcross(m_nav, tile, poly, j, crossing, nullptr);
                dtVset(hitNormal, vi[2] - vj[2], 0.0f, vj[0] - vi[0]);
                // Charges the part since the previous crossing, as *t still holds that value.
                segmentLength = len * (u - *t);
            }
        }
        *hitCost += segmentLength * filter->getAreaCost(poly->getArea() & (DT_MAX_AREAS - 1));
        if (best > 0.9999f)
        {
            *t = 1.0f;
            dtVset(hitNormal, 0, 0, 0);
            return DT_SUCCESS;
        }
        *t = dtMax(best, 0.0f);
        curRef = next;
    }
    if (dtVlenSqr(hitNormal) > 0.0f)
        dtVnormalize(hitNormal);
    return DT_SUCCESS;
}

// Like raycast, but records the polygons crossed and treats refused neighbours and off-mesh
// connections as walls. The start polygon is not tested against the filter. *t is FLT_MAX when the
// end is reached, and hitPos is written only at a wall. hitPos, hitNormal and pathCount may be
// null, and path too if maxPath is 0.
dtStatus dtNavMeshQuery::raycastCorridor(dtPolyRef startRef, const float* startPos, const float* endPos,
                                         const dtQueryFilter* filter, float* t, float* hitPos, float* hitNormal,
                                         dtPolyRef* path, int* pathCount, int maxPath) const
{
    *t = 0.0f;
    if (pathCount)
        *pathCount = 0;
    if (!m_nav || !startRef || !m_nav->isValidPolyRef(startRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    if (hitNormal)
        dtVset(hitNormal, 0, 0, 0);

    dtStatus status = DT_SUCCESS;
    int n = 0;
    dtPolyRef curRef = startRef;
    for (int steps = maxRaySteps(m_nav); curRef && steps > 0; --steps)
    {
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        m_nav->getTileAndPolyByRefUnsafe(curRef, &tile, &poly);
        float verts[DT_VERTS_PER_POLYGON * 3];
        dtPolyVerts(tile, poly, verts);
        const int nv = poly->vertCount;
        float tmin = 0.0f, tmax = 0.0f;
        int segMin = -1, segMax = -1;
        if (!dtIntersectSegmentPoly2D(startPos, endPos, verts, nv, tmin, tmax, segMin, segMax) && segMax != -1)
            break;
        *t = dtMax(*t, tmax);
        // When the path is full the walk still goes on, so t and the hit stay exact and only the
        // list is cut.
        if (n < maxPath)
            path[n++] = curRef;
        else
            status |= DT_BUFFER_TOO_SMALL;
        // Without an exit edge the segment ends inside this polygon.
        if (segMax == -1)
        {
            *t = FLT_MAX;
            break;
        }

        float crossing[3];
        dtVlerp(crossing, startPos, endPos, tmax);
        const dtPolyRef next = neighbourAcross(m_nav, tile, poly, segMax, crossing, filter);
        if (!next)
        {
            const float* a = &verts[segMax * 3];
            const float* b = &verts[((segMax + 1) % nv) * 3];
            if (hitNormal)
            {
                dtVset(hitNormal, b[2] - a[2], 0.0f, a[0] - b[0]);
                if (dtVlenSqr(hitNormal) > 0.0f)
                    dtVnormalize(hitNormal);
            }
            if (hitPos)
            {
                dtVlerp(hitPos, startPos, endPos, *t);
                // x and z come from the ray but y from the wall: the hit is projected on the edge,
                // and halfway between corners at heights 2 and 4 it becomes 3. A zero-length edge
                // takes the height of its first corner.
                float e[3] = {b[0] - a[0], 0.0f, b[2] - a[2]};
                const float edgeLength = dtVlen(e);
                if (edgeLength > 0.0f)
                {
                    dtVscale(e, e, 1.0f / edgeLength);
                    const float rel[3] = {hitPos[0] - a[0], 0.0f, hitPos[2] - a[2]};
                    hitPos[1] = a[1] + (b[1] - a[1]) * dtVdot(rel, e) / edgeLength;
                }
                else
                    hitPos[1] = a[1];
            }
            break;
        }
        curRef = next;
    }
    if (pathCount)
        *pathCount = n;
    return status;
}

// Approximates a wide agent with parallel rays on both sides of the straight line, spaced by the
// tile's agent radius. The smallest side result becomes *t, while the path comes from a ray along
// the middle. *t stays FLT_MAX if no side ray meets a wall.
dtStatus dtNavMeshQuery::raycastCorridorWithRadius(dtPolyRef startRef, const float* startPos, const float* endPos,
                                                   const dtQueryFilter* filter, float radius, float* t,
                                                   float* hitPos, float* hitNormal, dtPolyRef* path,
                                                   int* pathCount, int maxPath) const
{
    if (radius <= 0.0f)
        return raycastCorridor(startRef, startPos, endPos, filter, t, hitPos, hitNormal, path, pathCount, maxPath);
    // The step width is tile 0's agent radius: without a tile, or with a radius
    // that is not positive, the side rays could not be spaced.
    const dtMeshTile* tile0 = m_nav ? m_nav->getTile(0) : nullptr;
    if (!tile0 || !tile0->header || !(tile0->header->walkableRadius > 0.0f))
        return DT_FAILURE | DT_INVALID_PARAM;
    const float w = tile0->header->walkableRadius;

    float dir[3];
    dtVsub(dir, endPos, startPos);
    const float len = dtVlen(dir);
    // A zero-length move has no direction to offset from, and normalising it would divide by 0.
    if (!(len > 0.0f))
        return raycastCorridor(startRef, startPos, endPos, filter, t, hitPos, hitNormal, path, pathCount, maxPath);
    dtVscale(dir, dir, 1.0f / len);
    float perp[3] = {dir[2], 0.0f, -dir[0]};
    if (dtVlenSqr(perp) > 0.0f)
        dtVnormalize(perp);

    const float whole = std::floor(radius / w);
    // With w = 0.5 and radius 1.25, whole is 2 and 0.25 remains, so there are 3 rays per side at
    // 0.5, 1.0 and 1.25; the dtMin below caps the last. The 0.001 keeps rounding from adding a ray
    // on top of an exact multiple.
    const int steps = static_cast<int>(whole) + (radius - whole * w > 0.001f ? 1 : 0);
    float smallest = FLT_MAX;
    float keptNormal[3] = {0, 0, 0};
    float keptHeight = 0.0f;
    for (int sideSign = 1; sideSign >= -1; sideSign -= 2)
        for (int k = 1; k <= steps; ++k)
        {
            const float offset = dtMin(k * w, radius) * static_cast<float>(sideSign);
            float s[3], e[3];
            dtVmad(s, startPos, perp, offset);
            dtVmad(e, endPos, perp, offset);
            dtVmad(e, e, dir, radius);
            float tk = 0.0f, hit[3], normal[3] = {0, 0, 0};
            // raycastCorridor writes the hit position only at a wall, so it is given a defined
            // value first.
            dtVcopy(hit, s);
            // With no room for a path this reports a small buffer, which is not a failure, so the
            // check below lets it pass.
            const dtStatus status = raycastCorridor(startRef, s, e, filter, &tk, hit, normal, nullptr, nullptr, 0);
            if (dtStatusFailed(status))
                return status;
            if (tk < 1.0f)
                tk = (len * tk - radius) / len;
            if (tk < smallest)
            {
                smallest = tk;
                dtVcopy(keptNormal, normal);
                keptHeight = hit[1];
            }
        }

    dtStatus status;
    if (smallest < 1.0f)
    {
        float target[3];
        dtVlerp(target, startPos, endPos, smallest);
        float ignoredT = 0.0f;
        // Runs along the middle to the shortened target to collect the path; its own t is not
        // used.
        status = raycastCorridor(startRef, startPos, target, filter, &ignoredT, nullptr, nullptr, path, pathCount,
                                 maxPath);
        if (hitPos)
        {
            dtVcopy(hitPos, target);
            hitPos[1] = keptHeight;
        }
        if (hitNormal)
            dtVcopy(hitNormal, keptNormal);
    }
    else
    {
        float ignoredT = 0.0f;
        status = raycastCorridor(startRef, startPos, endPos, filter, &ignoredT, hitPos, hitNormal, path, pathCount,
                                 maxPath);
    }
    *t = smallest;
    return status;
}
