/*
 * Finds polygon paths on a navigation mesh, turns them into corner points and declares the surface
 * queries for the same mesh. init attaches the mesh and sizes the buffers; a search then runs
 * through initSlicedFindPath, repeated updateSlicedFindPath calls and one finalize call. Its
 * progress lives in m_query, the main node pool and the open list, so an object holds one search
 * at a time, and starting another discards the first. The polygon refs that finalize gives can be
 * passed to findStraightPath, which keeps its state in locals and leaves a running search alone.
 */
#pragma once

#include "External/Recast/Detour/DetourNavMesh.h"
#include "External/Recast/Detour/DetourQueryFilter.h"

class dtHeightQuery;
class dtNodePool;
class dtNodeQueue;
struct dtNode;

// Points of a straight path.
enum dtStraightPathFlags : unsigned char
{
    // A corner between start and end has no flag unless the polygon entered there is an off-mesh
    // connection.
    DT_STRAIGHTPATH_START = 0x01,
    DT_STRAIGHTPATH_END = 0x02,
    DT_STRAIGHTPATH_OFFMESH_CONNECTION = 0x04,
};

// Runs searches and surface queries on one mesh. Pools are sized at init, so
// no query allocates.
class dtNavMeshQuery
{
public:
    // Sets the pointers to null and the search status to failed; init must succeed before the
    // object is used for queries.
    dtNavMeshQuery();
    ~dtNavMeshQuery();
    dtNavMeshQuery(const dtNavMeshQuery&) = delete;
    dtNavMeshQuery& operator=(const dtNavMeshQuery&) = delete;

    dtStatus init(const dtNavMesh* nav, int maxNodes);
    const dtNavMesh* getAttachedNavMesh() const { return m_nav; }
    // Stores the pointer without taking ownership, so the height query must stay alive while it is
    // set here.
    void setHeightQuery(const dtHeightQuery* heightQuery) { m_heightQuery = heightQuery; }
    const dtHeightQuery* getHeightQuery() const { return m_heightQuery; }

    bool isValidPolyRef(dtPolyRef ref, const dtQueryFilter* filter) const;
    unsigned int getPolyFlags(dtPolyRef ref) const;

    // Path search, run in slices.
    dtStatus initSlicedFindPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                                const dtQueryFilter* filter);
    dtStatus updateSlicedFindPath(int maxIter, int* doneIters);
    // Call one of the two finalize methods to get the path. On success the query is reset, so the
    // result can be fetched only once.
    dtStatus finalizeSlicedFindPath(dtPolyRef* path, int* pathCount, int maxPath);
    dtStatus finalizeSlicedFindPathPartial(const dtPolyRef* existing, int existingSize, dtPolyRef* path,
                                           int* pathCount, int maxPath);

    // left and right take three floats each. The two types are written once both refs resolve,
    // even if no link joins the polygons.
    dtStatus getPortalPoints(dtPolyRef from, dtPolyRef to, float* left, float* right, unsigned char& fromType,
                             unsigned char& toType) const;
    // straightPath needs room for three floats per point, up to maxStraightPath points. The flags
    // and refs arrays take one entry per point, and either may be null.
    dtStatus findStraightPath(const float* startPos, const float* endPos, const dtPolyRef* path, int pathSize,
                              float* straightPath, unsigned char* straightPathFlags, dtPolyRef* straightPathRefs,
                              int* straightPathCount, int maxStraightPath) const;

    // Surface queries.
    int queryPolygonsInTile(const dtMeshTile* tile, const float* qmin, const float* qmax,
                            const dtQueryFilter* filter, dtPolyRef* polys, int maxPolys) const;
    dtStatus queryPolygons(const float* center, const float* extents, const dtQueryFilter* filter, dtPolyRef* polys,
                           int* polyCount, int maxPolys) const;
    dtStatus findNearestPoly(const float* center, const float* extents, const dtQueryFilter* filter,
                             dtPolyRef* nearestRef, float* nearestPt) const;
    dtStatus findNearestPolyWithRadius(const float* center, const float* extents, const dtQueryFilter* filter,
                                       dtPolyRef* nearestRef, float* nearestPt);
    dtStatus closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest) const;
    dtStatus closestPointOnPolyBoundary(dtPolyRef ref, const float* pos, float* closest) const;
    dtStatus getPolyHeight(dtPolyRef ref, const float* pos, float* height) const;
    dtStatus raycast(dtPolyRef startRef, const float* startPos, const float* endPos, const dtQueryFilter* filter,
                     float* t, float* hitNormal, unsigned int* hitFlags, float* hitCost) const;
    dtStatus raycastCorridor(dtPolyRef startRef, const float* startPos, const float* endPos,
                             const dtQueryFilter* filter, float* t, float* hitPos, float* hitNormal, dtPolyRef* path,
                             int* pathCount, int maxPath) const;
    dtStatus raycastCorridorWithRadius(dtPolyRef startRef, const float* startPos, const float* endPos,
                                       const dtQueryFilter* filter, float radius, float* t, float* hitPos,
                                       float* hitNormal, dtPolyRef* path, int* pathCount, int maxPath) const;
    dtStatus findClosestEdge(dtPolyRef startRef, const float* pos, const dtQueryFilter* filter,
                             unsigned int* hitFlags, float* hitNormal, float* hitPos);
    dtStatus sweepCircle(dtPolyRef startRef, const float* startPos, const float* endPos, float radius,
                         const dtQueryFilter* filter, unsigned int* hitFlags, float* hitNormal, float* t);
    dtStatus findDistanceToWall(dtPolyRef startRef, const float* centerPos, float maxRadius,
                                const dtQueryFilter* filter, float* hitDist, float* hitPos, float* hitNormal);
    dtStatus moveAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos,
                              const dtQueryFilter* filter, float* resultPos, dtPolyRef* visited, int* visitedCount,
                              int maxVisitedSize);
    dtStatus findLocalNeighbourhood(dtPolyRef startRef, const float* centerPos, float radius,
                                    const dtQueryFilter* filter, dtPolyRef* resultRef, dtPolyRef* resultParent,
                                    int* resultCount, int maxResult);
    dtStatus getPolyWallSegments(dtPolyRef ref, const dtQueryFilter* filter, float* segmentVerts,
                                 dtPolyRef* segmentRefs, int* segmentCount, int maxSegments) const;

