/*
 * Finds the ground height under a point for the crowd, more finely than the polygons alone can.
 * getHeight raises the point, asks DetailHeight for the mesh surface and TerrainHeight for the
 * heightmaps, then keeps the nearer answer. Set has to supply the query first, since DetailHeight
 * finds nothing without one, and TerrainHeight finds nothing without heightmaps. Both helpers
 * write their output only when they return true.
 */
#include "Runtime/NavMesh/HeightMeshQuery.h"

#include <cmath>
#include <limits>

#include "External/Recast/Detour/DetourCommon.h"
#include "Runtime/Misc/TerrainHooks.h"

namespace
{
Vector3f TileVertex(const dtMeshTile& tile, unsigned short index)
{
    const float* v = &tile.verts[index * 3];
    return Vector3f(v[0], v[1], v[2]);
}

// A detail triangle's corner: below the polygon's vertex count its own vertex,
// above it one of the detail mesh's.
Vector3f DetailCorner(const dtMeshTile& tile, const dtPoly& polygon, const dtPolyDetail& detail, unsigned short index)
{
    // With 6 polygon vertices and vertBase 10, index 4 is the polygon's own fifth vertex, while
    // index 7 reads detail vertex 10 + 7 - 6 = 11.
    if (index < polygon.vertCount)
        return TileVertex(tile, polygon.verts[index]);
    const float* v = &tile.detailVerts[(detail.vertBase + index - polygon.vertCount) * 3];
    return Vector3f(v[0], v[1], v[2]);
}

// Within [0, 1]; NaN is outside.
bool IsUnitRange(float value)
{
    return value >= 0.0f && value <= 1.0f;
}
} // namespace

void HeightMeshQuery::Set(const dtNavMeshQuery* query, const std::vector<HeightmapData>* heightmaps,
                          float verticalOffset)
{
    m_Query = query;
    m_Heightmaps = heightmaps;
    m_VerticalOffset = verticalOffset;
}

dtStatus HeightMeshQuery::getHeight(dtPolyRef ref, const float* pos, float* height) const
{
    // The lift must come before both searches: TerrainHeight accepts only surfaces below the
    // point, so ground slightly above pos would otherwise be missed.
    const Vector3f point(pos[0], pos[1] + m_VerticalOffset, pos[2]);
    float detail = point.y;
    float terrain = point.y;
    const bool hasDetail = DetailHeight(ref, point, detail);
    const bool hasTerrain = TerrainHeight(point, terrain);
    // With the raised point at y 5, terrain at 4.8 and detail at 4.5, the terrain wins; a tie also
    // goes to the terrain.
    if (hasDetail && hasTerrain)
        *height = std::fabs(point.y - terrain) > std::fabs(point.y - detail) ? detail : terrain;
    else if (hasDetail || hasTerrain)
        *height = hasDetail ? detail : terrain;
    else
    {
        *height = pos[1];
        return DT_FAILURE;
    }
    return DT_SUCCESS;
}

bool HeightMeshQuery::DetailHeight(dtPolyRef ref, const Vector3f& point, float& height) const
{
    const dtNavMesh* mesh = m_Query != nullptr ? m_Query->getAttachedNavMesh() : nullptr;
    const dtMeshTile* tile = nullptr;
    const dtPoly* polygon = nullptr;
    if (mesh == nullptr || dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &polygon)))
        return false;

    if (polygon->getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
    {
        const Vector3f a = TileVertex(*tile, polygon->verts[0]);
        const Vector3f b = TileVertex(*tile, polygon->verts[1]);
        const float toA = Magnitude(point - a);
        const float toB = Magnitude(point - b);
        // A link has no detail triangles, so the height is blended by distance from its two ends:
        // with ends at y 0 and 4, and the point 1 from the first and 3 from the second, it is 1.
        height = a.y + (b.y - a.y) * toA / (toA + toB);
        return true;
    }

    const dtPolyDetail& detail = tile->detailMeshes[polygon - tile->polys];
    bool found = false;
    float best = std::numeric_limits<float>::infinity();
    for (int t = 0; t < detail.triCount; ++t)
    {
        const unsigned short* triangle = &tile->detailTris[(detail.triBase + t) * 4];
        const Vector3f a = DetailCorner(*tile, *polygon, detail, triangle[0]);
        const Vector3f b = DetailCorner(*tile, *polygon, detail, triangle[1]);
        const Vector3f c = DetailCorner(*tile, *polygon, detail, triangle[2]);
        float candidate = 0.0f;
        // Triangles may overlap in plan, so the height nearest to the point wins; the infinite
        // start value lets the first finite candidate in.
        if (dtClosestHeightPointTriangle(FloatsOf(point), FloatsOf(a), FloatsOf(b), FloatsOf(c), candidate) &&
            std::fabs(point.y - candidate) < std::fabs(point.y - best))
        {
            best = candidate;
            found = true;
        }
    }
    if (found)
        height = best;
    return found;
}

bool HeightMeshQuery::TerrainHeight(const Vector3f& point, float& height) const
{
    if (m_Heightmaps == nullptr)
        return false;
    TerrainHooks& terrains = InstalledHooks<TerrainHooks>::Get();
    bool found = false;
    float best = -std::numeric_limits<float>::infinity();
    for (const HeightmapData& entry : *m_Heightmaps)
    {
        const Object* terrainData = entry.terrainData.Resolve();
        Vector3f size;
        if (terrainData == nullptr || terrainData->GetClassID() != kTerrainDataClassID ||
            !terrains.GetHeightmapSize(*terrainData, size))
            continue;
        // Fraction of the terrain's width: a point at x 150 over a terrain that starts at 100 and
        // is 200 wide gives 0.25.
        const float nx = (point.x - entry.position.x) / size.x;
        const float nz = (point.z - entry.position.z) / size.z;
        // A flat or one-sample terrain gives NaN here: it has no height to read.
        if (!IsUnitRange(nx) || !IsUnitRange(nz))
            continue;
        const float candidate = entry.position.y + terrains.GetInterpolatedHeight(*terrainData, nx, nz);
        if (candidate < point.y && candidate > best)
        {
            best = candidate;
            found = true;
        }
    }
    if (found)
        height = best;
    return found;
}
