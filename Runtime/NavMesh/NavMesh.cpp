/*
 * Turns a loaded tile-set blob into a Detour mesh and query, and answers path, sample, edge and
 * ray requests on them. Create always starts from Destroy, and a failed CreateDetourObjects is
 * followed by Destroy again, so the asset holds either both objects or neither. The path, edge and
 * ray requests first pull their start onto a polygon with SnapToMesh, using the extents read from
 * the first tile. Polygon 0 means nothing was found throughout.
 */
#include "Runtime/NavMesh/NavMesh.h"

#include <limits>
#include <string>

#include "Runtime/NavMesh/CrowdManager.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Compares the whole status, so a success that carries extra detail bits, such as a result cut to
// fit its buffer, counts as a failure here, unlike with dtStatusFailed.
bool IsPlainSuccess(dtStatus status)
{
    return status == DT_SUCCESS;
}

// The filter with the current layer costs, as every search must see them.
dtQueryFilter WithLayerCosts(const dtQueryFilter& filter)
{
    // Works on a copy, so the caller's filter keeps its own costs; the include flags carry over.
    // Without a layer manager the given costs stand.
    dtQueryFilter withCosts = filter;
    if (const NavMeshLayers* layers = GetNavMeshLayers())
    {
        for (int layer = 0; layer < NavMeshLayers::kLayerCount; ++layer)
            withCosts.setAreaCost(layer, layers->GetLayerCost(layer));
    }
    return withCosts;
}
} // namespace

