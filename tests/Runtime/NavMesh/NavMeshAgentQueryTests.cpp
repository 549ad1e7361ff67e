/*
 * Drives a NavMeshAgent over small flat floors and checks what its path, ray, edge and link
 * queries report. Load must come first in a test: it bakes the floor, gives the same mesh to the
 * scene's settings and to the crowd, then activates a game object so that its agent takes a crowd
 * slot. After that, frames advance the crowd and copy the result to the agent. The link tests walk
 * the agent to the middle of a crossing, then compare the agent, the mesh and an OffMeshLink
 * component as the link is switched, completed or abandoned.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/NavMesh/CrowdManager.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/NavMesh/OffMeshLink.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/NavMesh/NavTestMesh.h"

namespace
{
// FloorBlob bakes this into the link, and the link data test expects it back from the agent.
constexpr unsigned short kLinkType = 7;

// One 12-unit tile at (-1, 0, -1): either a single 10 x 10 floor polygon, or
// two 4 x 4 floors at x 0 and x 6 joined by a one-way link from (3.5, 0, 2)
// to (6.5, 0, 2).
navmesh::Bytes FloorBlob(bool twoFloorsAndALink)
{
    dtNavMeshParams params{};
    // The tile spans -1 to 11 on both axes, which leaves a margin of one unit around floors that
    // reach from 0 to 10.
    params.orig[0] = -1.0f;
    params.orig[2] = -1.0f;
    params.tileWidth = 12.0f;
    params.tileHeight = 12.0f;
    params.maxTiles = 1;
    params.maxPolys = 16;
    navmesh::TileSpec tile;
    if (!twoFloorsAndALink)
    {
        tile.verts = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
        tile.polys = {Quad(0, 1, 2, 3)};
    }
    else
    {
        // The floors cover x from 0 to 4 and from 6 to 10. No polygon covers the two units between
        // them, so only the link joins them.
        tile.verts = {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}, {6, 0, 0}, {6, 0, 4}, {10, 0, 4}, {10, 0, 0}};
        tile.polys = {Quad(0, 1, 2, 3), Quad(4, 5, 6, 7)};
        navmesh::OffMeshSpec link;
        // Each end lies half a unit inside its floor: 4 - 3.5 and 6.5 - 6.
        link.start = {3.5f, 0.0f, 2.0f};
        link.end = {6.5f, 0.0f, 2.0f};
        link.linkType = kLinkType;
        tile.offMesh = {link};
    }
    // The polygon index takes four bits, since maxPolys is 16, and a single tile needs no index
    // bits. Salt 1 therefore sits at bit 4, and the tile's polygons are numbered from 16 upwards.
    constexpr dtTileRef kTileRef = 1u << 4;
    return navmesh::buildTileSet(params, {{kTileRef, navmesh::buildTile(tile, params)}});
}

// An agent on a floor the scene's settings and the crowd both use.
class NavMeshAgentQueryTest : public ::testing::Test
{
protected:
    // Order matters here: the crowd, the playing flag, the position and the scale must all be in
    // place before Activate, because activation is what places the agent. The closing assertion
    // leaves only this function when it fails, not the calling test.
    void Load(bool twoFloorsAndALink, const Vector3f& start)
    {
        mesh = NewTestObject<NavMesh>();
        const navmesh::Bytes blob = FloorBlob(twoFloorsAndALink);
        mesh->SetMeshData(blob.data(), blob.size());
        mesh->Create();
        settings = NewTestObject<NavMeshSettings>();
        settings->SetNavMesh(mesh);
        // Kept so that TearDown can put back whatever held the slot before.
        previousSettings = GetGlobalManager(kNavMeshSettingsSlot);
        SetGlobalManager(kNavMeshSettingsSlot, settings);
        GetCrowdManager()->Initialize(mesh->GetInternalNavMesh(), nullptr);
        wasPlaying = GetPlayingFlag();
        SetPlayingFlag(true);

        gameObject = NewTestObject<GameObject>();
        transform = NewTestObject<Transform>();
        gameObject->AddComponentInternal(transform);
        agent = NewTestObject<NavMeshAgent>();
        gameObject->AddComponentInternal(agent);
        transform->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
        transform->SetPosition(start);
        gameObject->Activate();
        ASSERT_NE(agent->GetCrowdSlot(), NavMeshAgent::kNoSlot);
    }
    void TearDown() override
    {
        // Without a call to Load there is nothing to undo.
        if (gameObject == nullptr)
            return;
        while (gameObject->GetComponentCount() > 0)
        {
            // Removal shortens the list, so index 0 is the next component until none is left. Each
            // one is detached before it is destroyed.
            Component* component = gameObject->GetComponentAtIndex(0);
            gameObject->RemoveComponentAtIndex(0);
            DestroyObjectLocked(component);
        }
        DestroyObjectLocked(gameObject);
        // The crowd and the manager slot let go of the mesh and the settings before those objects
        // are destroyed.
        GetCrowdManager()->Initialize(nullptr, nullptr);
        SetGlobalManager(kNavMeshSettingsSlot, previousSettings);
        DestroyObjectLocked(settings);
        DestroyObjectLocked(mesh);
        SetPlayingFlag(wasPlaying);
    }

    // Frames at 1/30 s: the crowd moves, then the agent copies the result.
    void RunFrames(int frames)
    {
        constexpr float kFrame = 1.0f / 30.0f;
        MirunContext context;
        for (int frame = 0; frame < frames; ++frame)
        {
            GetCrowdManager()->GetCrowd()->update(kFrame, nullptr, &context);
            agent->UpdateFromCrowd(kFrame);
        }
    }
    // Refers to the crowd's live record, so values change as frames run. It needs a placed agent,
    // because the slot is used unchecked.
    const dtCrowdAgent& CrowdAgent() const { return *GetCrowdManager()->GetCrowd()->getAgent(agent->GetCrowdSlot()); }
    dtPolyRef LinkPolygon() const
    {
        // Names the link being crossed, so call it only after WalkOntoTheLink.
        return GetCrowdManager()->GetCrowd()->getAgentAnimation(agent->GetCrowdSlot())->polyRef;
    }
    void WalkOntoTheLink()
    {
        ASSERT_TRUE(agent->SetDestination(Vector3f(8.0f, 0.0f, 2.0f)));
        // One frame at a time stops the walk on the first frame of the crossing, where a larger
        // batch could carry the agent past it. The limit of 300 frames is ten seconds.
        for (int frame = 0; frame < 300 && !agent->IsOnOffMeshLink(); ++frame)
            RunFrames(1);
        ASSERT_TRUE(agent->IsOnOffMeshLink());
    }

    NavMesh* mesh = nullptr;
    NavMeshSettings* settings = nullptr;
    Object* previousSettings = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    NavMeshAgent* agent = nullptr;
    bool wasPlaying = false;
};

TEST_F(NavMeshAgentQueryTest, WalksFiveUnitsOnAFloorAndStopsOnTheTarget)
{
    Load(false, Vector3f(2.0f, 0.0f, 5.0f));
    agent->SetBaseOffset(1.0f);
    ASSERT_TRUE(agent->SetDestination(Vector3f(7.0f, 0.0f, 5.0f)));
    // Three seconds. At the default speed of 3.5 the five units take about 1.4 s, which leaves
    // room to speed up and slow down.
    RunFrames(90);
    EXPECT_NEAR(CrowdAgent().npos[0], 7.0f, 0.01f);
    EXPECT_NEAR(CrowdAgent().npos[2], 5.0f, 0.01f);
    // Velocity is compared exactly: on arrival the agent is at rest, not merely slow.
    EXPECT_EQ(agent->GetVelocity(), Vector3f());
    EXPECT_FLOAT_EQ(agent->GetRemainingDistance(), 0.0f);
    EXPECT_FALSE(agent->HasPath());
    EXPECT_NEAR(transform->GetPosition().y, CrowdAgent().npos[1] + 1.0f, 1e-5f);
}

TEST_F(NavMeshAgentQueryTest, SamplePathPositionWalksTheCornersUpToTheDistance)
{
    Load(false, Vector3f(1.0f, 0.0f, 5.0f));
    ASSERT_TRUE(agent->SetDestination(Vector3f(9.0f, 0.0f, 5.0f)));
    // The crowd works out the path and its corners during an update, so one frame must run before
    // they can be sampled.
    RunFrames(1);
    // A straight walk inside one convex polygon has no turn, so its single corner is the target.
    ASSERT_EQ(CrowdAgent().ncorners, 1);
    // Measured from the corridor after the frame, because the agent may already have moved away
    // from x = 1.
    const Vector3f start(CrowdAgent().corridor.getPos()[0], 0.0f, CrowdAgent().corridor.getPos()[2]);

    NavMeshHit hit;
    // False means that nothing stopped the walk, not that the query failed: the hit still holds
    // the point three units along the path.
    EXPECT_FALSE(agent->SamplePathPosition(0xFFFFFFFFu, 3.0f, hit));
    EXPECT_NEAR(hit.position.x, start.x + 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(hit.distance, 3.0f);
    EXPECT_EQ(hit.hit, 0);
    EXPECT_EQ(hit.mask, 0xFFFF) << "the path's end corner names no polygon";

    // A distance of zero gives back the agent's own position.
    EXPECT_FALSE(agent->SamplePathPosition(0xFFFFFFFFu, 0.0f, hit));
    EXPECT_EQ(hit.position, Vector3f(CrowdAgent().npos[0], CrowdAgent().npos[1], CrowdAgent().npos[2]));
    EXPECT_FLOAT_EQ(hit.distance, 0.0f);

    // Past the last corner the walk ends without a stop.
    EXPECT_FALSE(agent->SamplePathPosition(0xFFFFFFFFu, 50.0f, hit));

    // Clearing bit 0 of the mask shuts out the floor's layer, so the walk is stopped where it
    // starts.
    EXPECT_TRUE(agent->SamplePathPosition(0xFFFFFFFEu, 3.0f, hit));
    EXPECT_EQ(hit.position, start);
    EXPECT_FLOAT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.hit, 1);
}

TEST_F(NavMeshAgentQueryTest, PolygonPathLeavesTheAgentsOwnPathAlone)
{
    Load(true, Vector3f(1.0f, 0.0f, 2.0f));
    NavMeshPathData path;
    // The result goes into the caller's path only, which is why the agent has neither a path nor a
    // pending request afterwards.
    EXPECT_TRUE(agent->CalculatePolygonPath(Vector3f(8.0f, 0.0f, 2.0f), path));
    EXPECT_EQ(path.polygonCount, 3) << "floor, link, floor";
    EXPECT_EQ(path.status, NavMeshPathData::kPathComplete);
    EXPECT_FALSE(agent->HasPath());
    EXPECT_FALSE(agent->IsPathPending());

    NavMeshPathData nowhere;
    // This point is off both floors: they end at z = 4, five units short of it.
    EXPECT_FALSE(agent->CalculatePolygonPath(Vector3f(5.0f, 0.0f, 9.0f), nowhere));
}

TEST_F(NavMeshAgentQueryTest, RaysAndEdgesAreMeasuredFromTheAgent)
{
    Load(true, Vector3f(1.0f, 0.0f, 2.0f));
    NavMeshHit hit;
    // The ray runs from x = 1 and leaves the first floor at x = 4, hence a distance of 3.
    EXPECT_TRUE(agent->Raycast(Vector3f(8.0f, 0.0f, 2.0f), hit)) << "the gap between the floors stops it";
    EXPECT_NEAR(hit.position.x, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    // The end point lies on the agent's own floor, so the ray meets no edge.
    EXPECT_FALSE(agent->Raycast(Vector3f(3.0f, 0.0f, 3.0f), hit));

    // From (1, 2) the floor's sides are 1, 3, 2 and 2 units away, and the nearest is the one at x
    // = 0.
    EXPECT_TRUE(agent->DistanceToEdge(hit));
    EXPECT_NEAR(hit.distance, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.position.x, 0.0f, 1e-3f);
}

TEST_F(NavMeshAgentQueryTest, LinkDataDescribesTheLinkBeingCrossed)
{
    Load(true, Vector3f(1.0f, 0.0f, 2.0f));
    // Before the crossing the data is marked invalid and its positions are zero.
    const OffMeshLinkData before = agent->GetCurrentOffMeshLinkData();
    EXPECT_EQ(before.valid, 0);
    EXPECT_EQ(before.startPosition, Vector3f());

    WalkOntoTheLink();
    const OffMeshLinkData data = agent->GetCurrentOffMeshLinkData();
    EXPECT_EQ(data.valid, 1);
    EXPECT_EQ(data.activated, 1);
    // Zero because no component has been registered for this link.
    EXPECT_EQ(data.instanceID, 0);
    EXPECT_EQ(data.linkType, kLinkType);
    EXPECT_NEAR(data.startPosition.x, 3.5f, 1e-4f);
    EXPECT_NEAR(data.endPosition.x, 6.5f, 1e-4f);

    // A link baked without a component is switched on the mesh itself.
    agent->ActivateCurrentOffMeshLink(false);
    EXPECT_EQ(agent->GetCurrentOffMeshLinkData().activated, 0);
}

TEST_F(NavMeshAgentQueryTest, ComponentOwnedLinkIsSwitchedThroughItsComponent)
{
    Load(true, Vector3f(1.0f, 0.0f, 2.0f));
    WalkOntoTheLink();
    OffMeshLink* component = NewTestObject<OffMeshLink>();
    // The tie has two halves: the component learns its polygon here, and the next line stores the
    // component's ID on the link. The agent needs the second half to find the component.
    component->SetDtPolyRef(LinkPolygon());
    ASSERT_FALSE(dtStatusFailed(settings->SetOffMeshLinkInstanceID(LinkPolygon(), component->GetInstanceID())));
    EXPECT_EQ(agent->GetCurrentOffMeshLinkData().instanceID, component->GetInstanceID());

    agent->ActivateCurrentOffMeshLink(false);
    EXPECT_FALSE(component->GetActivated());
    EXPECT_EQ(agent->GetCurrentOffMeshLinkData().activated, 0);

    // Once the component is gone the link stays as it is.
    DestroyObjectLocked(component);
    // The link still reads as switched off, so the agent does not fall back on the direct switch
    // that works for a link without a component.
    agent->ActivateCurrentOffMeshLink(true);
    EXPECT_EQ(agent->GetCurrentOffMeshLinkData().activated, 0);
}

TEST_F(NavMeshAgentQueryTest, LinkComponentSeesItsLinkOccupiedWhileCrossedAndKeepsARefusedCost)
{
    Load(true, Vector3f(1.0f, 0.0f, 2.0f));
    WalkOntoTheLink();
    OffMeshLink* component = NewTestObject<OffMeshLink>();
    const dtPolyRef ref = LinkPolygon();
    component->SetDtPolyRef(ref);
    // The component was given only its polygon, which is enough for it to notice the agent on the
    // link.
    EXPECT_TRUE(component->GetOccupied());
    agent->CompleteOffMeshLink();
    EXPECT_FALSE(component->GetOccupied());

    // A negative cost is refused by the mesh, which keeps no override.
    component->SetCostOverride(-5.0f);
    // The component keeps the value it was given even though the mesh turned it down, so the two
    // differ from here on.
    EXPECT_FLOAT_EQ(component->GetCostOverride(), -5.0f);
    const dtNavMesh& navMesh = *mesh->GetInternalNavMesh();
    unsigned short state = 0;
    navMesh.getOffMeshConnectionState(ref, &state);
    EXPECT_EQ(state & DT_OFFMESH_HAS_COST_OVERRIDE, 0);
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    ASSERT_FALSE(dtStatusFailed(navMesh.getTileAndPolyByRef(ref, &tile, &poly)));
    // Link polygons come after the ground polygons in a tile, starting at offMeshBase. With two
    // floors the link is polygon 2, and 2 - 2 gives connection 0.
    const int index = static_cast<int>(poly - tile->polys) - tile->header->offMeshBase;
    EXPECT_FLOAT_EQ(tile->offMeshCons[index].costOverride, -1.0f);

    // An unbaked component wakes without touching the mesh.
    OffMeshLink* unbaked = NewTestObject<OffMeshLink>();
    // The counter is read before and after loading, so a change made to the mesh by a component
    // without a polygon would show.
    const unsigned int changes = navMesh.getChangeCounter();
    unbaked->FinishLoad(0);
    EXPECT_EQ(navMesh.getChangeCounter(), changes);
    DestroyObjectLocked(unbaked);
    DestroyObjectLocked(component);
}

TEST_F(NavMeshAgentQueryTest, AnAgentLeavingTheCrowdMidLinkFreesTheLink)
{
    Load(true, Vector3f(1.0f, 0.0f, 2.0f));
    WalkOntoTheLink();
    OffMeshLink* component = NewTestObject<OffMeshLink>();
    component->SetDtPolyRef(LinkPolygon());
    // Confirms that the link is occupied first; otherwise the check after removal would prove
    // nothing.
    ASSERT_TRUE(component->GetOccupied());
    agent->RemoveFromCrowd();
    EXPECT_FALSE(component->GetOccupied());
    // This component was never added to the game object, so the loop in TearDown would not reach
    // it.
    DestroyObjectLocked(component);
}

TEST_F(NavMeshAgentQueryTest, WithoutASlotQueriesSayWhy)
{
    Load(false, Vector3f(1.0f, 0.0f, 5.0f));
    agent->RemoveFromCrowd();
    // Capturing starts after the removal, so the count below covers only the queries.
    LogCapture log;
    NavMeshHit hit;
    NavMeshPathData path;
    EXPECT_FALSE(agent->SamplePathPosition(0xFFFFFFFFu, 3.0f, hit));
    EXPECT_FALSE(agent->CalculatePolygonPath(Vector3f(5.0f, 0.0f, 5.0f), path));
    EXPECT_TRUE(log.Contains(
        "\"SamplePathPosition\" can only be called on an active agent that has been placed on a NavMesh."));
    EXPECT_TRUE(log.Contains(
        "\"CalculatePolygonPath\" can only be called on an active agent that has been placed on a NavMesh."));
    EXPECT_EQ(agent->GetCurrentOffMeshLinkData().valid, 0);
    agent->ActivateCurrentOffMeshLink(false);
    // Two messages for four calls: asking for link data and switching the link stay silent without
    // a slot.
    EXPECT_EQ(log.Count(), 2u);
}
} // namespace
