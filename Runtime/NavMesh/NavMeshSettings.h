#pragma once

#include "External/Recast/Detour/DetourStatus.h"
#include "External/Recast/Detour/DetourNavMesh.h"
#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/Serialize/SerializeUtility.h"

// The scene's navigation set-up: the one reference to its mesh, handed to the
// crowd when the scene wakes, and the way in to its baked off-mesh links.
class NavMeshSettings : public LevelGameManager
{
public:
    using Super = LevelGameManager;
    static constexpr int kClassID = 196;
    static constexpr const char* kClassName = "NavMeshSettings";
    static constexpr bool kIsAbstract = false;

    NavMeshSettings(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    // Hands the mesh to the crowd, except on the ordinary wake while playing.
    void FinishLoad(int awakeMode) override;

    NavMesh* GetNavMesh() const { return m_NavMesh.Resolve(); }
    void SetNavMesh(NavMesh* mesh) { m_NavMesh = mesh; }

    // Each returns 0 without a mesh, else the navigation mesh's status.
    dtStatus SetOffMeshLinkInstanceID(dtPolyRef ref, int instanceID) const;
    dtStatus SetOffMeshLinkOccupied(dtPolyRef ref, bool occupied) const;
    dtStatus SetOffMeshLinkActivated(dtPolyRef ref, bool activated) const;
    dtStatus SetOffMeshLinkCostOverride(dtPolyRef ref, float cost) const;

private:
    dtNavMesh* GetInternalNavMesh() const;

    PPtr<NavMesh> m_NavMesh;
};

template <class TransferFunction> void NavMeshSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_NavMesh, "m_NavMesh");
}

// Null until the scene's settings are loaded or made.
NavMeshSettings* GetNavMeshSettings();
