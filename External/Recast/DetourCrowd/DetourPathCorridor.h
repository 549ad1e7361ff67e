#pragma once

#include "External/Recast/Detour/DetourNavMeshQuery.h"

// An agent's polygon path from its position to its target, kept consistent as
// both move: moves merge the polygons walked into the path instead of
// searching again.
class dtPathCorridor
{
public:
    dtPathCorridor();
    ~dtPathCorridor();
    dtPathCorridor(const dtPathCorridor&) = delete;
    dtPathCorridor& operator=(const dtPathCorridor&) = delete;
    // Moving hands the path buffer over; the crowd moves agents when it grows.
    dtPathCorridor(dtPathCorridor&& other) noexcept;
    dtPathCorridor& operator=(dtPathCorridor&& other) noexcept;

    bool init(const dtNavMesh* nav, int maxPath);
    void release();
    void reset(dtPolyRef ref, const float* pos);
    void setCorridor(const float* target, const dtPolyRef* polys, int npath, bool partial);
    void setValid(bool valid);
    void setPartial(bool partial);
    void setStale(bool stale);

    int findCorners(float* cornerVerts, unsigned char* cornerFlags, dtPolyRef* cornerPolys, int maxCorners,
                    dtNavMeshQuery* navquery, const dtQueryFilter* filter) const;
    void optimizePathVisibility(const float* next, float pathOptimizationRange, dtNavMeshQuery* navquery,
                                const dtQueryFilter* filter);
    bool optimizePathTopology(dtNavMeshQuery* navquery, const dtQueryFilter* filter);
    bool moveOverOffmeshConnection(dtPolyRef offMeshConRef, dtPolyRef* refs, float* startPos, float* endPos,
                                   dtNavMeshQuery* navquery);
    void movePosition(const float* npos, dtNavMeshQuery* navquery, const dtQueryFilter* filter);
    void moveTargetPosition(const float* npos, dtNavMeshQuery* navquery, const dtQueryFilter* filter);
    void snapToEnd();

    const float* getPos() const { return m_pos; }
    const float* getTarget() const { return m_target; }
    dtPolyRef getFirstPoly() const { return m_npath ? m_path[0] : 0; }
    dtPolyRef getLastPoly() const { return m_npath ? m_path[m_npath - 1] : 0; }
    const dtPolyRef* getPath() const { return m_path; }
    int getPathCount() const { return m_npath; }
    bool isValid() const { return (m_flags & 1) != 0; }
    bool isPartial() const { return (m_flags & 2) != 0; }
    bool isStale() const { return m_timestamp == 0; }
    unsigned int getTimestamp() const { return m_timestamp; }

private:
    float m_pos[3];
    float m_target[3];
    const dtNavMesh* m_nav;
    dtPolyRef* m_path;
    int m_npath;
    int m_maxPath;
    unsigned char m_flags;
    unsigned int m_timestamp;
};

// Polygons a single surface move may walk through.
inline constexpr int DT_MAX_MOVE_VISITED = 16;

// Path merges: each returns the new count of `path`.
int dtMergeCorridorStartMoved(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited);
int dtMergeCorridorEndMoved(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited);
int dtMergeCorridorStartShortcut(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited);