private:
    // State of the sliced search between calls. It is reset by a fill with zero bytes, so its
    // members must stay plain data.
    struct QueryData
    {
        dtStatus status;
        // Points into m_nodePool, so it is valid only until that pool is cleared or replaced; init
        // and initSlicedFindPath reset the query before they do either.
        dtNode* lastBestNode;
        float lastBestNodeCost;
        dtPolyRef startRef;
        dtPolyRef endRef;
        float startPos[3];
        float endPos[3];
        // Borrowed from the caller and read in each slice, so the filter must stay alive until the
        // last update call.
        const dtQueryFilter* filter;
    };

    // The link of polygon `from` whose target is `to`; null when none.
    const dtLink* findLink(const dtMeshTile* fromTile, const dtPoly* fromPoly, dtPolyRef to) const;
    // Finds the link by ref and leaves the geometry to portalOfLink, which a caller that already
    // holds the link can use directly.
    dtStatus portalPoints(dtPolyRef from, const dtPoly* fromPoly, const dtMeshTile* fromTile, dtPolyRef to,
                          const dtPoly* toPoly, const dtMeshTile* toTile, float* left, float* right) const;
    dtStatus portalOfLink(const dtLink& link, dtPolyRef from, const dtPoly* fromPoly, const dtMeshTile* fromTile,
                          const dtPoly* toPoly, const dtMeshTile* toTile, float* left, float* right) const;
    // A node seen for the first time sits on the portal to its polygon, at
    // the point nearest to the node it was reached from.
    void placeOnPortal(const dtLink& link, dtPolyRef from, const dtPoly* fromPoly, const dtMeshTile* fromTile,
                       const dtPoly* toPoly, const dtMeshTile* toTile, const float* fromPos, float* pos) const;
    dtStatus finalizeFrom(dtNode* endNode, dtPolyRef* path, int* pathCount, int maxPath);
    float heuristicTo(dtPolyRef ref, const dtMeshTile* tile, const dtPoly* poly, const float* endPos) const;
    void closestPointOnResolvedPoly(dtPolyRef ref, const dtMeshTile* tile, const dtPoly* poly, const float* pos,
                                    float* closest) const;
    dtStatus resolvedPolyHeight(dtPolyRef ref, const dtMeshTile* tile, const dtPoly* poly, const float* pos,
                                float* height) const;
    bool fanHeight(const dtMeshTile* tile, const dtPoly* poly, const float* pos, float* height) const;
    // The best-first flood shared by findClosestEdge and sweepCircle: it stops
    // at the cheapest solid edge or rejected polygon and gives that edge.
    template <class EdgeCost>
    bool floodToWall(dtPolyRef startRef, const dtQueryFilter* filter, const EdgeCost& edgeCost, float* stopCost,
                     unsigned int* hitFlags, float* wallStart, float* wallEnd);

    // Borrowed, and it must outlive its use here. Refs are looked up in it again in each slice
    // because its tiles may change in between.
    const dtNavMesh* m_nav;
    const dtHeightQuery* m_heightQuery;
    QueryData m_query;
    dtNodePool* m_tinyNodePool;
    // Holds the nodes of the sliced search from one call to the next. Nodes name their parent by
    // pool index, so clearing the pool ends the search.
    dtNodePool* m_nodePool;
    // Each main-pool node's heuristic, by pool index: it depends only on the
    // polygon and the goal, so a search computes it once per polygon.
    float* m_heuristics;
    // Refers to nodes of m_nodePool, so both are cleared together when a search starts.
    dtNodeQueue* m_openList;
};

// Returns null when memory runs out. The object must be released with dtFreeNavMeshQuery, which
// accepts null.
dtNavMeshQuery* dtAllocNavMeshQuery();
void dtFreeNavMeshQuery(dtNavMeshQuery* query);
