#pragma once

#include "External/Recast/DetourCrowd/DetourContext.h"
#include "External/Recast/DetourCrowd/DetourCrowd.h"
#include <memory>
#include <vector>

#include "Runtime/Misc/NavigationHooks.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"

// The log and timer context of the crowd's update; its operations do nothing
// and report no accumulated time.
class MirunContext final : public dtContext
{
public:
    MirunContext() : dtContext(true) {}
};

// Owns the one crowd that moves every navigation agent. It is rebuilt when a
// scene's navigation mesh arrives and purged when that mesh goes away.
class CrowdManager final : public NavigationHooks
{
public:
    static constexpr int kInitialAgentCapacity = 4;
    static constexpr float kAgentRadiusScale = 10.0f;
    static constexpr int kPathIterationsPerUpdate = 100;

    CrowdManager() = default;
    ~CrowdManager() override;
    CrowdManager(const CrowdManager&) = delete;
    CrowdManager& operator=(const CrowdManager&) = delete;

    dtCrowd* GetCrowd() const { return m_Crowd; }
    dtNavMeshQuery* GetCrowdQuery() const;
    const dtNavMesh* GetCrowdNavMesh() const;

    // Rebuilds the crowd on mesh, sampling heights from the mesh's height data
    // and heightmaps (which may be null); a null mesh clears it.
    void Initialize(dtNavMesh* mesh, const std::vector<HeightmapData>* heightmaps);
    // Clears the crowd when it runs on mesh; any other mesh changes nothing.
    void Detach(const dtNavMesh* mesh);
    // Agents whose cost for layer changes must search again.
    void SetLayerCost(int layer, float cost);
    // Advances the crowd by the frame's delta time, then lets each agent copy
    // its result, in slot order.
    void Update();

    void UpdateNavMeshAgents() override { Update(); }

    // The class callbacks: the one manager lives between them.
    static void Create();
    static void Destroy();

private:
    void RemoveAgentsAndPurge();
    void RemoveActiveAgents();
    void InstallAvoidancePresets();
    void AttachHeightQuery(const dtMeshHeader& firstHeader, const std::vector<HeightmapData>* heightmaps);

    dtCrowd* m_Crowd = nullptr;
    // Kept when a mesh without height data detaches it.
    std::unique_ptr<HeightMeshQuery> m_HeightQuery;
};

// Null before the navigation classes start and after they stop.
CrowdManager* GetCrowdManager();
