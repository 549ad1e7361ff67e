#include "External/Recast/Detour/DetourQueryFilter.h"

#include "External/Recast/Detour/DetourCommon.h"

dtQueryFilter::dtQueryFilter() : dtQueryFilter(0xFFFFFFFFu) {}

dtQueryFilter::dtQueryFilter(unsigned int includeFlags)
    : m_includeFlags(includeFlags), m_excludeFlags(0), m_agentRadius(0.0f)
{
    for (float& cost : m_areaCost)
        cost = 1.0f;
}

bool dtQueryFilter::passFilter(dtPolyRef, const dtMeshTile*, const dtPoly* poly) const
{
    if ((poly->flags & m_includeFlags) == 0 || (poly->flags & m_excludeFlags) != 0)
        return false;
    return poly->getType() != DT_POLYTYPE_OFFMESH_CONNECTION ||
           (poly->verts[DT_OFFMESH_STATE_SLOT] & DT_OFFMESH_ACTIVATED) != 0;
}

float dtQueryFilter::getCost(const float* pa, const float* pb, const dtPoly* poly) const
{
    return dtVdist(pa, pb) * m_areaCost[poly->getArea() & (DT_MAX_AREAS - 1)];
}

float dtQueryFilter::getCostWithOverride(const float* pa, const float* pb, const dtMeshTile* tile,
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
