// The query object, the path search, portals and straight paths.
#include "External/Recast/Detour/DetourNavMeshQuery.h"

#include "External/Recast/Detour/DetourAlloc.h"
#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/Detour/DetourNode.h"

#include <cmath>
#include <cstring>
#include <new>

namespace
{
// Scales the straight distance to the goal down slightly: a polygon 100 units away is estimated at
// 99.9.
constexpr float kHeuristicScale = 0.999f;
constexpr int kTinyPoolNodes = 64;
constexpr int kTinyPoolBuckets = 32;
constexpr int kMaxPoolNodes = 0xFFFE; // node indices are 16-bit, 0xFFFF ends a chain

// Takes auto because QueryData is a private type that can't be named here. The zero fill needs
// plain data, and the status must be set after it: a zero status does not count as failed, so
// finalize would report success for a query that never started.
void resetQuery(auto& query)
{
    std::memset(&query, 0, sizeof(query));
    query.status = DT_FAILURE;
}
}

dtNavMeshQuery* dtAllocNavMeshQuery()
{
    void* mem = dtAlloc(sizeof(dtNavMeshQuery));
    return mem ? new (mem) dtNavMeshQuery : nullptr;
}

void dtFreeNavMeshQuery(dtNavMeshQuery* query)
{
    if (!query)
        return;
    // The object was built by placement new in memory from dtAlloc, so the destructor is called by
    // hand and the block goes to dtFree, not to delete.
    query->~dtNavMeshQuery();
    dtFree(query);
}

dtNavMeshQuery::dtNavMeshQuery()
    : m_nav(nullptr), m_heightQuery(nullptr), m_query{}, m_tinyNodePool(nullptr), m_nodePool(nullptr),
      m_heuristics(nullptr), m_openList(nullptr)
{
    resetQuery(m_query);
}

// Frees the buffers made by init. The mesh, height query and filter are borrowed and are not freed
// here.
dtNavMeshQuery::~dtNavMeshQuery()
{
    dtFreeNodePool(m_tinyNodePool);
    dtFreeNodePool(m_nodePool);
    dtFree(m_heuristics);
    dtFreeNodeQueue(m_openList);
}

// May be called again to attach another mesh: buffers that are large enough are cleared and kept,
// smaller ones are replaced. A rejected maxNodes leaves the old mesh and search as they were.
dtStatus dtNavMeshQuery::init(const dtNavMesh* nav, int maxNodes)
{
    if (maxNodes <= 0 || maxNodes > kMaxPoolNodes)
        return DT_FAILURE | DT_INVALID_PARAM;
    m_nav = nav;
    resetQuery(m_query);

    // The heuristics array is replaced only together with the node pool, so it has one slot for
    // each node the pool can hold.
    if (!m_nodePool || m_nodePool->getMaxNodes() < maxNodes)
    {
        dtFreeNodePool(m_nodePool);
        dtFree(m_heuristics);
        // Aims at four nodes to a bucket, rounded up to a power of two: 1000 nodes give 250, then
        // 256 buckets. Below four nodes the division gives 0, so one bucket is used.
        const int buckets = static_cast<int>(dtNextPow2(static_cast<unsigned int>(maxNodes / 4)));
        m_nodePool = dtAllocNodePool(maxNodes, buckets ? buckets : 1);
        m_heuristics = static_cast<float*>(dtAlloc(sizeof(float) * std::size_t(maxNodes)));
        if (!m_nodePool || !m_heuristics)
        {
            dtFreeNodePool(m_nodePool);
            dtFree(m_heuristics);
            // Both pointers must be null after the free, or the destructor or the next init would
            // free them again.
            m_nodePool = nullptr;
            m_heuristics = nullptr;
            return DT_FAILURE | DT_OUT_OF_MEMORY;
        }
    }
    else
        m_nodePool->clear();

    if (!m_tinyNodePool)
    {
        m_tinyNodePool = dtAllocNodePool(kTinyPoolNodes, kTinyPoolBuckets);
        if (!m_tinyNodePool)
            return DT_FAILURE | DT_OUT_OF_MEMORY;
    }
    else
        m_tinyNodePool->clear();

    if (!m_openList || m_openList->getCapacity() < maxNodes)
    {
        dtFreeNodeQueue(m_openList);
        m_openList = dtAllocNodeQueue(maxNodes);
        if (!m_openList)
            return DT_FAILURE | DT_OUT_OF_MEMORY;
    }
    else
        m_openList->clear();
    return DT_SUCCESS;
}

