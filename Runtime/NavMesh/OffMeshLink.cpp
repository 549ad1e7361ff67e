/*
 * Keeps a link component and its baked connection in the Detour mesh in step. Loading pushes the
 * whole state to the connection that m_DtPolyRef names; later changes go through the setters,
 * which skip equal values. Writes go by way of NavMeshSettings, while the occupied query reads the
 * crowd's mesh.
 */
#include "Runtime/NavMesh/OffMeshLink.h"

#include "External/Recast/Detour/DetourNavMesh.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/NavMesh/CrowdManager.h"
#include "Runtime/NavMesh/NavMeshSettings.h"

OffMeshLink::OffMeshLink(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}

void OffMeshLink::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    const NavMeshSettings* settings = GetNavMeshSettings();
    if (m_DtPolyRef == kNotBaked || settings == nullptr)
        return;
    // Refusals (no mesh, not a connection, nothing to change) need no word.
    settings->SetOffMeshLinkInstanceID(m_DtPolyRef, GetInstanceID());
    settings->SetOffMeshLinkOccupied(m_DtPolyRef, false);
    settings->SetOffMeshLinkActivated(m_DtPolyRef, m_Activated);
    settings->SetOffMeshLinkCostOverride(m_DtPolyRef, m_CostOverride);
}

void OffMeshLink::SetActivated(bool activated)
{
    if (activated == m_Activated)
        return;
    // Without settings the change stays in the field, and the next FinishLoad that finds them
    // hands it on.
    if (const NavMeshSettings* settings = GetNavMeshSettings())
        settings->SetOffMeshLinkActivated(m_DtPolyRef, activated);
    m_Activated = activated;
}

void OffMeshLink::SetCostOverride(float cost)
{
    if (cost == m_CostOverride)
        return;
    if (const NavMeshSettings* settings = GetNavMeshSettings())
        settings->SetOffMeshLinkCostOverride(m_DtPolyRef, cost);
    m_CostOverride = cost;
}

bool OffMeshLink::GetOccupied() const
{
    constexpr unsigned short kOccupiedBit = 1u << 1;
    const CrowdManager* manager = GetCrowdManager();
    const dtNavMesh* mesh = manager != nullptr ? manager->GetCrowdNavMesh() : nullptr;
    unsigned short state = 0;
    // A missing mesh or a refused reference counts as not occupied.
    if (mesh == nullptr || dtStatusFailed(mesh->getOffMeshConnectionState(m_DtPolyRef, &state)))
        return false;
    // State 3 has the bit (3 & 2 = 2), state 1 does not.
    return (state & kOccupiedBit) != 0;
}

IMPLEMENT_OBJECT_SERIALIZE(OffMeshLink)
