/*
 * Spreads path searches over several updates using a fixed set of request slots and one shared
 * navigation query. After init, request claims a free slot and returns a handle, update advances
 * the searches within an iteration budget, and the caller polls getRequestStatus before collecting
 * with getPathResult. A finished result that is not collected expires after a limited number of
 * updates.
 */
#include "External/Recast/DetourCrowd/DetourPathQueue.h"

#include "External/Recast/Detour/DetourAlloc.h"
#include "External/Recast/Detour/DetourCommon.h"

#include <cstring>

dtPathQueue::dtPathQueue() : m_queue{}, m_nextHandle(1), m_maxPathSize(0), m_queueHead(0), m_navquery(nullptr) {}

dtPathQueue::~dtPathQueue() { purge(); }

void dtPathQueue::purge()
{
    dtFreeNavMeshQuery(m_navquery);
    m_navquery = nullptr;
    for (PathQuery& q : m_queue)
    {
        dtFree(q.path);
        q.path = nullptr;
    }
}

void dtPathQueue::release() { purge(); }

// The path buffer and npath survive, so the buffer is reused by later requests and getPathResult
// can still copy from a slot it has just freed.
void dtPathQueue::freeSlot(PathQuery& q)
{
    q.ref = DT_PATHQ_INVALID;
    q.status = 0;
}

bool dtPathQueue::init(int maxPathSize, int maxSearchNodeCount, dtNavMesh* nav)
{
    purge();
    m_navquery = dtAllocNavMeshQuery();
    if (!m_navquery || dtStatusFailed(m_navquery->init(nav, maxSearchNodeCount)))
        return false;
    m_maxPathSize = maxPathSize;
    for (PathQuery& q : m_queue)
    {
        freeSlot(q);
        q.path = static_cast<dtPolyRef*>(dtAlloc(sizeof(dtPolyRef) * static_cast<std::size_t>(maxPathSize)));
        if (!q.path)
            return false;
    }
    m_queueHead = 0;
    return true;
}

void dtPathQueue::update(int maxIters)
{
    int iterCount = maxIters;
    for (int i = 0; i < MAX_QUEUE; ++i)
    {
        PathQuery& q = m_queue[m_queueHead % MAX_QUEUE];
        if (q.ref == DT_PATHQ_INVALID)
        {
            ++m_queueHead;
            continue;
        }
        if (dtStatusSucceed(q.status) || dtStatusFailed(q.status))
        {
            // Each visit ages a finished request, so an abandoned handle cannot occupy its slot
            // forever.
            if (++q.keepAlive > MAX_KEEP_ALIVE)
                freeSlot(q);
            ++m_queueHead;
            continue;
        }
        if (q.status == 0)
            q.status = m_navquery->initSlicedFindPath(q.startRef, q.endRef, q.startPos, q.endPos, q.filter);
        if (dtStatusInProgress(q.status))
        {
            int iters = 0;
            q.status = m_navquery->updateSlicedFindPath(iterCount, &iters);
            iterCount -= iters;
        }
        if (dtStatusSucceed(q.status))
            q.status = m_navquery->finalizeSlicedFindPath(q.path, &q.npath, m_maxPathSize);
        // The head stays on this slot when the budget runs out. The shared query holds one sliced
        // search at a time, so the next update must resume this one before starting another.
        if (iterCount <= 0)
            break;
        ++m_queueHead;
    }
}

dtPathQueueRef dtPathQueue::request(dtPolyRef startRef, dtPolyRef endRef, const float* startPos,
                                    const float* endPos, const dtQueryFilter* filter)
{
    for (PathQuery& q : m_queue)
    {
        if (q.ref != DT_PATHQ_INVALID)
            continue;
        q.ref = m_nextHandle++;
        // Skips the invalid value when the counter wraps, as a slot holding it would count as
        // free.
        if (m_nextHandle == DT_PATHQ_INVALID)
            ++m_nextHandle;
        dtVcopy(q.startPos, startPos);
        dtVcopy(q.endPos, endPos);
        q.startRef = startRef;
        q.endRef = endRef;
        q.status = 0;
        q.npath = 0;
        // Only the pointer is stored, so the filter must outlive the search; the positions above
        // are copied.
        q.filter = filter;
        q.keepAlive = 0;
        return q.ref;
    }
    // With all slots taken the request is refused, and the caller has to try again later.
    return DT_PATHQ_INVALID;
}

dtStatus dtPathQueue::getRequestStatus(dtPathQueueRef ref) const
{
    for (const PathQuery& q : m_queue)
        if (q.ref == ref && ref != DT_PATHQ_INVALID)
            return q.status;
    return DT_FAILURE;
}

dtStatus dtPathQueue::getPathResult(dtPathQueueRef ref, dtPolyRef* path, int* pathSize, int maxPath)
{
    for (PathQuery& q : m_queue)
    {
        if (q.ref != ref || ref == DT_PATHQ_INVALID)
            continue;
        // Read before freeSlot clears the status. Only the detail bits are passed on, so a failed
        // search has to be noticed through getRequestStatus beforehand.
        const dtStatus details = q.status & DT_STATUS_DETAIL_MASK;
        freeSlot(q);
        // A path longer than the caller's buffer is cut at its end: 40 polygons with room for 32
        // return the first 32.
        const int n = dtMin(q.npath, maxPath);
        std::memcpy(path, q.path, sizeof(dtPolyRef) * static_cast<std::size_t>(dtMax(n, 0)));
        *pathSize = dtMax(n, 0);
        return DT_SUCCESS | details;
    }
    return DT_FAILURE;
}
