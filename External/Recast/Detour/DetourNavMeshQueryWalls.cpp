// Searches that look for walls and nearby polygons: closest edge, circle
// sweep, distance to the nearest wall, moving along the surface, the local
// neighbourhood and a polygon's wall segments.
#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/Detour/DetourNavMeshQuery.h"
#include "External/Recast/Detour/DetourNode.h"
#include "External/Recast/Detour/DetourTilePolygons.h"

#include <cfloat>
#include <cmath>

namespace
{
// Capacity of FifoStack. push does not check it, so callers test full() first.
constexpr int kMaxStack = 48;
// In moveAlongSurface, passing neighbours beyond this many on one edge are ignored.
constexpr int kMaxEdgeNeighbours = 8;
// Includes the two end markers that getPolyWallSegments adds to an edge's links.
constexpr int kMaxEdgeIntervals = 16;

// The first link of a polygon across one of its edges; 0 when none.
dtPolyRef linkAcrossEdge(const dtMeshTile* tile, const dtPoly* poly, int edge)
{
    for (unsigned int i = poly->firstLink; i != DT_NULL_LINK; i = tile->links[i].next)
        if (tile->links[i].edge == edge)
            return tile->links[i].ref;
    return 0;
}

// Horizontal unit vector at right angles to the edge: from (0, 0) to (1, 0) in x and z it is (0,
// 0, -1). An edge without horizontal length gives zero.
void wallNormal(const float* a, const float* b, float* normal)
{
    dtVset(normal, b[2] - a[2], 0.0f, a[0] - b[0]);
    if (dtVlenSqr(normal) > 0.0f)
        dtVnormalize(normal);
}

// First time in [0, 1) at which a circle of radius r moving from start to end
// touches segment a-b (horizontally).
bool circleTouchTime(const float* start, const float* end, float r, const float* a, const float* b, float& t)
{
    float tseg;
    // A circle already touching at the start gives time 0; the small margin absorbs rounding for
    // one that rests exactly against the edge.
    if (dtDistancePtSegSqr2D(start, a, b, tseg) <= r * r + 1e-6f)
    {
        t = 0.0f;
        return true;
    }
    const float dx = end[0] - start[0], dz = end[2] - start[2];
    const float ex = b[0] - a[0], ez = b[2] - a[2];
    const float elenSqr = ex * ex + ez * ez;
    float best = FLT_MAX;
    if (elenSqr > 0.0f)
    {
        const float elen = std::sqrt(elenSqr);
        const float nx = ez / elen, nz = -ex / elen;
        // d0 is the signed distance from the start to the edge's line and dd its change over the
        // whole move, so contact is where d0 + dd * t equals r or -r. With d0 = 5, dd = -10 and r
        // = 1 the times are 0.4 and 0.6, and the smaller is kept.
        const float d0 = nx * (start[0] - a[0]) + nz * (start[2] - a[2]);
        const float dd = nx * dx + nz * dz;
        // With dd = 0 the circle moves parallel to the line and its distance does not change, so
        // just the end points are left to test.
        for (int sgn = 1; dd != 0.0f && sgn >= -1; sgn -= 2)
        {
            const float tc = (static_cast<float>(sgn) * r - d0) / dd;
            if (tc < 0.0f || tc >= 1.0f)
                continue;
            const float cx = start[0] + dx * tc - a[0], cz = start[2] + dz * tc - a[2];
            // The contact counts only if it falls between a and b; beyond them the line is not
            // part of the wall.
            const float u = (cx * ex + cz * ez) / elenSqr;
            if (u >= 0.0f && u <= 1.0f)
                best = dtMin(best, tc);
        }
    }
    if (best == FLT_MAX)
    {
        const float* ends[2] = {a, b};
        for (const float* p : ends)
        {
            const float sx = start[0] - p[0], sz = start[2] - p[2];
            const float qa = dx * dx + dz * dz;
            const float qb = 2.0f * (dx * sx + dz * sz);
            const float qc = sx * sx + sz * sz - r * r;
            // Solves |s + d * t| = r for one end point. Heading straight at a point 5 away over a
            // move of 10 with r = 1 gives 100, -100 and 24, a discriminant of 400 and the smaller
            // root 0.4, the moment of first contact. No motion or a negative discriminant means
            // this end is not touched.
            const float disc = qb * qb - 4.0f * qa * qc;
            if (qa <= 0.0f || disc < 0.0f)
                continue;
            const float t0 = (-qb - std::sqrt(disc)) / (2.0f * qa);
            if (t0 >= 0.0f && t0 < 1.0f)
                best = dtMin(best, t0);
        }
    }
    if (best >= 1.0f)
        return false;
    t = best;
    return true;
}

// Writes the polygons of a node's parent chain from the start, reversing the
// chain in place.
dtStatus writeChain(dtNodePool* pool, dtNode* endNode, dtPolyRef* out, int* count, int max)
{
    // The first pass turns the parent links round so that the second can walk from start to end
    // without extra storage. The search tree in the pool is changed by this, so it must be the
    // last use of the chain.
    dtNode* prev = nullptr;
    dtNode* node = endNode;
    while (node)
    {
        dtNode* next = pool->getNodeAtIdx(node->pidx);
        node->pidx = pool->getNodeIdx(prev);
        prev = node;
        node = next;
    }
    int n = 0;
    dtStatus status = DT_SUCCESS;
    for (node = prev; node; node = pool->getNodeAtIdx(node->pidx))
    {
        // Too small a buffer loses the far end of the chain and keeps the part next to the start.
        if (n >= max)
        {
            status |= DT_BUFFER_TOO_SMALL;
            break;
        }
        out[n++] = node->id;
    }
    *count = n;
    return status;
}

// Despite its name a queue: nodes leave in the order they came, which makes the searches using it
// breadth first. popFront shifts the rest down, at most 47 pointers, and needs a non-empty queue.
struct FifoStack
{
    dtNode* nodes[kMaxStack];
    int size = 0;

