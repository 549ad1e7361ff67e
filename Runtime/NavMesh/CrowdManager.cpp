/*
 * Keeps one Detour crowd on the current navigation mesh and moves its agents. Initialize binds the
 * crowd to a mesh; Update advances it and then lets each active agent's owner, found through the
 * agent's user data, copy the result out. Owners are told to give up their slots before the crowd
 * is purged or set up again. Create and Destroy manage the single instance and its place as the
 * navigation hooks.
 */
#include "Runtime/NavMesh/CrowdManager.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/NavMesh/CrowdAgentOwner.h"

namespace
{
CrowdManager* gCrowdManager = nullptr;

struct AvoidancePreset
{
    unsigned char divisions;
    unsigned char rings;
    unsigned char depth;
};

// Sets 1 to 4, each sampling more finely than the last; the rest of each set
// is set 0's.
constexpr AvoidancePreset kAvoidancePresets[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};

// The owner of an active agent in slot index, or null.
CrowdAgentOwner* ActiveOwner(const dtCrowd& crowd, int index)
{
    const dtCrowdAgent* agent = crowd.getAgent(index);
    if (agent == nullptr || !agent->active)
        return nullptr;
    // The user data must have been stored as a CrowdAgentOwner pointer: a cast from void* cannot
    // adjust the address of a derived class.
    return static_cast<CrowdAgentOwner*>(agent->params.userData);
}

// Every off-mesh connection back to activated, free, with no owner or cost.
void ResetOffMeshStates(dtNavMesh& mesh)
{
    for (int index = 0; index < mesh.m_tileCount; ++index)
    {
        // The tiles are the mesh's own memory; the mesh is ours to change.
        dtMeshTile* tile = const_cast<dtMeshTile*>(mesh.getTile(index));
        if (tile == nullptr || tile->header == nullptr)
            continue;
        const dtMeshHeader& header = *tile->header;
        for (int i = 0; i < header.offMeshConCount; ++i)
        {
            // Off-mesh polygons lie together in the tile's array: a base of 40 and a count of 3
            // cover polygons 40 to 42.
            dtPoly& polygon = tile->polys[header.offMeshBase + i];
            if (polygon.getType() == DT_POLYTYPE_OFFMESH_CONNECTION)
                polygon.verts[DT_OFFMESH_STATE_SLOT] = 1;
        }
    }
}
} // namespace

CrowdManager::~CrowdManager()
{
    // Members are destroyed after this body, so the height query outlives the crowd's query that
    // may point at it.
    dtFreeCrowd(m_Crowd);
}

dtNavMeshQuery* CrowdManager::GetCrowdQuery() const
{
    return m_Crowd != nullptr ? m_Crowd->getNavMeshQuery() : nullptr;
}

const dtNavMesh* CrowdManager::GetCrowdNavMesh() const
{
    const dtNavMeshQuery* query = GetCrowdQuery();
    return query != nullptr ? query->getAttachedNavMesh() : nullptr;
}

void CrowdManager::RemoveActiveAgents()
{
    for (int index = 0; index < m_Crowd->getAgentCount(); ++index)
    {
        if (CrowdAgentOwner* owner = ActiveOwner(*m_Crowd, index))
            owner->RemoveFromCrowd();
    }
}

void CrowdManager::RemoveAgentsAndPurge()
{
    // Must precede the purge, because the owners can be reached only through agents that are still
    // active.
    RemoveActiveAgents();
    m_Crowd->purge();
}

void CrowdManager::Detach(const dtNavMesh* mesh)
{
    // Meshes are compared by address; detaching one the crowd is not on leaves its agents alone.
    if (m_Crowd != nullptr && mesh != nullptr && GetCrowdNavMesh() == mesh)
        RemoveAgentsAndPurge();
}

void CrowdManager::Initialize(dtNavMesh* mesh, const std::vector<HeightmapData>* heightmaps)
{
    Detach(mesh);
    if (mesh == nullptr)
    {
        if (m_Crowd != nullptr)
            RemoveAgentsAndPurge();
        return;
    }
    const dtMeshTile* firstTile = mesh->m_tileCount > 0 ? mesh->getTile(0) : nullptr;
    // The first tile supplies the agent radius, so a mesh without one is refused here, and a crowd
    // on another mesh stays as it was.
    if (firstTile == nullptr || firstTile->header == nullptr)
        return;
    if (m_Crowd == nullptr)
        m_Crowd = dtAllocCrowd();
    if (m_Crowd == nullptr)
        return;
    // Covers a crowd that was on a different mesh, which the Detach above left alone. Its owners
    // must let go before init discards their agents.
    RemoveActiveAgents();
    // A failing init leaves a crowd without a query, which the update skips.
    m_Crowd->init(kInitialAgentCapacity, firstTile->header->walkableRadius * kAgentRadiusScale, mesh,
                  kPathIterationsPerUpdate);
    // Each init makes a new query and default avoidance sets, so the height query and the presets
    // have to be installed again after it.
    AttachHeightQuery(*firstTile->header, heightmaps);
    ResetOffMeshStates(*mesh);
    InstallAvoidancePresets();
}

