/*
 * Passes the scene's mesh to the crowd when the settings finish loading, and forwards changes of
 * single off-mesh links to the Detour mesh inside it. The four link setters reach that mesh
 * through GetInternalNavMesh, so without one they change nothing. Other code finds the instance
 * through its global manager slot.
 */
#include "Runtime/NavMesh/NavMeshSettings.h"

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/NavMesh/CrowdManager.h"

void NavMeshSettings::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    if (awakeMode == 0 && GetPlayingFlag())
        return;
    if (CrowdManager* crowd = GetCrowdManager())
    {
        const NavMesh* mesh = GetNavMesh();
        // With no mesh the crowd is still initialised, with nulls, rather than left on what it had
        // before.
        if (mesh != nullptr)
            crowd->Initialize(mesh->GetInternalNavMesh(), &mesh->GetHeightmaps());
        else
            crowd->Initialize(nullptr, nullptr);
    }
}

dtNavMesh* NavMeshSettings::GetInternalNavMesh() const
{
    const NavMesh* mesh = GetNavMesh();
    return mesh != nullptr ? mesh->GetInternalNavMesh() : nullptr;
}

dtStatus NavMeshSettings::SetOffMeshLinkInstanceID(dtPolyRef ref, int instanceID) const
{
    dtNavMesh* mesh = GetInternalNavMesh();
    // The signed ID travels as its unsigned bit pattern: -2 goes in as 4294967294.
    return mesh != nullptr ? mesh->setOffMeshConnectionUserId(ref, static_cast<unsigned int>(instanceID)) : 0;
}

dtStatus NavMeshSettings::SetOffMeshLinkOccupied(dtPolyRef ref, bool occupied) const
{
    dtNavMesh* mesh = GetInternalNavMesh();
    return mesh != nullptr ? mesh->setOffMeshConnectionOccupied(ref, occupied) : 0;
}

dtStatus NavMeshSettings::SetOffMeshLinkActivated(dtPolyRef ref, bool activated) const
{
    dtNavMesh* mesh = GetInternalNavMesh();
    return mesh != nullptr ? mesh->setOffMeshConnectionActivated(ref, activated) : 0;
}

dtStatus NavMeshSettings::SetOffMeshLinkCostOverride(dtPolyRef ref, float cost) const
{
    dtNavMesh* mesh = GetInternalNavMesh();
    return mesh != nullptr ? mesh->setOffMeshConnectionCostOverride(ref, cost) : 0;
}

IMPLEMENT_OBJECT_SERIALIZE(NavMeshSettings)

NavMeshSettings* GetNavMeshSettings()
{
    return static_cast<NavMeshSettings*>(GetGlobalManager(kNavMeshSettingsSlot));
}
