/*
 * Holds a fixed-capacity list of polygons running from the agent's polygon towards the target's.
 * init must allocate the list before a route can be stored; reset then seeds it with one polygon,
 * and setCorridor replaces it with a searched path. The move methods walk the mesh and splice the
 * visited polygons into the matching end, while the two optimize methods splice in a better
 * beginning. findCorners only reads the corridor and turns it into steering points. Validity and
 * partial state are flag bits, and staleness is a zero timestamp.
 */
#include "External/Recast/DetourCrowd/DetourPathCorridor.h"

#include "External/Recast/Detour/DetourAlloc.h"
#include "External/Recast/Detour/DetourCommon.h"

#include <cstring>
#include <utility>

namespace
{
constexpr int kMaxShortcut = 32;
constexpr int kMaxTopologyPolys = 8;
constexpr int kMaxTopologyIterations = 8;
// Corners this close to the agent count as reached.
constexpr float kCornerReachedDistSqr = 0.01f * 0.01f;
}

dtPathCorridor::dtPathCorridor()
    : m_pos{}, m_target{}, m_nav(nullptr), m_path(nullptr), m_npath(0), m_maxPath(0), m_flags(1), m_timestamp(0)
{
}

dtPathCorridor::~dtPathCorridor() { release(); }

// Default construction comes first so that the release() inside the assignment sees a null m_path,
// not an uninitialised pointer.
dtPathCorridor::dtPathCorridor(dtPathCorridor&& other) noexcept : dtPathCorridor() { *this = std::move(other); }

dtPathCorridor& dtPathCorridor::operator=(dtPathCorridor&& other) noexcept
{
    // Without this check a self-move would free the buffer and then keep nothing.
    if (this == &other)
        return *this;
    release();
    dtVcopy(m_pos, other.m_pos);
    dtVcopy(m_target, other.m_target);
    m_nav = other.m_nav;
    m_path = other.m_path;
    m_npath = other.m_npath;
    m_maxPath = other.m_maxPath;
    m_flags = other.m_flags;
    m_timestamp = other.m_timestamp;
    // Ownership has passed on, so the source must forget the buffer or its destructor would free
    // it a second time.
    other.m_path = nullptr;
    other.m_npath = 0;
    other.m_maxPath = 0;
    return *this;
}

bool dtPathCorridor::init(const dtNavMesh* nav, int maxPath)
{
    m_nav = nav;
    dtFree(m_path);
    m_path = static_cast<dtPolyRef*>(dtAlloc(sizeof(dtPolyRef) * static_cast<std::size_t>(maxPath)));
    m_npath = 0;
    if (!m_path)
    {
        // Zero capacity makes a later reset store positions only and setCorridor clamp its count
        // to zero.
        m_maxPath = 0;
        return false;
    }
    m_maxPath = maxPath;
    m_flags = 1;
    m_timestamp = nav ? nav->getChangeCounter() : 0;
    return true;
}

void dtPathCorridor::release()
{
    dtFree(m_path);
    m_path = nullptr;
    m_npath = 0;
    m_maxPath = 0;
}

void dtPathCorridor::reset(dtPolyRef ref, const float* pos)
{
    dtVcopy(m_pos, pos);
    dtVcopy(m_target, pos);
    if (m_maxPath > 0)
    {
        m_path[0] = ref;
        m_npath = 1;
    }
    m_flags = 1;
    m_timestamp = m_nav ? m_nav->getChangeCounter() : 0;
}

void dtPathCorridor::setCorridor(const float* target, const dtPolyRef* polys, int npath, bool partial)
{
    dtVcopy(m_target, target);
    // A path longer than the buffer keeps its start: 300 polygons with room for 256 keep the first
    // 256, while m_target still names the full destination. The position and timestamp are left
    // alone.
    m_npath = dtMin(dtMax(npath, 0), m_maxPath);
    std::memcpy(m_path, polys, sizeof(dtPolyRef) * static_cast<std::size_t>(m_npath));
    m_flags = static_cast<unsigned char>(1 | (partial ? 2 : 0));
}