    bool full() const { return size >= kMaxStack; }
    void push(dtNode* node) { nodes[size++] = node; }
    dtNode* popFront()
    {
        dtNode* front = nodes[0];
        --size;
        for (int i = 0; i < size; ++i)
            nodes[i] = nodes[i + 1];
        return front;
    }
};
}

// Best-first search in which a node's total is the cost of the one edge it was entered by, not a
// sum along the way. A solid edge leads to reference 0, which gets a node like a polygon, so the
// cheapest wall is met when that node is popped. A polygon the filter refuses stops the search
// too. Returns true only if the edge responsible was found, and wallStart and wallEnd are valid
// only then.
template <class EdgeCost>
bool dtNavMeshQuery::floodToWall(dtPolyRef startRef, const dtQueryFilter* filter, const EdgeCost& edgeCost,
                                 float* stopCost, unsigned int* hitFlags, float* wallStart, float* wallEnd)
{
    // The pool and open list are shared with the other searches of this query object, so their
    // earlier contents are lost here.
    m_nodePool->clear();
    m_openList->clear();
    dtNode* startNode = m_nodePool->getNode(startRef);
    startNode->pidx = 0;
    startNode->cost = 0;
    startNode->total = 0;
    startNode->flags = DT_NODE_OPEN;
    m_openList->push(startNode);

    while (!m_openList->empty())
    {
        dtNode* node = m_openList->pop();
        node->flags &= ~DT_NODE_OPEN;
        node->flags |= DT_NODE_CLOSED;

        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        bool stop = false;
        // Reference 0 is a solid edge and has no flags; it must be caught before the lookup, which
        // needs a real polygon.
        if (!node->id)
        {
            *hitFlags = 0;
            stop = true;
        }
        else
        {
            m_nav->getTileAndPolyByRefUnsafe(node->id, &tile, &poly);
            if (!filter->passFilter(node->id, tile, poly))
            {
                *hitFlags = poly->flags;
                stop = true;
            }
        }
        if (stop)
        {
            *stopCost = node->total;
            // Without a parent the start polygon itself was refused, so there is no edge to
            // report.
            const dtNode* parent = m_nodePool->getNodeAtIdx(node->pidx);
            if (!parent)
                return false;
            // The parent's edge that gave this node its cost.
            const dtMeshTile* pt = nullptr;
            const dtPoly* pp = nullptr;
            m_nav->getTileAndPolyByRefUnsafe(parent->id, &pt, &pp);
            const int nv = pp->vertCount;
            for (int k = 0; k < nv; ++k)
            {
                // Visits the edges in the same order as the expansion below, 3, 0, 1, 2 for four
                // corners, so among equal costs it finds the edge that set the total. The exact
                // comparison works because edgeCost is repeated on the same corners.
                const int j = (nv - 1 + k) % nv;
                const float* va = &pt->verts[pp->verts[j] * 3];
                const float* vb = &pt->verts[pp->verts[(j + 1) % nv] * 3];
                float cost;
                if (linkAcrossEdge(pt, pp, j) == node->id && edgeCost(va, vb, cost) && cost == node->total)
                {
                    dtVcopy(wallStart, va);
                    dtVcopy(wallEnd, vb);
                    return true;
                }
            }
            return false;
        }

        const int nv = poly->vertCount;
        for (int k = 0; k < nv; ++k)
        {
            const int j = (nv - 1 + k) % nv;
            const float* va = &tile->verts[poly->verts[j] * 3];
            const float* vb = &tile->verts[poly->verts[(j + 1) % nv] * 3];
            float cost;
            // An edge the cost function turns down is neither crossed nor counted as a wall.
            if (!edgeCost(va, vb, cost))
                continue;
            // No free node just drops this neighbour, and the search continues with those it has.
            dtNode* next = m_nodePool->getNode(linkAcrossEdge(tile, poly, j));
            if (!next || (next->flags & DT_NODE_CLOSED))
                continue;
            // An open node is re-entered only through a cheaper edge, so the total stays the
            // lowest found.
            if ((next->flags & DT_NODE_OPEN) && cost >= next->total)
                continue;
            next->pidx = m_nodePool->getNodeIdx(node);
            next->cost = cost;
            next->total = cost;
            if (next->flags & DT_NODE_OPEN)
                m_openList->modify(next);
            else
            {
                next->flags = DT_NODE_OPEN;
                m_openList->push(next);
            }
        }
    }
    return false;
}

