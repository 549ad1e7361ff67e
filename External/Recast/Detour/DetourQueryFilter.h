#pragma once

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