// Bit 1 of m_flags means valid and bit 2 means partial, so each setter must leave the other's bit
// as it was.
void dtPathCorridor::setValid(bool valid) { m_flags = static_cast<unsigned char>(valid ? m_flags | 1 : m_flags & ~1); }

void dtPathCorridor::setPartial(bool partial)
{
    m_flags = static_cast<unsigned char>(partial ? m_flags | 2 : m_flags & ~2);
}

// Zero is the stale mark that isStale tests; otherwise the mesh's current change counter is
// recorded.
void dtPathCorridor::setStale(bool stale) { m_timestamp = stale || !m_nav ? 0 : m_nav->getChangeCounter(); }

int dtPathCorridor::findCorners(float* cornerVerts, unsigned char* cornerFlags, dtPolyRef* cornerPolys,
                                int maxCorners, dtNavMeshQuery* navquery, const dtQueryFilter*) const
{
    int ncorners = 0;
    if (dtStatusFailed(navquery->findStraightPath(m_pos, m_target, m_path, m_npath, cornerVerts, cornerFlags,
                                                  cornerPolys, &ncorners, maxCorners)))
        return 0;
    // Drops leading corners the agent already stands on. An off-mesh connection corner stays
    // however near it is, so the caller still sees its flag.
    while (ncorners > 0 && !(cornerFlags[0] & DT_STRAIGHTPATH_OFFMESH_CONNECTION) &&
           dtVdist2DSqr(&cornerVerts[0], m_pos) <= kCornerReachedDistSqr)
    {
        --ncorners;
        if (ncorners > 0)
        {
            // Source and destination overlap, hence memmove. The three arrays must shift together
            // to keep flags, polygons and vertices in step.
            std::memmove(cornerFlags, cornerFlags + 1, static_cast<std::size_t>(ncorners));
            std::memmove(cornerPolys, cornerPolys + 1, sizeof(dtPolyRef) * static_cast<std::size_t>(ncorners));
            std::memmove(cornerVerts, cornerVerts + 3, sizeof(float) * 3 * static_cast<std::size_t>(ncorners));
        }
    }
    // Nothing past the first off-mesh connection is reported, as the agent has to cross it first:
    // with the flag at index 2 of five corners, three are returned.
    for (int i = 0; i < ncorners; ++i)
    {
        if (cornerFlags[i] & DT_STRAIGHTPATH_OFFMESH_CONNECTION)
        {
            ncorners = i + 1;
            break;
        }
    }
    return ncorners;
}

void dtPathCorridor::optimizePathVisibility(const float* next, float pathOptimizationRange,
                                            dtNavMeshQuery* navquery, const dtQueryFilter* filter)
{
    float dist = dtVdist2D(m_pos, next);
    // The negated comparison also turns away a NaN distance, which a plain "less than" test would
    // let through.
    if (!(dist >= 0.01f) || m_npath == 0)
        return;
    dist = dtMin(dist + 0.01f, pathOptimizationRange);
    float delta[3];
    dtVsub(delta, next, m_pos);
    float goal[3];
    // Stretches the ray past next to look further ahead. With next 4 units away and a range of 12,
    // dist is 4.01 and the goal lies about 11.97 units out; when next is beyond the range the
    // factor is 1 and the goal is next itself.
    dtVmad(goal, m_pos, delta, pathOptimizationRange / dist);

    dtPolyRef res[kMaxShortcut];
    int nres = 0;
    float t = 0;
    float hitPos[3];
    float norm[3];
    navquery->raycastCorridorWithRadius(m_path[0], m_pos, goal, filter, filter->getAgentRadius(), &t, hitPos, norm,
                                        res, &nres, kMaxShortcut);
    // Splice only if the ray came practically all the way to the goal, and crossed at least one
    // polygon border.
    if (nres > 1 && t > 0.99f)
        m_npath = dtMergeCorridorStartShortcut(m_path, m_npath, m_maxPath, res, nres);
}

