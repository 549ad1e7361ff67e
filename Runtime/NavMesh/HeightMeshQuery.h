#pragma once

#include <vector>

#include "External/Recast/Detour/DetourHeightQuery.h"
#include "External/Recast/Detour/DetourNavMeshQuery.h"
#include "Runtime/NavMesh/NavMesh.h"

// Finer ground heights for the crowd's query: the polygon's detail triangles
// and the mesh's terrains, whichever surface lies closest to the point.
class HeightMeshQuery final : public dtHeightQuery
{
public:
    static constexpr int kTerrainDataClassID = 156;
    static constexpr float kClimbRaise = 1.05f;

    // heightmaps may be null; both must outlive this set-up.
    void Set(const dtNavMeshQuery* query, const std::vector<HeightmapData>* heightmaps, float verticalOffset);

    // Success with the height, or failure with the point's own y.
    dtStatus getHeight(dtPolyRef ref, const float* pos, float* height) const override;

private:
    bool DetailHeight(dtPolyRef ref, const Vector3f& point, float& height) const;
    // The highest terrain surface strictly below the point.
    bool TerrainHeight(const Vector3f& point, float& height) const;

    const dtNavMeshQuery* m_Query = nullptr;
    const std::vector<HeightmapData>* m_Heightmaps = nullptr;
    float m_VerticalOffset = 0.0f;
};