bool dtNavMeshQuery::isValidPolyRef(dtPolyRef ref, const dtQueryFilter* filter) const
{
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return false;
    return filter->passFilter(ref, tile, poly);
}

// A ref that does not resolve gives 0xFFFF, which a caller can't tell from a polygon that has all
// sixteen flags set.
unsigned int dtNavMeshQuery::getPolyFlags(dtPolyRef ref) const
{
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return 0xFFFF;
    return poly->flags;
}

// Measures from the polygon's closest point to the goal, not from where the path enters it, so the
// result is the same whichever neighbour reaches the polygon and can be kept for the whole search.
float dtNavMeshQuery::heuristicTo(dtPolyRef ref, const dtMeshTile* tile, const dtPoly* poly,
                                  const float* endPos) const
{
    float closest[3];
    closestPointOnResolvedPoly(ref, tile, poly, endPos, closest);
    return dtVdist(closest, endPos) * kHeuristicScale;
}

// Drops the previous search even when the arguments are rejected, because m_query is reset first.
// The filter is not asked about the start polygon, and about a different goal polygon only when
// the search reaches it, so a goal it rejects leads to a partial path and not to an error here.
dtStatus dtNavMeshQuery::initSlicedFindPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos,
                                            const float* endPos, const dtQueryFilter* filter)
{
    resetQuery(m_query);
    m_query.startRef = startRef;
    m_query.endRef = endRef;
    dtVcopy(m_query.startPos, startPos);
    dtVcopy(m_query.endPos, endPos);
    m_query.filter = filter;

    if (!m_nav || !filter || !m_nav->isValidPolyRef(startRef) || !m_nav->isValidPolyRef(endRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    // No node is created in this case and lastBestNode stays null; finalizeFrom handles equal refs
    // without using it.
    if (startRef == endRef)
    {
        m_query.status = DT_SUCCESS;
        return DT_SUCCESS;
    }

    m_nodePool->clear();
    m_openList->clear();
    const dtMeshTile* startTile = nullptr;
    const dtPoly* startPoly = nullptr;
    m_nav->getTileAndPolyByRefUnsafe(startRef, &startTile, &startPoly);
    const float h = heuristicTo(startRef, startTile, startPoly, endPos);
    dtNode* startNode = m_nodePool->getNode(startRef);
    // Pool indices start at 1, since 0 in pidx means no parent, so the array slot is the index
    // minus one.
    m_heuristics[m_nodePool->getNodeIdx(startNode) - 1] = h;
    dtVcopy(startNode->pos, startPos);
    startNode->pidx = 0;
    startNode->cost = 0;
    startNode->total = h;
    startNode->id = startRef;
    startNode->flags = DT_NODE_OPEN;
    m_openList->push(startNode);
    m_query.lastBestNode = startNode;
    m_query.lastBestNodeCost = h;
    m_query.status = DT_IN_PROGRESS;
    return m_query.status;
}

// Expands at most maxIter nodes and may be called again while it returns DT_IN_PROGRESS. doneIters
// may be null, and it is not written when the search was already over or fails.
dtStatus dtNavMeshQuery::updateSlicedFindPath(int maxIter, int* doneIters)
{
    if (!dtStatusInProgress(m_query.status))
        return m_query.status;
    // The mesh can change between slices, so the stored refs are checked again before the search
    // goes on.
    if (!m_nav->isValidPolyRef(m_query.startRef) || !m_nav->isValidPolyRef(m_query.endRef))
    {
        m_query.status = DT_FAILURE;
        return DT_FAILURE;
    }

    // The loop works on local copies: its stores into nodes could otherwise
    // alias the query's own fields, and each would be read again after every
    // store.
    const dtNavMesh& nav = *m_nav;
    dtNodePool& pool = *m_nodePool;
    dtNodeQueue& openList = *m_openList;
    float* const heuristics = m_heuristics;
    const dtQueryFilter& filter = *m_query.filter;
    const dtPolyRef endRef = m_query.endRef;
    float endPos[3];
    dtVcopy(endPos, m_query.endPos);
    dtNode* lastBestNode = m_query.lastBestNode;
    float lastBestNodeCost = m_query.lastBestNodeCost;
    dtStatus status = m_query.status;
    // A return from inside or after the loop must go through here, or the progress in the local
    // copies is lost to the next slice and to finalize.
    const auto finish = [&](dtStatus result)
    {
        m_query.lastBestNode = lastBestNode;
        m_query.lastBestNodeCost = lastBestNodeCost;
        m_query.status = result;
        return result;
    };

    int iter = 0;
    while (iter < maxIter && !openList.empty())
    {
        ++iter;
        dtNode* bestNode = openList.pop();
        bestNode->flags = (bestNode->flags & ~DT_NODE_OPEN) | DT_NODE_CLOSED;
        const dtPolyRef bestRef = bestNode->id;
        // The search ends when the goal is taken from the queue, not when it is first reached,
        // because a cheaper way into it may turn up while it waits there.
        if (bestRef == endRef)
        {
            lastBestNode = bestNode;
            if (doneIters)
                *doneIters = iter;
            return finish(DT_SUCCESS | (status & DT_STATUS_DETAIL_MASK));
        }

        const dtMeshTile* bestTile = nullptr;
        const dtPoly* bestPoly = nullptr;
        if (dtStatusFailed(nav.getTileAndPolyByRef(bestRef, &bestTile, &bestPoly)))
            return finish(DT_FAILURE);
        dtPolyRef parentRef = 0;
        if (bestNode->pidx)
        {
            parentRef = pool.getNodeAtIdx(bestNode->pidx)->id;
            const dtMeshTile* parentTile = nullptr;
            const dtPoly* parentPoly = nullptr;
            if (dtStatusFailed(nav.getTileAndPolyByRef(parentRef, &parentTile, &parentPoly)))
                return finish(DT_FAILURE);
        }
        const unsigned int bestIdx = pool.getNodeIdx(bestNode);
        const float bestCost = bestNode->cost;
        float bestPos[3];
        dtVcopy(bestPos, bestNode->pos);

        for (unsigned int i = bestPoly->firstLink; i != DT_NULL_LINK; i = bestTile->links[i].next)
        {
            const dtLink& link = bestTile->links[i];
            const dtPolyRef neighbourRef = link.ref;
            if (!neighbourRef || neighbourRef == parentRef)
                continue;
            const dtMeshTile* neighbourTile = nullptr;
            const dtPoly* neighbourPoly = nullptr;
            nav.getTileAndPolyByRefUnsafe(neighbourRef, &neighbourTile, &neighbourPoly);
            if (!filter.passFilter(neighbourRef, neighbourTile, neighbourPoly))
                continue;
            dtNode* neighbourNode = pool.getNode(neighbourRef);
            if (!neighbourNode)
            {
                // A full pool costs only this neighbour: the search goes on with the nodes it has,
                // and the bit reaches the caller through the status.
                status |= DT_OUT_OF_NODES;
                continue;
            }

            const unsigned int neighbourFlags = neighbourNode->flags;
            float& heuristic = heuristics[pool.getNodeIdx(neighbourNode) - 1];
            // Zero flags mean the node is new in this search. Its position and heuristic are set
            // once and kept even if a cheaper parent is found later, so rival routes are compared
            // at the same point.
            if (neighbourFlags == 0)
            {
                heuristic = neighbourRef == endRef ? 0.0f
                                                   : heuristicTo(neighbourRef, neighbourTile, neighbourPoly, endPos);
                placeOnPortal(link, bestRef, bestPoly, bestTile, neighbourPoly, neighbourTile, bestPos,
                              neighbourNode->pos);
            }

            // The step to the portal is charged to the polygon being left, and the goal also gets
            // the leg from its portal to the end point. With 10 spent so far, 4 to the portal and
            // 3 inside the goal polygon, the goal costs 17; its heuristic is 0, so its total is 17
            // as well.
            float cost = bestCost + filter.getCostWithOverride(bestPos, neighbourNode->pos, bestTile, bestPoly);
            if (neighbourRef == endRef)
                cost += filter.getCostWithOverride(neighbourNode->pos, endPos, neighbourTile, neighbourPoly);
            const float h = heuristic;
            // Remembers the node with the lowest estimate, which finalize falls back on when the
            // goal was not reached. On a tie the earlier node stays.
            if (h < lastBestNodeCost)
            {
                lastBestNodeCost = h;
                lastBestNode = neighbourNode;
            }

            const float total = cost + h;
            // A known node changes only for a strictly lower total: with 20 stored, another route
            // at 20 is dropped.
            if ((neighbourFlags & (DT_NODE_OPEN | DT_NODE_CLOSED)) && total >= neighbourNode->total)
                continue;
            neighbourNode->pidx = bestIdx;
            neighbourNode->id = neighbourRef;
            neighbourNode->cost = cost;
            neighbourNode->total = total;
            // An open node is already queued and only needs its place corrected; a push would
            // queue it twice. A closed node that became cheaper is queued again so that its
            // neighbours see the new cost.
            if (neighbourFlags & DT_NODE_OPEN)
            {
                neighbourNode->flags = neighbourFlags & ~DT_NODE_CLOSED;
                openList.modify(neighbourNode);
            }
            else
            {
                neighbourNode->flags = (neighbourFlags & ~DT_NODE_CLOSED) | DT_NODE_OPEN;
                openList.push(neighbourNode);
            }
        }
    }
    // With nothing left to expand the search is over even without the goal. The detail bits are
    // kept, and finalizeFrom adds DT_PARTIAL_RESULT.
    if (openList.empty())
        status = DT_SUCCESS | (status & DT_STATUS_DETAIL_MASK);
    if (doneIters)
        *doneIters = iter;
    return finish(status);
}

void dtNavMeshQuery::placeOnPortal(const dtLink& link, dtPolyRef from, const dtPoly* fromPoly,
                                   const dtMeshTile* fromTile, const dtPoly* toPoly, const dtMeshTile* toTile,
                                   const float* fromPos, float* pos) const
{
    float left[3], right[3];
    if (dtStatusFailed(portalOfLink(link, from, fromPoly, fromTile, toPoly, toTile, left, right)))
    {
        // Without a portal both ends take fromPos, so the length below is zero and the node is
        // placed at fromPos itself.
        dtVcopy(left, fromPos);
        dtVcopy(right, left);
    }
    float d[3], rel[3];
    dtVsub(d, right, left);
    const float lenSqr = dtVlenSqr(d);
    if (lenSqr > 0.0001f)
    {
        dtVsub(rel, fromPos, left);
        // Projects fromPos onto the portal and keeps the result off its ends. For a portal from x
        // = 0 to x = 10, a fromPos at x = 7 gives 70 / 100 = 0.7 and lands at 7, while x = -3
        // gives -0.3, which is clamped to 0.05 and lands at 0.5.
        const float t = dtClamp(dtVdot(rel, d) / lenSqr, 0.05f, 0.95f);
        dtVmad(pos, left, d, t);
    }
    else
        dtVcopy(pos, left);
}

// Writes the path from the start to endNode and ends the query. The reversal overwrites the parent
// links, and the reset leaves the status failed, so a later update or finalize returns failure
// instead of walking them.
dtStatus dtNavMeshQuery::finalizeFrom(dtNode* endNode, dtPolyRef* path, int* pathCount, int maxPath)
{
    dtStatus details = m_query.status & DT_STATUS_DETAIL_MASK;
    int n = 0;
    if (m_query.startRef == m_query.endRef)
    {
        if (maxPath > 0)
            path[n++] = m_query.startRef;
        else
            details |= DT_BUFFER_TOO_SMALL;
    }
    else
    {
        if (endNode->id != m_query.endRef)
            details |= DT_PARTIAL_RESULT;
        // Reverse the parent chain so it can be walked from the start.
        dtNode* prev = nullptr;
        dtNode* node = endNode;
        do
        {
            // The parent must be read before pidx is turned round. The start node's pidx of 0
            // yields null and ends the loop.
            dtNode* next = m_nodePool->getNodeAtIdx(node->pidx);
            node->pidx = m_nodePool->getNodeIdx(prev);
            prev = node;
            node = next;
        } while (node);
        for (node = prev; node; node = m_nodePool->getNodeAtIdx(node->pidx))
        {
            // Because the walk begins at the start, a short buffer loses the far end: A, B, C with
            // maxPath 2 gives A, B and DT_BUFFER_TOO_SMALL.
            if (n >= maxPath)
            {
                details |= DT_BUFFER_TOO_SMALL;
                break;
            }
            path[n++] = node->id;
        }
    }
    *pathCount = n;
    resetQuery(m_query);
    return DT_SUCCESS | details;
}

// Also works on a search still in progress; the path then leads to the node with the lowest
// heuristic so far.
dtStatus dtNavMeshQuery::finalizeSlicedFindPath(dtPolyRef* path, int* pathCount, int maxPath)
{
    *pathCount = 0;
    if (dtStatusFailed(m_query.status))
    {
        resetQuery(m_query);
        return DT_FAILURE;
    }
    return finalizeFrom(m_query.lastBestNode, path, pathCount, maxPath);
}

dtStatus dtNavMeshQuery::finalizeSlicedFindPathPartial(const dtPolyRef* existing, int existingSize, dtPolyRef* path,
                                                       int* pathCount, int maxPath)
{
    *pathCount = 0;
    if (existingSize <= 0)
        return DT_FAILURE;
    if (dtStatusFailed(m_query.status))
    {
        resetQuery(m_query);
        return DT_FAILURE;
    }
    dtNode* node = nullptr;
    if (m_query.startRef != m_query.endRef)
    {
        // Scans the existing path from its far end, so the result leads to the last of its
        // polygons that this search has reached.
        for (int i = existingSize - 1; i >= 0 && !node; --i)
            node = m_nodePool->findNode(existing[i]);
        if (!node)
            return DT_FAILURE;
    }
    return finalizeFrom(node, path, pathCount, maxPath);
}

const dtLink* dtNavMeshQuery::findLink(const dtMeshTile* fromTile, const dtPoly* fromPoly, dtPolyRef to) const
{
    for (unsigned int i = fromPoly->firstLink; i != DT_NULL_LINK; i = fromTile->links[i].next)
        if (fromTile->links[i].ref == to)
            return &fromTile->links[i];
    return nullptr;
}

dtStatus dtNavMeshQuery::getPortalPoints(dtPolyRef from, dtPolyRef to, float* left, float* right,
                                         unsigned char& fromType, unsigned char& toType) const
{
    const dtMeshTile* fromTile = nullptr;
    const dtPoly* fromPoly = nullptr;
    const dtMeshTile* toTile = nullptr;
    const dtPoly* toPoly = nullptr;
    if (dtStatusFailed(m_nav->getTileAndPolyByRef(from, &fromTile, &fromPoly)) ||
        dtStatusFailed(m_nav->getTileAndPolyByRef(to, &toTile, &toPoly)))
        return DT_FAILURE | DT_INVALID_PARAM;
    fromType = fromPoly->getType();
    toType = toPoly->getType();
    return portalPoints(from, fromPoly, fromTile, to, toPoly, toTile, left, right);
}

dtStatus dtNavMeshQuery::portalPoints(dtPolyRef from, const dtPoly* fromPoly, const dtMeshTile* fromTile,
                                      dtPolyRef to, const dtPoly* toPoly, const dtMeshTile* toTile, float* left,
                                      float* right) const
{
    // A lookup by ref gives the first link to that polygon. The search instead hands the link it
    // is following to portalOfLink, which matters when two polygons share several links.
    const dtLink* link = findLink(fromTile, fromPoly, to);
    if (!link)
        return DT_FAILURE | DT_INVALID_PARAM;
    return portalOfLink(*link, from, fromPoly, fromTile, toPoly, toTile, left, right);
}

dtStatus dtNavMeshQuery::portalOfLink(const dtLink& link, dtPolyRef from, const dtPoly* fromPoly,
                                      const dtMeshTile* fromTile, const dtPoly* toPoly, const dtMeshTile* toTile,
                                      float* left, float* right) const
{
    // At an off-mesh connection the portal shrinks to a single point: link.edge selects the
    // connection's end vertex, and left equals right.
    if (fromPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        dtVcopy(left, &fromTile->verts[fromPoly->verts[link.edge] * 3]);
        dtVcopy(right, left);
        return DT_SUCCESS;
    }
    if (toPoly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        // The link into the connection does not say which of its ends is joined here, so the link
        // back is needed to pick the vertex.
        const dtLink* back = findLink(toTile, toPoly, from);
        if (!back)
            return DT_FAILURE | DT_INVALID_PARAM;
        dtVcopy(left, &toTile->verts[toPoly->verts[back->edge] * 3]);
        dtVcopy(right, left);
        return DT_SUCCESS;
    }
    const int v0 = fromPoly->verts[link.edge];
    // The modulo closes the polygon: edge 3 of a four-sided one runs from vertex 3 to vertex 0.
    const int v1 = fromPoly->verts[(link.edge + 1) % fromPoly->vertCount];
    dtVcopy(left, &fromTile->verts[v0 * 3]);
    dtVcopy(right, &fromTile->verts[v1 * 3]);
    // A link across a tile border may cover only part of the edge, given in steps of 1/255. With
    // bmin 51 and bmax 204 the portal runs from 0.2 to 0.8 of the edge, so an edge from x = 0 to x
    // = 10 yields 2 to 8.
    if (link.side != DT_LINK_INTERNAL && (link.bmin != 0 || link.bmax != 255))
    {
        const float s = 1.0f / 255.0f;
        dtVlerp(left, &fromTile->verts[v0 * 3], &fromTile->verts[v1 * 3], dtMax(link.bmin * s, 0.0f));
        dtVlerp(right, &fromTile->verts[v0 * 3], &fromTile->verts[v1 * 3], dtMin(link.bmax * s, 1.0f));
    }
    return DT_SUCCESS;
}

namespace
{
// Collects straight-path points; a point equal to the last one only renames it.
struct StraightPathWriter
{
    float* points;
    unsigned char* flags;
    dtPolyRef* refs;
    int max;
    int count = 0;

    bool full() const { return count >= max; }
    const float* last() const { return &points[(count - 1) * 3]; }
    void set(int i, const float* pos, unsigned char flag, dtPolyRef ref)
    {
        dtVcopy(&points[i * 3], pos);
        if (flags)
            flags[i] = flag;
        if (refs)
            refs[i] = ref;
    }
    // Does not check for room, so callers must make sure that the buffer is not full.
    void push(const float* pos, unsigned char flag, dtPolyRef ref) { set(count++, pos, flag, ref); }

    // In progress while the walk should go on; otherwise the final status.
    dtStatus appendCorner(const float* pos, unsigned char flag, dtPolyRef ref)
    {
        if (count > 0 && dtVequal(last(), pos))
        {
            set(count - 1, pos, flag, ref);
            return DT_IN_PROGRESS;
        }
        push(pos, flag, ref);
        // Tested before the end flag, so an end point that takes the last slot is reported as
        // DT_BUFFER_TOO_SMALL too.
        if (full())
            return DT_SUCCESS | DT_BUFFER_TOO_SMALL;
        if (flag == DT_STRAIGHTPATH_END)
            return DT_SUCCESS;
        return DT_IN_PROGRESS;
    }
};

// findStraightPath pairs a zero ref with the end point, so a zero ref decides the flag before the
// type is looked at.
unsigned char cornerFlags(dtPolyRef ref, unsigned char type)
{
    if (!ref)
        return DT_STRAIGHTPATH_END;
    return type == DT_POLYTYPE_OFFMESH_CONNECTION ? DT_STRAIGHTPATH_OFFMESH_CONNECTION : 0;
}
}

// Pulls a string through the portals between the path's polygons and writes a point wherever it
// bends. Both end points are first moved onto the first and last polygon. A buffer that fills up
// still counts as success, with DT_BUFFER_TOO_SMALL added and the points so far kept.
dtStatus dtNavMeshQuery::findStraightPath(const float* startPos, const float* endPos, const dtPolyRef* path,
                                          int pathSize, float* straightPath, unsigned char* straightPathFlags,
                                          dtPolyRef* straightPathRefs, int* straightPathCount,
                                          int maxStraightPath) const
{
    *straightPathCount = 0;
    if (maxStraightPath <= 0 || !path || pathSize <= 0 || !path[0])
        return DT_FAILURE | DT_INVALID_PARAM;
    float closestStartPos[3];
    if (dtStatusFailed(closestPointOnPoly(path[0], startPos, closestStartPos)))
        return DT_FAILURE | DT_INVALID_PARAM;

    if (!std::isfinite(closestStartPos[0]) || !std::isfinite(closestStartPos[2]))
        return DT_FAILURE | DT_INVALID_PARAM;

    StraightPathWriter out{straightPath, straightPathFlags, straightPathRefs, maxStraightPath};
    out.push(closestStartPos, DT_STRAIGHTPATH_START, path[0]);
    if (maxStraightPath < 2)
    {
        *straightPathCount = 1;
        return DT_SUCCESS | DT_BUFFER_TOO_SMALL;
    }
    float closestEndPos[3];
    if (dtStatusFailed(closestPointOnPoly(path[pathSize - 1], endPos, closestEndPos)))
        return DT_FAILURE | DT_INVALID_PARAM;

    if (pathSize > 1)
    {
        // The funnel is the wedge from the apex to the left and right points, tested in the xz
        // plane. Each portal may narrow it, and the stored index, ref and type tell where each
        // side was last set.
        float portalApex[3], portalLeft[3], portalRight[3];
        dtVcopy(portalApex, closestStartPos);
        dtVcopy(portalLeft, portalApex);
        dtVcopy(portalRight, portalApex);
        int apexIndex = 0, leftIndex = 0, rightIndex = 0;
        unsigned char leftPolyType = 0, rightPolyType = 0;
        dtPolyRef leftPolyRef = path[0], rightPolyRef = path[0];
        // A portal side that crosses the other one becomes the new apex: its
        // corner is written out and the funnel closes onto it.
        const auto restartAt = [&](const float* corner, int cornerIndex, dtPolyRef cornerRef,
                                   unsigned char cornerType)
        {
            dtVcopy(portalApex, corner);
            apexIndex = cornerIndex;
            const dtStatus stat = out.appendCorner(portalApex, cornerFlags(cornerRef, cornerType), cornerRef);
            // With both sides on the apex the funnel has no width, so the next portal passes the
            // tests for either side and opens it again.
            dtVcopy(portalLeft, portalApex);
            dtVcopy(portalRight, portalApex);
            leftIndex = rightIndex = apexIndex;
            return stat;
        };

        // Each restart moves the apex forward on sound geometry; the budget
        // stops coordinates that overflow to infinity from restarting forever.
        long long budget = static_cast<long long>(pathSize) * (pathSize + 1);
        // Each pass takes the portal out of path[i], and the last pass uses the end point for both
        // sides. A restart sets i back to the apex's portal, and ++i then moves to the one after
        // it. Three polygons allow 3 * 4 = 12 passes; when they run out, the end point is written
        // below.
        for (int i = 0; i < pathSize && budget-- > 0; ++i)
        {
            float left[3], right[3];
            unsigned char fromType = 0, toType = 0;
            if (i + 1 < pathSize)
            {
                if (dtStatusFailed(getPortalPoints(path[i], path[i + 1], left, right, fromType, toType)))
                {
                    // The path no longer holds together: end it at the point of
                    // the last good polygon nearest to the goal.
                    closestPointOnPolyBoundary(path[i], endPos, closestEndPos);
                    if (out.full())
                    {
                        *straightPathCount = out.count;
                        return DT_SUCCESS | DT_BUFFER_TOO_SMALL;
                    }
                    out.push(closestEndPos, 0, path[i]);
                    *straightPathCount = out.count;
                    return DT_SUCCESS;
                }
                float t;
                // A start that already lies on the first portal would give a wedge with no usable
                // direction, so that portal is skipped.
                if (i == 0 && dtDistancePtSegSqr2D(portalApex, left, right, t) < dtSqr(0.001f))
                    continue;
            }
            else
            {
                dtVcopy(left, closestEndPos);
                dtVcopy(right, closestEndPos);
                toType = DT_POLYTYPE_GROUND;
            }
            // A corner is stored with the ref of the polygon entered behind its portal; 0 on the
            // last pass marks the end point.
            const dtPolyRef nextRef = i + 1 < pathSize ? path[i + 1] : 0;

            // An area of zero or less means the new right point does not widen the funnel. In (x,
            // z), take apex (0, 0), left (-1, 1) and right (1, 1). A new right of (0, 2) gives -2
            // here and 2 against the left side, so the funnel narrows. (-4, 2) gives -6 and -2: it
            // has crossed the left side, and (-1, 1) becomes the next corner.
            if (dtTriArea2D(portalApex, portalRight, right) <= 0.0f)
            {
                if (dtVequal(portalApex, portalRight) || dtTriArea2D(portalApex, portalLeft, right) > 0.0f)
                {
                    dtVcopy(portalRight, right);
                    rightPolyRef = nextRef;
                    rightPolyType = toType;
                    rightIndex = i;
                }
                else
                {
                    const dtStatus stat = restartAt(portalLeft, leftIndex, leftPolyRef, leftPolyType);
                    if (stat != DT_IN_PROGRESS)
                    {
                        *straightPathCount = out.count;
                        return stat;
                    }
                    i = apexIndex;
                    continue;
                }
            }

            if (dtTriArea2D(portalApex, portalLeft, left) >= 0.0f)
            {
                if (dtVequal(portalApex, portalLeft) || dtTriArea2D(portalApex, portalRight, left) < 0.0f)
                {
                    dtVcopy(portalLeft, left);
                    leftPolyRef = nextRef;
                    leftPolyType = toType;
                    leftIndex = i;
                }
                else
                {
                    // This branch also ends a walk whose end point lies inside an open funnel. The
                    // end has just become portalRight, so the area against it is 0 and not below
                    // 0; it is written with ref 0, gets DT_STRAIGHTPATH_END, and its status is
                    // returned.
                    const dtStatus stat = restartAt(portalRight, rightIndex, rightPolyRef, rightPolyType);
                    if (stat != DT_IN_PROGRESS)
                    {
                        *straightPathCount = out.count;
                        return stat;
                    }
                    i = apexIndex;
                    continue;
                }
            }
        }
    }

    // Drops a last point equal to the end so that it is not written twice. If start and end
    // coincide in a single polygon, the one point left carries the end flag and ref 0, not the
    // start flag.
    if (out.count > 0 && dtVequal(out.last(), closestEndPos))
        --out.count;
    if (out.full())
    {
        *straightPathCount = out.count;
        return DT_SUCCESS | DT_BUFFER_TOO_SMALL;
    }
    out.push(closestEndPos, DT_STRAIGHTPATH_END, 0);
    *straightPathCount = out.count;
    return out.full() ? DT_SUCCESS | DT_BUFFER_TOO_SMALL : DT_SUCCESS;
}
