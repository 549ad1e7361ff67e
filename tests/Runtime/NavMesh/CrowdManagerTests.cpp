/*
 * Tests the crowd manager on small navigation meshes: how it builds and drops its crowd, prepares
 * off-mesh connections, applies layer costs, steps agents by the frame time and attaches a height
 * sampler. RecordingAgent puts itself into the crowd and counts the callbacks that the manager
 * makes through CrowdAgentOwner. The manager is global and outlives a test, so the crowd must be
 * detached before its mesh is destroyed, and agents must leave it before they go out of scope.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/NavMesh/CrowdAgentOwner.h"
#include "Runtime/NavMesh/CrowdManager.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "tests/Runtime/Input/ManualClock.h"
#include "tests/Runtime/NavMesh/NavTestMesh.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// An agent that leaves its slot when asked and records what it was told.
class RecordingAgent final : public CrowdAgentOwner
{
public:
    void Add(dtCrowd& crowd)
    {
        m_Crowd = &crowd;
        dtCrowdAgentParams params{};
        params.radius = 0.3f;
        params.height = 2.0f;
        params.maxAcceleration = 8.0f;
        params.maxSpeed = 3.5f;
        params.walkableMask = 0xFFFFFFFFu;
        // The crowd itself knows only its own agent records; this pointer is the way back from a
        // record to its owner.
        params.userData = this;
        const float position[3] = {0.5f, 0.0f, 0.5f};
        slot = crowd.addAgent(position, params);
    }
    void RemoveFromCrowd() override
    {
        ++removals;
        m_Crowd->removeAgent(slot);
        slot = -1;
    }
    void UpdateFromCrowd(float deltaTime) override
    {
        ++updates;
        // The list is used unchecked, so order must be set before an update can reach this agent.
        // Tests that expect no update leave it null.
        order->push_back(slot);
        lastDeltaTime = deltaTime;
    }

    int slot = -1;
    int removals = 0;
    int updates = 0;
    float lastDeltaTime = 0.0f;
    std::vector<int>* order = nullptr;

private:
    dtCrowd* m_Crowd = nullptr;
};

class CrowdManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(GetCrowdManager(), nullptr);
        mesh = NewTestObject<NavMesh>();
        const navmesh::Bytes blob = LMeshBlob();
        mesh->SetMeshData(blob.data(), blob.size());
        mesh->Create();
    }
    void TearDown() override
    {
        // Detaches the crowd first, so that the global manager does not keep pointing at a mesh
        // that is about to go.
        Manager().Initialize(nullptr, nullptr);
        DestroyObjectLocked(mesh);
    }

    CrowdManager& Manager() { return *GetCrowdManager(); }

    NavMesh* mesh = nullptr;
};

TEST_F(CrowdManagerTest, InitializeBuildsTheCrowdOnTheMesh)
{
    EXPECT_EQ(Manager().GetCrowdQuery(), nullptr);
    Manager().Initialize(mesh->GetInternalNavMesh(), nullptr);
    ASSERT_NE(Manager().GetCrowd(), nullptr);
    EXPECT_EQ(Manager().GetCrowdNavMesh(), mesh->GetInternalNavMesh());
    // Ten times the tile's walkable radius of 0.5.
    EXPECT_FLOAT_EQ(Manager().GetCrowd()->getQueryExtents()[0], 10.0f);

    // Divisions, rings and depth for avoidance sets 1 to 4, so set 3 is checked against row 2, {7,
    // 2, 3}. Set 0 is the baseline whose velocity bias the others must share.
    const unsigned char expected[][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    const dtObstacleAvoidanceParams& base = *Manager().GetCrowd()->getObstacleAvoidanceParams(0);
    for (int set = 1; set <= 4; ++set)
    {
        const dtObstacleAvoidanceParams& params = *Manager().GetCrowd()->getObstacleAvoidanceParams(set);
        EXPECT_EQ(params.adaptiveDivs, expected[set - 1][0]) << set;
        EXPECT_EQ(params.adaptiveRings, expected[set - 1][1]) << set;
        EXPECT_EQ(params.adaptiveDepth, expected[set - 1][2]) << set;
        EXPECT_EQ(params.velBias, base.velBias) << set;
    }
}

TEST_F(CrowdManagerTest, OffMeshConnectionsStartActivatedAndFree)
{
    // Quad A with one deactivated, occupied connection from it to (0.5, 0, 3).
    navmesh::TileSpec tile;
    tile.verts = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    navmesh::PolygonSpec quad;
    quad.verts = {0, 1, 2, 3};
    tile.polys = {quad};
    navmesh::OffMeshSpec link;
    link.start = {0.5f, 0, 0.5f};
    link.end = {0.5f, 0, 3.0f};
    link.activated = false;
    tile.offMesh = {link};
    const dtNavMeshParams params = OneTileParams();
    const navmesh::Bytes blob =
        navmesh::buildTileSet(params, {{kOnlyTileRef, navmesh::buildTile(tile, params)}});
    NavMesh* linked = NewTestObject<NavMesh>();
    linked->SetMeshData(blob.data(), blob.size());
    linked->Create();
    dtNavMesh& navMesh = *linked->GetInternalNavMesh();
    // The connection is the polygon after the quad.
    const dtPolyRef connection = kOnlyTileRef | 1u;
    ASSERT_TRUE(dtStatusSucceed(navMesh.setOffMeshConnectionOccupied(connection, true)));

    Manager().Initialize(&navMesh, nullptr);
    unsigned short state = 0;
    ASSERT_TRUE(dtStatusSucceed(navMesh.getOffMeshConnectionState(connection, &state)));
    // The connection was built deactivated and then marked occupied. A state of exactly 1 means
    // that Initialize has set the activated flag and cleared the occupied one.
    EXPECT_EQ(state, 1);
    // TearDown destroys only the fixture's mesh, so this test has to detach the crowd and free its
    // own mesh, in that order.
    Manager().Initialize(nullptr, nullptr);
    DestroyObjectLocked(linked);
}

TEST_F(CrowdManagerTest, ReinitialisingOrLosingTheMeshRemovesEveryAgentFirst)
{
    // Covers both ways to lose a crowd: building it again on the same mesh, and passing null.
    // Either way each agent must be told to leave exactly once, while it still exists.
    for (const bool sameMesh : {true, false})
    {
        Manager().Initialize(mesh->GetInternalNavMesh(), nullptr);
        RecordingAgent first, second;
        first.Add(*Manager().GetCrowd());
        second.Add(*Manager().GetCrowd());
        ASSERT_GE(second.slot, 0);
        Manager().Initialize(sameMesh ? mesh->GetInternalNavMesh() : nullptr, nullptr);
        EXPECT_EQ(first.removals, 1) << sameMesh;
        EXPECT_EQ(second.removals, 1) << sameMesh;
    }
    // A mesh being freed detaches the crowd the same way.
    Manager().Initialize(mesh->GetInternalNavMesh(), nullptr);
    RecordingAgent agent;
    agent.Add(*Manager().GetCrowd());
    mesh->Destroy();
    EXPECT_EQ(agent.removals, 1);
    EXPECT_EQ(Manager().GetCrowdQuery(), nullptr);
}

TEST_F(CrowdManagerTest, OnlyAChangedLayerCostMakesAPathStale)
{
    Manager().Initialize(mesh->GetInternalNavMesh(), nullptr);
    RecordingAgent agent;
    agent.Add(*Manager().GetCrowd());
    ASSERT_GE(agent.slot, 0);
    const dtCrowdAgent& crowdAgent = *Manager().GetCrowd()->getAgent(agent.slot);
    ASSERT_FALSE(crowdAgent.corridor.isStale());
    // Writes back the cost the filter already has, which must leave the path fresh. Only the real
    // change to 4 below may mark it stale.
    Manager().SetLayerCost(0, Manager().GetCrowd()->getFilter(agent.slot)->getAreaCost(0));
    EXPECT_FALSE(crowdAgent.corridor.isStale());
    Manager().SetLayerCost(0, 4.0f);
    EXPECT_TRUE(crowdAgent.corridor.isStale());
    EXPECT_EQ(Manager().GetCrowd()->getFilter(agent.slot)->getAreaCost(0), 4.0f);
    // The agent is a local and is gone before TearDown runs, so it has to leave the crowd here, or
    // the crowd would keep its address.
    agent.RemoveFromCrowd();
}

TEST_F(CrowdManagerTest, UpdateWithoutAMeshOrTimeDoesNothing)
{
    Manager().Update();
    Manager().Initialize(mesh->GetInternalNavMesh(), nullptr);
    RecordingAgent agent;
    agent.Add(*Manager().GetCrowd());
    // No time has passed in the test process: the crowd stays as it was.
    Manager().Update();
    EXPECT_EQ(agent.updates, 0);
    agent.RemoveFromCrowd();
}
TEST_F(CrowdManagerTest, UpdateMovesTheCrowdByTheFrameTimeInSlotOrder)
{
    ManualClock clock;
    TimeManager* time = NewTestObject<TimeManager>();
    time->SetClock(&clock);
    time->ResetTime();
    // The time manager is a global slot too. The old entry is kept and put back before the test's
    // own manager is destroyed.
    Object* previous = GetGlobalManager(kTimeManagerSlot);
    SetGlobalManager(kTimeManagerSlot, time);
    // The second frame advances one nominal step.
    time->Update();
    time->Update();

    Manager().Initialize(mesh->GetInternalNavMesh(), nullptr);
    std::vector<int> order;
    RecordingAgent first, second;
    // Both agents write to one list, so it shows the order of the updates across them and not just
    // their number.
    first.order = second.order = &order;
    first.Add(*Manager().GetCrowd());
    second.Add(*Manager().GetCrowd());
    Manager().Update();
    EXPECT_EQ(order, (std::vector<int>{first.slot, second.slot}));
    EXPECT_FLOAT_EQ(first.lastDeltaTime, time->GetDeltaTime());

    // Paused: nothing is asked of the agents.
    time->SetTimeScale(0.0f);
    // Real time moves on while the scale is 0, so the missing updates come from the pause and not
    // from a clock that stood still.
    clock.now += 0.02;
    time->Update();
    Manager().Update();
    EXPECT_EQ(first.updates, 1);
    EXPECT_EQ(second.updates, 1);

    first.RemoveFromCrowd();
    second.RemoveFromCrowd();
    SetGlobalManager(kTimeManagerSlot, previous);
    DestroyObjectLocked(time);
}

TEST_F(CrowdManagerTest, TheHeightSamplerIsAttachedOnlyForMeshesWithHeightData)
{
    NavMesh* heightMesh = NewTestObject<NavMesh>();
    const navmesh::Bytes blob = LMeshBlob(false, true);
    heightMesh->SetMeshData(blob.data(), blob.size());
    heightMesh->Create();
    const std::vector<HeightmapData> oneTerrain = {HeightmapData{}};
    const std::vector<HeightmapData> noTerrain;
    // The sampler is expected when the mesh carries the height-mesh bit or at least one heightmap
    // is given. An empty list and a null list both count as no heightmaps. Cases with and without
    // a sampler alternate, so that it is detached and attached again.
    struct Case
    {
        const char* name;
        NavMesh* mesh;
        const std::vector<HeightmapData>* heightmaps;
        bool attached;
    } cases[] = {
        {"height-mesh bit without heightmaps", heightMesh, &noTerrain, true},
        {"one heightmap without the bit", mesh, &oneTerrain, true},
        {"neither", mesh, &noTerrain, false},
        {"the bit again, no heightmap list", heightMesh, nullptr, true},
        {"neither, no heightmap list", mesh, nullptr, false},
        {"one heightmap again", mesh, &oneTerrain, true},
    };
    // Remembers the first sampler seen; later cases must get the same address, which shows that it
    // is reused and not made anew.
    const dtHeightQuery* sampler = nullptr;
    for (const Case& c : cases)
    {
        Manager().Initialize(c.mesh->GetInternalNavMesh(), c.heightmaps);
        ASSERT_NE(Manager().GetCrowdQuery(), nullptr) << c.name;
        const dtHeightQuery* attached = Manager().GetCrowdQuery()->getHeightQuery();
        if (!c.attached)
        {
            EXPECT_EQ(attached, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(dynamic_cast<const HeightMeshQuery*>(attached), nullptr) << c.name;
        // The manager keeps one sampler, detached in between.
        if (sampler == nullptr)
            sampler = attached;
        EXPECT_EQ(attached, sampler) << c.name;
    }
    // Detaches the crowd before the mesh made by this test is destroyed.
    Manager().Initialize(nullptr, nullptr);
    DestroyObjectLocked(heightMesh);
}
} // namespace
