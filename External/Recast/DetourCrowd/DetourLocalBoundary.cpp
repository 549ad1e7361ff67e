/*
 * Collects the wall segments around a position from a navmesh query and keeps the nearest ones in
 * a fixed array. An update gathers nearby polygons, drops edges that the filter lets the agent
 * cross or that lie out of range, and hands the rest to the sorted insert. Distances are squared
 * throughout, both in the range test and in the stored value.
 */
#include "External/Recast/DetourCrowd/DetourLocalBoundary.h"

#include "External/Recast/Detour/DetourCommon.h"

#include <cfloat>
#include <cstring>

namespace
{
constexpr int kMaxPolySegments = 18;
}

dtLocalBoundary::dtLocalBoundary() : m_center{FLT_MAX, FLT_MAX, FLT_MAX}, m_segs{}, m_nsegs(0) {}

void dtLocalBoundary::reset()
{
    dtVset(m_center, FLT_MAX, FLT_MAX, FLT_MAX);
    m_nsegs = 0;
}

void dtLocalBoundary::addSegment(float dist, const float* s, unsigned char solid)
{
    Segment* seg = nullptr;
    if (m_nsegs == 0)
        seg = &m_segs[m_nsegs++];
    else if (dist >= m_segs[m_nsegs - 1].d)
    {
        if (m_nsegs >= MAX_LOCAL_SEGS)
            return;
        seg = &m_segs[m_nsegs++];
    }
    else
    {
        int i = 0;
        while (i < m_nsegs && dist > m_segs[i].d)
            ++i;
        // Shifting the tail opens slot i. When the array is full the shift is one shorter, so the
        // farthest entry is overwritten: with 8 stored and i = 3, tail is 4 and entries 3 to 6
        // move to 4 to 7.
        const int tail = m_nsegs - i - (m_nsegs >= MAX_LOCAL_SEGS ? 1 : 0);
        if (tail > 0)
            std::memmove(&m_segs[i + 1], &m_segs[i], sizeof(Segment) * static_cast<std::size_t>(tail));
        seg = &m_segs[i];
        m_nsegs = dtMin(m_nsegs + 1, MAX_LOCAL_SEGS);
    }
    seg->d = dist;
    std::memcpy(seg->s, s, sizeof(float) * 6);
    seg->solid = solid;
}

void dtLocalBoundary::update(dtPolyRef ref, const float* pos, float collisionQueryRange, dtNavMeshQuery* navquery,
                             const dtQueryFilter* filter)
{
    if (!ref)
    {
        reset();
        return;
    }
    dtVcopy(m_center, pos);
    dtPolyRef polys[MAX_LOCAL_POLYS];
    int npolys = 0;
    navquery->findLocalNeighbourhood(ref, pos, collisionQueryRange, filter, polys, nullptr, &npolys,
                                     MAX_LOCAL_POLYS);
    m_nsegs = 0;
    float segs[kMaxPolySegments * 6];
    dtPolyRef refs[kMaxPolySegments];
    const dtNavMesh* nav = navquery->getAttachedNavMesh();
    const float rangeSqr = dtSqr(collisionQueryRange);
    for (int j = 0; j < npolys; ++j)
    {
        int nsegs = 0;
        navquery->getPolyWallSegments(polys[j], filter, segs, refs, &nsegs, kMaxPolySegments);
        for (int k = 0; k < nsegs; ++k)
        {
            const float* s = &segs[k * 6];
            // A zero ref marks a solid wall. A nonzero ref leads to a neighbour, and the edge is
            // skipped when the filter passes that polygon, since the agent may cross there.
            if (refs[k] != 0)
            {
                const dtMeshTile* tile = nullptr;
                const dtPoly* poly = nullptr;
                if (dtStatusSucceed(nav->getTileAndPolyByRef(refs[k], &tile, &poly)) &&
                    filter->passFilter(refs[k], tile, poly))
                    continue;
            }
            float t = 0;
            const float distSqr = dtDistancePtSegSqr2D(pos, s, s + 3, t);
            if (distSqr > rangeSqr)
                continue;
            addSegment(distSqr, s, refs[k] == 0 ? 1 : 0);
        }
    }
}