// Runs floodToWall with the distance from pos to an edge as cost, so nearer edges are crossed
// first. If no wall is found it still returns success and leaves the outputs untouched, so a
// caller that needs to tell must preset them.
dtStatus dtNavMeshQuery::findClosestEdge(dtPolyRef startRef, const float* pos, const dtQueryFilter* filter,
                                         unsigned int* hitFlags, float* hitNormal, float* hitPos)
{
    if (!m_nav || !m_nav->isValidPolyRef(startRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    const auto edgeDistance = [pos](const float* va, const float* vb, float& cost) {
        float pt[3];
        // The nearest point is chosen horizontally, but the distance to it includes height.
        dtVlerp(pt, va, vb, dtDistancePtSegParam2D(pos, va, vb));
        cost = dtVdist(pos, pt);
        return true;
    };
    float stopCost = 0.0f, a[3], b[3];
    unsigned int flags = 0;
    if (!floodToWall(startRef, filter, edgeDistance, &stopCost, &flags, a, b))
        return DT_SUCCESS;
    if (hitFlags)
        *hitFlags = flags;
    if (hitPos)
        dtVlerp(hitPos, a, b, dtDistancePtSegParam2D(pos, a, b));
    if (hitNormal)
        wallNormal(a, b, hitNormal);
    return DT_SUCCESS;
}

// Uses the time of first touch as the edge cost in floodToWall, so the flood spreads only through
// edges the moving circle touches. *t stays 1 when nothing stops it, and hitFlags and hitNormal
// are then left untouched.
dtStatus dtNavMeshQuery::sweepCircle(dtPolyRef startRef, const float* startPos, const float* endPos, float radius,
                                     const dtQueryFilter* filter, unsigned int* hitFlags, float* hitNormal, float* t)
{
    if (!m_nav || !m_nav->isValidPolyRef(startRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    *t = 1.0f;
    const auto touchTime = [&](const float* va, const float* vb, float& cost) {
        // This is the start's offset from va along the unnormalised wall normal, so edges with the
        // start behind them are ignored.
        const float outer = (startPos[0] - va[0]) * (vb[2] - va[2]) - (vb[0] - va[0]) * (startPos[2] - va[2]);
        return outer >= 0.0f && circleTouchTime(startPos, endPos, radius, va, vb, cost);
    };
    float stopCost = 0.0f, a[3], b[3];
    unsigned int flags = 0;
    if (!floodToWall(startRef, filter, touchTime, &stopCost, &flags, a, b))
        return DT_SUCCESS;
    *t = stopCost;
    if (hitFlags)
        *hitFlags = flags;
    if (hitNormal)
        wallNormal(a, b, hitNormal);
    return DT_SUCCESS;
}

// Spreads outwards from the start polygon, and each nearer wall shrinks the search radius. Finding
// none is a success with *hitDist equal to maxRadius, hitPos equal to centerPos and a zero normal.
// hitPos and hitNormal may be null, hitDist may not.
dtStatus dtNavMeshQuery::findDistanceToWall(dtPolyRef startRef, const float* centerPos, float maxRadius,
                                            const dtQueryFilter* filter, float* hitDist, float* hitPos,
                                            float* hitNormal)
{
    if (!m_nav || !m_nav->isValidPolyRef(startRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    m_nodePool->clear();
    m_openList->clear();
    dtNode* startNode = m_nodePool->getNode(startRef);
    dtVcopy(startNode->pos, centerPos);
    startNode->pidx = 0;
    startNode->cost = 0;
    startNode->total = 0;
    startNode->flags = DT_NODE_OPEN;
    m_openList->push(startNode);

    // Doubles as the best squared distance so far; it starts at the limit and only decreases,
    // which prunes both walls and portals.
    float radiusSqr = dtSqr(maxRadius);
    float wallPos[3];
    dtVcopy(wallPos, centerPos);
    dtStatus status = DT_SUCCESS;
    while (!m_openList->empty())
    {
        dtNode* bestNode = m_openList->pop();
        bestNode->flags &= ~DT_NODE_OPEN;
        bestNode->flags |= DT_NODE_CLOSED;
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        m_nav->getTileAndPolyByRefUnsafe(bestNode->id, &tile, &poly);
        const dtNode* parent = m_nodePool->getNodeAtIdx(bestNode->pidx);
        const dtPolyRef parentRef = parent ? parent->id : 0;

        const int nv = poly->vertCount;
        for (int i = 0, j = nv - 1; i < nv; j = i++)
        {
            // An edge is solid unless at least one of its links leads to a polygon the filter
            // accepts; one such link opens the whole edge.
            bool solid = true;
            for (unsigned int k = poly->firstLink; k != DT_NULL_LINK && solid; k = tile->links[k].next)
            {
                const dtLink& link = tile->links[k];
                if (link.edge != j || !link.ref)
                    continue;
                const dtMeshTile* nt = nullptr;
                const dtPoly* np = nullptr;
                m_nav->getTileAndPolyByRefUnsafe(link.ref, &nt, &np);
                solid = !filter->passFilter(link.ref, nt, np);
            }
            if (!solid)
                continue;
            const float* vj = &tile->verts[poly->verts[j] * 3];
            const float* vi = &tile->verts[poly->verts[i] * 3];
            float tseg;
            const float distSqr = dtDistancePtSegSqr2D(centerPos, vj, vi, tseg);
            if (distSqr > radiusSqr)
                continue;
            radiusSqr = distSqr;
            dtVlerp(wallPos, vj, vi, tseg);
        }

        for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next)
        {
            const dtLink& link = tile->links[k];
            // Going straight back to the parent would gain nothing. The start has parentRef 0,
            // which the first test already excludes.
            if (!link.ref || link.ref == parentRef)
                continue;
            const dtMeshTile* nt = nullptr;
            const dtPoly* np = nullptr;
            m_nav->getTileAndPolyByRefUnsafe(link.ref, &nt, &np);
            if (np->getType() == DT_POLYTYPE_OFFMESH_CONNECTION || !filter->passFilter(link.ref, nt, np))
                continue;
            // This can concern only the start polygon, as off-mesh neighbours are not queued. Its
            // links are not followed.
            if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
                continue;
            const float* va = &tile->verts[poly->verts[link.edge] * 3];
            const float* vb = &tile->verts[poly->verts[(link.edge + 1) % nv] * 3];
            float tseg;
            // A passage farther away than the nearest wall so far cannot lead to a nearer one.
            if (dtDistancePtSegSqr2D(centerPos, va, vb, tseg) > radiusSqr)
                continue;
            dtNode* next = m_nodePool->getNode(link.ref);
            // Running out of nodes is flagged but does not stop the search, so the distance then
            // covers just the polygons that got a node.
            if (!next)
            {
                status |= DT_OUT_OF_NODES;
                continue;
            }
            if (next->flags & DT_NODE_CLOSED)
                continue;
            // Flags of 0 mean a node seen for the first time. Its position is set once, to the
            // middle of the portal it was found through, and later routes to it reuse that point.
            if (next->flags == 0)
            {
                float left[3], right[3];
                unsigned char fromType, toType;
                if (dtStatusFailed(getPortalPoints(bestNode->id, link.ref, left, right, fromType, toType)))
                    continue;
                dtVlerp(next->pos, left, right, 0.5f);
            }
            // The sum over portal middles decides the visiting order only; the reported distance
            // is measured directly from centerPos.
            const float total = bestNode->total + dtVdist(bestNode->pos, next->pos);
            if ((next->flags & DT_NODE_OPEN) && total >= next->total)
                continue;
            next->id = link.ref;
            next->flags &= ~DT_NODE_CLOSED;
            next->pidx = m_nodePool->getNodeIdx(bestNode);
            next->total = total;
            if (next->flags & DT_NODE_OPEN)
                m_openList->modify(next);
            else
            {
                next->flags |= DT_NODE_OPEN;
                m_openList->push(next);
            }
        }
    }

    *hitDist = std::sqrt(radiusSqr);
    if (hitPos)
        dtVcopy(hitPos, wallPos);
    if (hitNormal)
    {
        dtVset(hitNormal, centerPos[0] - wallPos[0], 0.0f, centerPos[2] - wallPos[2]);
        // Within 0.01 of the wall the direction is unreliable, so the normal is cleared;
        // findNearestPolyWithRadius tests for that case.
        if (dtVlenSqr(hitNormal) > 0.0001f)
            dtVnormalize(hitNormal);
        else
            dtVset(hitNormal, 0, 0, 0);
    }
    return status;
}

// Spreads breadth first from the start until a polygon contains endPos, and otherwise settles for
// the nearest point on an edge it looked at. visited receives the polygons from the start to the
// one holding the result. The height of resultPos is not sampled from the surface: it is that of
// endPos or of the edge.
dtStatus dtNavMeshQuery::moveAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos,
                                          const dtQueryFilter* filter, float* resultPos, dtPolyRef* visited,
                                          int* visitedCount, int maxVisitedSize)
{
    *visitedCount = 0;
    if (!m_nav || !m_nav->isValidPolyRef(startRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    m_tinyNodePool->clear();
    dtNode* startNode = m_tinyNodePool->getNode(startRef);
    startNode->pidx = 0;
    startNode->cost = 0;
    startNode->total = 0;
    startNode->flags = DT_NODE_CLOSED;
    FifoStack stack;
    stack.push(startNode);

    float bestPos[3];
    dtVcopy(bestPos, startPos);
    float bestDist = FLT_MAX;
    dtNode* bestNode = startNode;
    float searchPos[3];
    // The search is held to a circle around the middle of the move that just covers both ends: a
    // level move of 10 gives a radius of 5.001. Without it the flood would wander far from the
    // path.
    dtVlerp(searchPos, startPos, endPos, 0.5f);
    const float searchRadSqr = dtSqr(dtVdist(startPos, endPos) / 2.0f + 0.001f);

    while (stack.size)
    {
        dtNode* cur = stack.popFront();
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        m_nav->getTileAndPolyByRefUnsafe(cur->id, &tile, &poly);
        float verts[DT_VERTS_PER_POLYGON * 3];
        dtPolyVerts(tile, poly, verts);
        const int nv = poly->vertCount;
        // Reaching the end beats any edge point found before, so the search stops at once.
        if (dtPointInPolygon(endPos, verts, nv))
        {
            bestNode = cur;
            dtVcopy(bestPos, endPos);
            break;
        }
        for (int i = 0, j = nv - 1; i < nv; j = i++)
        {
            dtPolyRef neis[kMaxEdgeNeighbours];
            int nneis = 0;
            for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next)
            {
                const dtLink& link = tile->links[k];
                if (link.edge != j || !link.ref || nneis >= kMaxEdgeNeighbours)
                    continue;
                const dtMeshTile* nt = nullptr;
                const dtPoly* np = nullptr;
                m_nav->getTileAndPolyByRefUnsafe(link.ref, &nt, &np);
                if (filter->passFilter(link.ref, nt, np))
                    neis[nneis++] = link.ref;
            }
            const float* vj = &verts[j * 3];
            const float* vi = &verts[i * 3];
            float tseg;
            // Edges with neighbours are measured as well as walls, so a search cut short by its
            // limits still ends at the nearest edge visited.
            const float distSqr = dtDistancePtSegSqr2D(endPos, vj, vi, tseg);
            if (distSqr < bestDist)
            {
                dtVlerp(bestPos, vj, vi, tseg);
                bestDist = distSqr;
                bestNode = cur;
            }
            for (int k = 0; k < nneis; ++k)
            {
                dtNode* next = m_tinyNodePool->getNode(neis[k]);
                if (!next || (next->flags & DT_NODE_CLOSED))
                    continue;
                // Tested before the node is closed, so a polygon turned away here can still be
                // entered through another edge later.
                if (dtDistancePtSegSqr2D(searchPos, vj, vi, tseg) > searchRadSqr || stack.full())
                    continue;
                next->pidx = m_tinyNodePool->getNodeIdx(cur);
                // Closing on push rather than on pop keeps a polygon from being queued twice.
                next->flags |= DT_NODE_CLOSED;
                stack.push(next);
            }
        }
    }
    dtVcopy(resultPos, bestPos);
    return writeChain(m_tinyNodePool, bestNode, visited, visitedCount, maxVisitedSize);
}

// Gathers polygons breadth first through portals within radius of centerPos, leaving out those
// that would overlap, seen from above, one already gathered. The start comes first with parent 0,
// without being tested. resultParent may be null.
dtStatus dtNavMeshQuery::findLocalNeighbourhood(dtPolyRef startRef, const float* centerPos, float radius,
                                                const dtQueryFilter* filter, dtPolyRef* resultRef,
                                                dtPolyRef* resultParent, int* resultCount, int maxResult)
{
    *resultCount = 0;
    if (!m_nav || !m_nav->isValidPolyRef(startRef))
        return DT_FAILURE | DT_INVALID_PARAM;
    m_tinyNodePool->clear();
    dtNode* startNode = m_tinyNodePool->getNode(startRef);
    startNode->pidx = 0;
    startNode->flags = DT_NODE_CLOSED;
    FifoStack stack;
    stack.push(startNode);

    dtStatus status = DT_SUCCESS;
    int n = 0;
    const auto append = [&](dtPolyRef ref, dtPolyRef parent) {
        // Once full, further finds only set the flag and the results so far remain.
        if (n >= maxResult)
        {
            status |= DT_BUFFER_TOO_SMALL;
            return;
        }
        resultRef[n] = ref;
        if (resultParent)
            resultParent[n] = parent;
        ++n;
    };
    append(startRef, 0);

    const float radiusSqr = dtSqr(radius);
    while (stack.size)
    {
        dtNode* cur = stack.popFront();
        const dtMeshTile* tile = nullptr;
        const dtPoly* poly = nullptr;
        m_nav->getTileAndPolyByRefUnsafe(cur->id, &tile, &poly);
        for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next)
        {
            const dtPolyRef neighbourRef = tile->links[k].ref;
            if (!neighbourRef)
                continue;
            dtNode* next = m_tinyNodePool->getNode(neighbourRef);
            if (!next || (next->flags & DT_NODE_CLOSED))
                continue;
            const dtMeshTile* nt = nullptr;
            const dtPoly* np = nullptr;
            m_nav->getTileAndPolyByRefUnsafe(neighbourRef, &nt, &np);
            if (np->getType() == DT_POLYTYPE_OFFMESH_CONNECTION || !filter->passFilter(neighbourRef, nt, np))
                continue;
            float left[3], right[3];
            unsigned char fromType, toType;
            if (dtStatusFailed(getPortalPoints(cur->id, neighbourRef, left, right, fromType, toType)))
                continue;
            float tseg;
            // The portal is what is measured, so a polygon counts as near only when the way into
            // it is.
            if (dtDistancePtSegSqr2D(centerPos, left, right, tseg) > radiusSqr)
                continue;
            // Closed before the overlap test, so a polygon rejected there is not tried again from
            // another neighbour.
            next->flags |= DT_NODE_CLOSED;
            next->pidx = m_tinyNodePool->getNodeIdx(cur);

            float pa[DT_VERTS_PER_POLYGON * 3];
            dtPolyVerts(nt, np, pa);
            bool overlap = false;
            for (int r = 0; r < n && !overlap; ++r)
            {
                bool connected = false;
                // Results linked directly to the current polygon are passed over without the
                // overlap test.
                for (unsigned int l = poly->firstLink; l != DT_NULL_LINK && !connected; l = tile->links[l].next)
                    connected = tile->links[l].ref == resultRef[r];
                if (connected)
                    continue;
                const dtMeshTile* rt = nullptr;
                const dtPoly* rp = nullptr;
                m_nav->getTileAndPolyByRefUnsafe(resultRef[r], &rt, &rp);
                float pb[DT_VERTS_PER_POLYGON * 3];
                dtPolyVerts(rt, rp, pb);
                // This keeps floors above one another out of the same neighbourhood, since overlap
                // is judged without height.
                overlap = dtOverlapPolyPoly2D(pa, np->vertCount, pb, rp->vertCount);
            }
            if (overlap)
                continue;
            append(neighbourRef, cur->id);
            // With a full queue the polygon stays in the results, but its own neighbours are not
            // explored from it.
            if (!stack.full())
                stack.push(next);
        }
    }
    *resultCount = n;
    return status;
}

namespace
{
// A stretch of one edge in 255ths of its length, with the polygon behind it. ref is 0 for the
// markers placed before and after the edge.
struct EdgeInterval
{
    int tmin;
    int tmax;
    dtPolyRef ref;
};

// Keeps the intervals sorted: a new one goes before the first that starts at
// or after its end.
void insertInterval(EdgeInterval* ints, int& nints, int tmin, int tmax, dtPolyRef ref)
{
    if (nints + 1 > kMaxEdgeIntervals)
        return;
    int idx = 0;
    // With 0 to 100 and 150 to 255 stored, a new 100 to 150 passes the first and stops at the
    // second, so it lands between them.
    while (idx < nints && tmax > ints[idx].tmin)
        ++idx;
    // Works from the back so that no entry is overwritten before it has moved.
    for (int i = nints; i > idx; --i)
        ints[i] = ints[i - 1];
    ints[idx] = {tmin, tmax, ref};
    ++nints;
}
}

// Lists the polygon's edges as segments of six floats, two points each, so segmentVerts needs room
// for maxSegments * 6. With segmentRefs null only walls are written; otherwise portals are added
// along with their references, and walls have reference 0.
dtStatus dtNavMeshQuery::getPolyWallSegments(dtPolyRef ref, const dtQueryFilter* filter, float* segmentVerts,
                                             dtPolyRef* segmentRefs, int* segmentCount, int maxSegments) const
{
    *segmentCount = 0;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (!m_nav || dtStatusFailed(m_nav->getTileAndPolyByRef(ref, &tile, &poly)))
        return DT_FAILURE | DT_INVALID_PARAM;

    int n = 0;
    dtStatus status = DT_SUCCESS;
    const bool storePortals = segmentRefs != nullptr;
    const auto emit = [&](const float* a, const float* b, dtPolyRef segRef) {
        if (n >= maxSegments)
        {
            status |= DT_BUFFER_TOO_SMALL;
            return;
        }
        dtVcopy(&segmentVerts[n * 6], a);
        dtVcopy(&segmentVerts[n * 6 + 3], b);
        if (segmentRefs)
            segmentRefs[n] = segRef;
        ++n;
    };
    const dtPolyRef base = m_nav->getPolyRefBase(tile);
    const int nv = poly->vertCount;
    for (int i = 0, j = nv - 1; i < nv; j = i++)
    {
        const float* vj = &tile->verts[poly->verts[j] * 3];
        const float* vi = &tile->verts[poly->verts[i] * 3];
        // This flag marks an edge on the tile border, where links may cover it in parts; an inner
        // edge has at most one neighbour and is handled whole further down.
        if (poly->neis[j] & DT_EXT_LINK)
        {
            EdgeInterval ints[kMaxEdgeIntervals];
            int nints = 0;
            for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next)
            {
                const dtLink& link = tile->links[k];
                if (link.edge != j || !link.ref)
                    continue;
                const dtMeshTile* nt = nullptr;
                const dtPoly* np = nullptr;
                m_nav->getTileAndPolyByRefUnsafe(link.ref, &nt, &np);
                if (filter->passFilter(link.ref, nt, np))
                    insertInterval(ints, nints, link.bmin, link.bmax, link.ref);
            }
            // The markers lie just outside the edge, so the gap before the first link and the one
            // after the last come out like those in between. A single link from 51 to 102 leaves
            // walls from 0 to 51 and from 102 to 255; with no links the whole edge is one wall.
            insertInterval(ints, nints, -1, 0, 0);
            insertInterval(ints, nints, 255, 256, 0);
            const float s = 1.0f / 255.0f;
            // Along the edge: the wall before each interval, then the interval.
            for (int k = 1; k < nints; ++k)
            {
                const int imin = ints[k - 1].tmax;
                const int imax = ints[k].tmin;
                float a[3], b[3];
                // Links that meet exactly leave no wall between them.
                if (imin != imax)
                {
                    dtVlerp(a, vj, vi, imin * s);
                    dtVlerp(b, vj, vi, imax * s);
                    emit(a, b, 0);
                }
                if (storePortals && ints[k].ref)
                {
                    dtVlerp(a, vj, vi, ints[k].tmin * s);
                    dtVlerp(b, vj, vi, ints[k].tmax * s);
                    emit(a, b, ints[k].ref);
                }
            }
            continue;
        }
        dtPolyRef neighbourRef = 0;
        bool passes = false;
        if (poly->neis[j])
        {
            // neis holds the neighbour's index plus one, as 0 stands for no neighbour. The index
            // joined to the tile's base gives the reference without a lookup.
            const unsigned int idx = poly->neis[j] - 1u;
            neighbourRef = base | idx;
            passes = filter->passFilter(neighbourRef, tile, &tile->polys[idx]);
        }
        if (storePortals)
            emit(vj, vi, neighbourRef);
        else if (!passes)
            emit(vj, vi, 0);
    }
    *segmentCount = n;
    return status;
}
