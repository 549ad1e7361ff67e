#pragma once

#include "External/Recast/Detour/DetourNavMeshQuery.h"

using dtPathQueueRef = unsigned int;
inline constexpr dtPathQueueRef DT_PATHQ_INVALID = 0;

// Runs the crowd's path searches a few iterations per frame, one query slot
// after the other, so no single frame pays for a long search.
class dtPathQueue
{
public:
    static constexpr int MAX_QUEUE = 8;
    // A finished query unread for longer than this many updates is dropped.
    static constexpr int MAX_KEEP_ALIVE = 2;

    dtPathQueue();
    ~dtPathQueue();
    dtPathQueue(const dtPathQueue&) = delete;
    dtPathQueue& operator=(const dtPathQueue&) = delete;

    bool init(int maxPathSize, int maxSearchNodeCount, dtNavMesh* nav);
    void release();
    void update(int maxIters);
    // 0 when every slot is busy.
    dtPathQueueRef request(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                           const dtQueryFilter* filter);
    dtStatus getRequestStatus(dtPathQueueRef ref) const;
    // Frees the slot.
    dtStatus getPathResult(dtPathQueueRef ref, dtPolyRef* path, int* pathSize, int maxPath);

    const dtNavMeshQuery* getNavQuery() const { return m_navquery; }

private:
    struct PathQuery
    {
        dtPathQueueRef ref;
        float startPos[3];
        float endPos[3];
        dtPolyRef startRef;
        dtPolyRef endRef;
        dtPolyRef* path;
        int npath;
        dtStatus status;
        int keepAlive;
        const dtQueryFilter* filter;
    };

    void purge();
    static void freeSlot(PathQuery& q);

    PathQuery m_queue[MAX_QUEUE];
    dtPathQueueRef m_nextHandle;
    int m_maxPathSize;
    int m_queueHead;
    dtNavMeshQuery* m_navquery;
};
