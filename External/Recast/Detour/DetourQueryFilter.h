#pragma once

#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/Detour/DetourNavMesh.h"

// Which polygons a query may use and what crossing them costs. Bit i of a
// polygon's flag word is navigation layer i; the area selects the cost.
class dtQueryFilter
{
public:
    dtQueryFilter();
    explicit dtQueryFilter(unsigned int includeFlags);

    bool passFilter(dtPolyRef ref, const dtMeshTile* tile, const dtPoly* poly) const;
    float getCost(const float* pa, const float* pb, const dtPoly* poly) const;
    // The path search's step cost: an off-mesh connection with a cost override
    // prices the step with its override instead of its area.
    float getCostWithOverride(const float* pa, const float* pb, const dtMeshTile* tile, const dtPoly* poly) const;

    float getAreaCost(int i) const { return m_areaCost[i]; }
    void setAreaCost(int i, float cost) { m_areaCost[i] = cost; }
    unsigned int getIncludeFlags() const { return m_includeFlags; }
    void setIncludeFlags(unsigned int flags) { m_includeFlags = flags; }
    unsigned int getExcludeFlags() const { return m_excludeFlags; }
    void setExcludeFlags(unsigned int flags) { m_excludeFlags = flags; }
    float getAgentRadius() const { return m_agentRadius; }
    void setAgentRadius(float radius) { m_agentRadius = radius; }

private:
    float m_areaCost[DT_MAX_AREAS];
    unsigned int m_includeFlags;
    unsigned int m_excludeFlags;
    float m_agentRadius;
};

// Inline: the path search asks them for every link it follows.
inline bool dtQueryFilter::passFilter(dtPolyRef, const dtMeshTile*, const dtPoly* poly) const
{
    if ((poly->flags & m_includeFlags) == 0 || (poly->flags & m_excludeFlags) != 0)
        return false;
    return poly->getType() != DT_POLYTYPE_OFFMESH_CONNECTION ||
           (poly->verts[DT_OFFMESH_STATE_SLOT] & DT_OFFMESH_ACTIVATED) != 0;
}

inline float dtQueryFilter::getCost(const float* pa, const float* pb, const dtPoly* poly) const
{
    return dtVdist(pa, pb) * m_areaCost[poly->getArea() & (DT_MAX_AREAS - 1)];
}

inline float dtQueryFilter::getCostWithOverride(const float* pa, const float* pb, const dtMeshTile* tile,
                                                const dtPoly* poly) const
{
    if (poly->getType() == DT_POLYTYPE_OFFMESH_CONNECTION &&
        (poly->verts[DT_OFFMESH_STATE_SLOT] & DT_OFFMESH_HAS_COST_OVERRIDE))
    {
        const int index = static_cast<int>(poly - tile->polys) - tile->header->offMeshBase;
        if (index >= 0 && index < tile->header->offMeshConCount)
            return dtVdist(pa, pb) * tile->offMeshCons[index].costOverride;
    }
    return getCost(pa, pb, poly);
}