NavMesh::NavMesh(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_MeshData(kMemNavigation)
{
}

NavMesh::~NavMesh()
{
    Destroy();
}

void NavMesh::FinishLoad(int awakeMode)
{
    // The base class finishes first; by then the blob has been read, so the mesh can be built from
    // it.
    Super::FinishLoad(awakeMode);
    Create();
}

void NavMesh::Create()
{
    Destroy();
    if (m_MeshData.empty())
        return;
    if (!CreateDetourObjects())
    {
        LogConsoleMessageString("Creating NavMesh failed", 0, __FILE__, __LINE__, kLogError);
        Destroy();
    }
}

// May return false with one or both objects already allocated; Create then frees them through
// Destroy.
bool NavMesh::CreateDetourObjects()
{
    m_NavMesh = dtAllocNavMesh();
    if (m_NavMesh == nullptr ||
        dtStatusFailed(m_NavMesh->loadTileSet(m_MeshData.data(), static_cast<int>(m_MeshData.size()))))
        return false;
    m_NavMeshQuery = dtAllocNavMeshQuery();
    if (m_NavMeshQuery == nullptr || dtStatusFailed(m_NavMeshQuery->init(m_NavMesh, kQueryNodeCount)))
        return false;
    const dtMeshTile* firstTile = m_NavMesh->getTile(0);
    if (firstTile != nullptr && firstTile->header != nullptr)
    {
        const dtMeshHeader& header = *firstTile->header;
        // The box reaches this far to each side of a point: a walkable radius of 0.5 and height of
        // 2 search half a unit sideways and two units up and down.
        m_QueryExtents = Vector3f(header.walkableRadius, header.walkableHeight, header.walkableRadius);
    }
    else
    {
        m_QueryExtents = Vector3f(1.0f, 1.0f, 1.0f);
    }
    return true;
}

void NavMesh::WarnHeightmapsNotRead() const
{
    LogConsoleMessageString(std::string("NavMesh '") + GetName() +
                                "': terrain heightmaps stored in a resource image are not read",
                            0, __FILE__, __LINE__, kLogWarning);
}

void NavMesh::Destroy()
{
    // Agents must leave the crowd before the mesh under them is freed.
    if (CrowdManager* crowd = GetCrowdManager())
        crowd->Detach(m_NavMesh);
    dtFreeNavMesh(m_NavMesh);
    // Clearing both pointers makes a repeated call harmless, as when the destructor follows a
    // failed Create.
    m_NavMesh = nullptr;
    dtFreeNavMeshQuery(m_NavMeshQuery);
    m_NavMeshQuery = nullptr;
}

dtPolyRef NavMesh::SnapToMesh(const Vector3f& position, const dtQueryFilter& filter, Vector3f& snapped) const
{
    dtPolyRef polygon = 0;
    // On 0 the snapped point may not have been written, so callers must test the polygon before
    // using it.
    if (!IsPlainSuccess(m_NavMeshQuery->findNearestPoly(FloatsOf(position), FloatsOf(m_QueryExtents), &filter, &polygon,
                                                        FloatsOf(snapped))))
        return 0;
    return polygon;
}

int NavMesh::CalculatePolygonPath(const Vector3f& source, const Vector3f& target, const dtQueryFilter& filter,
                                  NavMeshPathData& path) const
{
    if (m_NavMeshQuery == nullptr)
        return 0;
    Vector3f endPoint;
    const dtPolyRef endPolygon = SnapToMesh(target, filter, endPoint);
    Vector3f startPoint;
    const dtPolyRef startPolygon = SnapToMesh(source, filter, startPoint);
    if (startPolygon == 0 || endPolygon == 0)
        return 0;

    // Snapping used the caller's filter; only the search itself sees the layer costs.
    const dtQueryFilter withCosts = WithLayerCosts(filter);
    int count = 0;
    // The first two steps report a search still running as their success.
    bool found = !dtStatusFailed(m_NavMeshQuery->initSlicedFindPath(startPolygon, endPolygon, FloatsOf(startPoint),
                                                                    FloatsOf(endPoint), &withCosts));
    // The large iteration limit lets the sliced search run within this one call instead of over
    // several frames.
    found = found && !dtStatusFailed(m_NavMeshQuery->updateSlicedFindPath(65535, nullptr));
    found = found && !dtStatusFailed(m_NavMeshQuery->finalizeSlicedFindPath(path.polygons, &count,
                                                                             NavMeshPathData::kMaxPolygons));
    if (!found)
        count = 0;

    // Records the state of the mesh that the path was computed on; it is written for failed
    // searches too.
    path.timestamp = static_cast<std::int32_t>(m_NavMesh->getChangeCounter());
    path.polygonCount = count;
    path.source = startPoint;
    path.target = endPoint;
    if (!found)
    {
        path.status = NavMeshPathData::kPathInvalid;
        return 0;
    }
    // A corridor that ends elsewhere than at the target's polygon is partial: polygons 5, 8, 9
    // with the target in 12 stop short.
    const bool partial = count >= 1 && path.polygons[count - 1] != endPolygon;
    path.status = partial ? NavMeshPathData::kPathPartial : NavMeshPathData::kPathComplete;
    return count;
}

int NavMesh::CalculatePathCorners(const NavMeshPathData& path, Vector3f* corners, int maxCorners) const
{
    if (m_NavMeshQuery == nullptr)
        return 0;
    int count = 0;
    // The corners array needs room for maxCorners points and at least one element, as its first
    // element's address is taken here.
    const dtStatus status =
        m_NavMeshQuery->findStraightPath(FloatsOf(path.source), FloatsOf(path.target), path.polygons, path.polygonCount,
                                         FloatsOf(corners[0]), nullptr, nullptr, &count, maxCorners);
    return IsPlainSuccess(status) ? count : 0;
}

bool NavMesh::SamplePosition(const Vector3f& position, NavMeshHit& hit, const dtQueryFilter& filter,
                             float maxDistance) const
{
    if (m_NavMeshQuery == nullptr)
        return false;
    const Vector3f extents(maxDistance, maxDistance, maxDistance);
    dtPolyRef polygon = 0;
    Vector3f nearest;
    m_NavMeshQuery->findNearestPoly(FloatsOf(position), FloatsOf(extents), &filter, &polygon, FloatsOf(nearest));
    const float distance = Magnitude(nearest - position);
    // The search box is a cube, so its corners lie beyond maxDistance: with a limit of 1, a point
    // 0.9 away in both x and z is about 1.27 away and is rejected.
    if (polygon != 0 && distance <= maxDistance)
    {
        hit.position = nearest;
        hit.distance = distance;
        hit.mask = static_cast<std::int32_t>(m_NavMeshQuery->getPolyFlags(polygon));
        hit.hit = 1;
    }
    else
    {
        constexpr float kInfinity = std::numeric_limits<float>::infinity();
        // Infinite values keep a caller who ignores the return value from taking the old contents
        // for a sample.
        hit.position = Vector3f(kInfinity, kInfinity, kInfinity);
        hit.distance = kInfinity;
        hit.mask = 0;
        hit.hit = 0;
    }
    hit.normal = Vector3f();
    return hit.hit != 0;
}

bool NavMesh::FindClosestEdge(const Vector3f& position, NavMeshHit& hit, const dtQueryFilter& filter) const
{
    if (m_NavMeshQuery == nullptr)
        return false;
    Vector3f nearest;
    const dtPolyRef polygon = SnapToMesh(position, filter, nearest);
    if (polygon == 0)
        return false;
    hit.distance = std::numeric_limits<float>::infinity();
    unsigned int flags = 0;
    const dtStatus status = m_NavMeshQuery->findClosestEdge(polygon, FloatsOf(nearest), &filter, &flags,
                                                            FloatsOf(hit.normal), FloatsOf(hit.position));
    hit.mask = static_cast<std::int32_t>(flags);
    hit.hit = dtStatusSucceed(status) ? 1 : 0;
    // Measured from the position the caller gave, not from the snapped point where the edge search
    // began.
    hit.distance = Magnitude(hit.position - position);
    return hit.hit != 0;
}

bool NavMesh::Raycast(const Vector3f& source, const Vector3f& target, NavMeshHit& hit,
                      const dtQueryFilter& filter) const
{
    if (m_NavMeshQuery == nullptr)
        return false;
    Vector3f start;
    const dtPolyRef polygon = SnapToMesh(source, filter, start);
    if (polygon == 0)
        return false;
    float t = 0.0f;
    unsigned int flags = 0;
    float cost = 0.0f;
    Vector3f normal;
    m_NavMeshQuery->raycast(polygon, FloatsOf(start), FloatsOf(target), &filter, &t, FloatsOf(normal), &flags, &cost);
    hit.normal = normal;
    // t is the fraction of the ray covered: from x 0 towards x 10, a t of 0.4 puts the hit at x 4.
    // At 1 or more nothing stopped the ray and the target itself is reported.
    if (t < 1.0f)
    {
        hit.mask = static_cast<std::int32_t>(flags);
        hit.hit = 1;
        hit.position = start + (target - start) * t;
    }
    else
    {
        hit.mask = 0;
        hit.hit = 0;
        hit.position = target;
    }
    // Measured from the unsnapped source, so it includes any gap between the source and the mesh.
    hit.distance = Magnitude(hit.position - source);
    return hit.hit != 0;
}

IMPLEMENT_OBJECT_SERIALIZE(NavMesh)

dtQueryFilter MakeNavMeshFilter(std::uint32_t layerMask)
{
    // Only the include flags are set; area costs stay at the library's defaults until
    // CalculatePolygonPath lays the layer costs over its own copy.
    dtQueryFilter filter;
    filter.setIncludeFlags(layerMask);
    return filter;
}