void CrowdManager::AttachHeightQuery(const dtMeshHeader& firstHeader, const std::vector<HeightmapData>* heightmaps)
{
    dtNavMeshQuery* query = m_Crowd->getNavMeshQuery();
    if (query == nullptr)
        return;
    // Either source is enough, and of the tiles only the first is asked.
    const bool hasHeightData = (heightmaps != nullptr && !heightmaps->empty()) || (firstHeader.flags & 1u) != 0;
    if (!hasHeightData)
    {
        query->setHeightQuery(nullptr);
        return;
    }
    if (m_HeightQuery == nullptr)
        m_HeightQuery = std::make_unique<HeightMeshQuery>();
    // The heightmaps may be null here, when only the tile's flag called for height data.
    m_HeightQuery->Set(query, heightmaps, firstHeader.walkableClimb * HeightMeshQuery::kClimbRaise);
    query->setHeightQuery(m_HeightQuery.get());
}

void CrowdManager::InstallAvoidancePresets()
{
    const dtObstacleAvoidanceParams* base = m_Crowd->getObstacleAvoidanceParams(0);
    if (base == nullptr)
        return;
    for (int set = 1; set <= 4; ++set)
    {
        dtObstacleAvoidanceParams params = *base;
        // Sets count from 1 and the table from 0: set 3 reads entry 2 and gets 7 divisions, 2
        // rings and depth 3.
        params.adaptiveDivs = kAvoidancePresets[set - 1].divisions;
        params.adaptiveRings = kAvoidancePresets[set - 1].rings;
        params.adaptiveDepth = kAvoidancePresets[set - 1].depth;
        m_Crowd->setObstacleAvoidanceParams(set, &params);
    }
}

void CrowdManager::SetLayerCost(int layer, float cost)
{
    if (m_Crowd == nullptr)
        return;
    // Costs are kept per agent, so this reaches only those active now; an agent added later does
    // not get the cost from here.
    for (int index = 0; index < m_Crowd->getAgentCount(); ++index)
    {
        const dtCrowdAgent* agent = m_Crowd->getAgent(index);
        dtQueryFilter* filter = m_Crowd->getFilter(index);
        // An agent that already has this cost is skipped, so setting the same value again does not
        // invalidate its path.
        if (agent == nullptr || !agent->active || filter == nullptr || filter->getAreaCost(layer) == cost)
            continue;
        filter->setAreaCost(layer, cost);
        m_Crowd->invalidatePath(index);
    }
}

void CrowdManager::Update()
{
    if (m_Crowd == nullptr || m_Crowd->getNavMeshQuery() == nullptr)
        return;
    const TimeManager* time = GetTimeManager();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // No time has passed, or there is no time manager: agents are not moved and owners are not
    // called.
    if (deltaTime == 0.0f)
        return;
    MirunContext context;
    m_Crowd->update(deltaTime, nullptr, &context);
    const int count = m_Crowd->getAgentCount();
    for (int index = 0; index < count; ++index)
    {
        // The slot is looked up afresh each time, so an agent that an earlier owner's update made
        // inactive is passed over.
        if (CrowdAgentOwner* owner = ActiveOwner(*m_Crowd, index))
            owner->UpdateFromCrowd(deltaTime);
    }
}

void CrowdManager::Create()
{
    gCrowdManager = new CrowdManager();
    InstalledHooks<NavigationHooks>::Install(gCrowdManager);
}

void CrowdManager::Destroy()
{
    // The hooks are cleared before the delete, so nobody reaches a deleted manager through them.
    InstalledHooks<NavigationHooks>::Install(nullptr);
    delete gCrowdManager;
    gCrowdManager = nullptr;
}

// Null before Create and after Destroy, so callers must check.
CrowdManager* GetCrowdManager()
{
    return gCrowdManager;
}