bool dtPathCorridor::optimizePathTopology(dtNavMeshQuery* navquery, const dtQueryFilter* filter)
{
    // With one or two polygons there is nothing between the ends to improve.
    if (m_npath < 3)
        return false;
    dtPolyRef res[kMaxTopologyPolys];
    int nres = 0;
    navquery->initSlicedFindPath(m_path[0], m_path[m_npath - 1], m_pos, m_target, filter);
    const dtStatus status = navquery->updateSlicedFindPath(kMaxTopologyIterations, nullptr);
    if (!dtStatusSucceed(status))
        return false;
    if (dtStatusSucceed(navquery->finalizeSlicedFindPathPartial(m_path, m_npath, res, &nres, kMaxTopologyPolys)) &&
        nres > 0)
    {
        m_npath = dtMergeCorridorStartShortcut(m_path, m_npath, m_maxPath, res, nres);
        return true;
    }
    return false;
}

// Cuts the path up to and including the connection and puts the agent at its far end. For the path
// A, B, C, D with C as the connection, the loop stops at npos 3, refs becomes B, C and the path
// becomes D.
bool dtPathCorridor::moveOverOffmeshConnection(dtPolyRef offMeshConRef, dtPolyRef* refs, float* startPos,
                                               float* endPos, dtNavMeshQuery* navquery)
{
    if (m_npath == 0)
        return false;
    dtPolyRef prevRef = 0;
    dtPolyRef polyRef = m_path[0];
    int npos = 0;
    while (npos < m_npath && polyRef != offMeshConRef)
    {
        prevRef = polyRef;
        polyRef = m_path[npos];
        ++npos;
    }
    // Reached when the connection is absent, and also when it is the last polygon, since no
    // polygon would remain to land on.
    if (npos == m_npath)
        return false;
    std::memmove(m_path, m_path + npos, sizeof(dtPolyRef) * static_cast<std::size_t>(m_npath - npos));
    m_npath -= npos;
    refs[0] = prevRef;
    refs[1] = polyRef;
    const dtNavMesh* nav = navquery->getAttachedNavMesh();
    if (dtStatusFailed(nav->getOffMeshConnectionPolyEndPoints(refs[0], refs[1], startPos, endPos)))
        return false;
    dtVcopy(m_pos, endPos);
    return true;
}

void dtPathCorridor::movePosition(const float* npos, dtNavMeshQuery* navquery, const dtQueryFilter* filter)
{
    // Only x and z are compared, so a change in height alone does nothing.
    if (m_npath == 0 || (npos[0] == m_pos[0] && npos[2] == m_pos[2]))
        return;
    float result[3];
    dtPolyRef visited[DT_MAX_MOVE_VISITED];
    int nvisited = 0;
    if (dtStatusFailed(
            navquery->moveAlongSurface(m_path[0], m_pos, npos, filter, result, visited, &nvisited, DT_MAX_MOVE_VISITED)))
        return;
    // The merge must precede the height lookup, because it makes m_path[0] the polygon in which
    // the move ended.
    m_npath = dtMergeCorridorStartMoved(m_path, m_npath, m_maxPath, visited, nvisited);
    float h = m_pos[1];
    // A failed lookup keeps the previous height.
    if (dtStatusFailed(navquery->getPolyHeight(m_path[0], result, &h)))
        h = m_pos[1];
    dtVset(m_pos, result[0], h, result[2]);
}

void dtPathCorridor::moveTargetPosition(const float* npos, dtNavMeshQuery* navquery, const dtQueryFilter* filter)
{
    if (m_npath == 0)
        return;
    float result[3];
    dtPolyRef visited[DT_MAX_MOVE_VISITED];
    int nvisited = 0;
    if (dtStatusFailed(navquery->moveAlongSurface(m_path[m_npath - 1], m_target, npos, filter, result, visited,
                                                  &nvisited, DT_MAX_MOVE_VISITED)))
        return;
    // Mirrors movePosition at the other end of the path, but takes the height straight from the
    // surface walk.
    m_npath = dtMergeCorridorEndMoved(m_path, m_npath, m_maxPath, visited, nvisited);
    dtVcopy(m_target, result);
}

void dtPathCorridor::snapToEnd()
{
    dtVcopy(m_pos, m_target);
    if (m_npath > 0)
    {
        // The last polygon becomes the whole path, matching the position just copied from the
        // target.
        m_path[0] = m_path[m_npath - 1];
        m_npath = 1;
    }
}
