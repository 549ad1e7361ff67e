/*
 * Runs dtCrowd through whole updates on tiny meshes and checks agent states, speeds and positions
 * afterwards. CrowdWorld adds a crowd to NavWorld; FloorWorld gives it one open floor and
 * LinkWorld two floors joined by an off-mesh link. A typical test adds an agent, requests a target
 * and then steps, because a request is only taken up by a later update. The tests on the link also
 * read and set the occupied bit, which lives in the mesh and is shared by whoever uses the link.
 */
#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/DetourCrowd/DetourCrowd.h"
#include "tests/External/Recast/Detour/NavTestMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// A 40 x 40 floor of one polygon around the origin.
navmesh::TileSpec floorTile()
{
    navmesh::TileSpec tile;
    tile.verts = {{-20, 0, -20}, {-20, 0, 20}, {20, 0, 20}, {20, 0, -20}};
    tile.polys = {quad(0, 1, 2, 3)};
    return tile;
}

dtNavMeshParams floorParams()
{
    // The tile reaches 5 beyond the floor on each side, so the floor's edges are walls and not
    // tile borders.
    dtNavMeshParams params = navParams(50.0f, 50.0f, 1, 16);
    params.orig[0] = -25.0f;
    params.orig[2] = -25.0f;
    return params;
}

// Two separate 2 x 2 floors, A around (1, 1) and C around (11, 1), joined
// only by a one-way link from (1, 0, 1) to (11, 0, 1): 10 long.
navmesh::TileSpec linkTile()
{
    navmesh::TileSpec tile;
    tile.verts = {{0, 0, 0}, {0, 0, 2}, {2, 0, 2}, {2, 0, 0}, {10, 0, 0}, {10, 0, 2}, {12, 0, 2}, {12, 0, 0}};
    // The floors share no vertices, so no walkable edge joins them. They take indices 0 and 1, and
    // the link becomes polygon 2.
    tile.polys = {quad(0, 1, 2, 3), quad(4, 5, 6, 7)};
    navmesh::OffMeshSpec link;
    link.start = {1, 0, 1};
    link.end = {11, 0, 1};
    link.radius = 0.5f;
    tile.offMesh.push_back(link);
    return tile;
}

dtNavMeshParams linkParams()
{
    dtNavMeshParams params = navParams(20.0f, 20.0f, 1, 16);
    params.orig[0] = -4.0f;
    params.orig[2] = -4.0f;
    return params;
}

dtCrowdAgentParams agentParams(unsigned char flags = 0, float maxSpeed = 2.0f)
{
    // Fields not set here stay zero. With the default step of 0.1 s, an acceleration of 8 allows a
    // gain of 0.8 in speed per update.
    dtCrowdAgentParams params{};
    params.radius = 0.5f;
    params.height = 2.0f;
    params.maxAcceleration = 8.0f;
    params.maxSpeed = maxSpeed;
    params.updateFlags = flags;
    params.walkableMask = 1;
    return params;
}

// The base class is built first, so the mesh exists when the crowd is set up, and the crowd, a
// member of the derived class, is destroyed before the mesh it refers to.
struct CrowdWorld : NavWorld
{
    dtCrowd crowd;

    CrowdWorld(const dtNavMeshParams& params, const navmesh::TileSpec& tile) : NavWorld(params, {tile})
    {
        // Starts with four slots; the test that adds a fifth agent relies on this number.
        crowd.init(4, 0.5f, mesh.get(), 100);
    }

    int add(float x, float z, const dtCrowdAgentParams& params)
    {
        const float pos[3] = {x, 0, z};
        return crowd.addAgent(pos, params);
    }
    bool moveTo(int idx, float x, float z)
    {
        const float pos[3] = {x, 0, z};
        // The target polygon is looked up with the world's own filter. A point off the mesh gives
        // reference 0, which the crowd refuses, so the result is false.
        return crowd.requestMoveTarget(idx, polyAt(x, z), pos);
    }
    void step(int times = 1, float dt = 0.1f)
    {
        for (int i = 0; i < times; ++i)
            crowd.update(dt, nullptr, nullptr);
    }
    // Dereferences without a check, so the index must be a slot of the crowd.
    const dtCrowdAgent& agent(int idx) const { return *crowd.getAgent(idx); }
};

struct FloorWorld : CrowdWorld
{
    FloorWorld() : CrowdWorld(floorParams(), floorTile()) {}
};

struct LinkWorld : CrowdWorld
{
    LinkWorld() : CrowdWorld(linkParams(), linkTile()) {}
    dtPolyRef link() const { return ref(0, 2); }
    bool occupied() const
    {
        // Starting from 0 makes a failed lookup read as not occupied.
        unsigned short state = 0;
        mesh->getOffMeshConnectionState(link(), &state);
        return (state & DT_OFFMESH_OCCUPIED) != 0;
    }
    // An agent at A's side of the link, heading for C.
    int addCrosser(float maxSpeed = 1.0f)
    {
        // Starts 0.5 from the link's near end, close enough for the first update to put the agent
        // on the link, or to make it wait there. Without the flag the crossing would not be
        // automatic.
        const int idx = add(0.5f, 1.0f, agentParams(DT_CROWD_AUTO_TRAVERSE_OFFMESH, maxSpeed));
        moveTo(idx, 11.0f, 1.0f);
        return idx;
    }
};

// Keeps the labels in call order, so a test can compare the sequence of starts and stops and not
// just their number.
class RecordingContext : public dtContext
{
public:
    std::vector<int> started;
    std::vector<int> stopped;

protected:
    void doStartTimer(dtTimerLabel label) override { started.push_back(label); }
    void doStopTimer(dtTimerLabel label) override { stopped.push_back(label); }
};
}

TEST(Crowd, AnAgentAcceleratesAndReportsThePreviousVelocity)
{
    FloorWorld world;
    const int idx = world.add(0, 0, agentParams());
    ASSERT_EQ(idx, 0);
    ASSERT_TRUE(world.moveTo(idx, 10, 0));
    // Each 0.1 s update adds at most 8 x 0.1 = 0.8. The third would reach 2.4 but is capped at the
    // maximum speed of 2. The reported velocity is one update behind.
    const float velocities[] = {0.8f, 1.6f, 2.0f};
    const float reported[] = {0.0f, 0.8f, 1.6f};
    for (int i = 0; i < 3; ++i)
    {
        world.step();
        EXPECT_NEAR(world.agent(idx).vel[0], velocities[i], 1e-4f) << i;
        EXPECT_NEAR(world.agent(idx).reportedVel[0], reported[i], 1e-3f) << i;
        EXPECT_NEAR(world.agent(idx).vel[2], 0.0f, 1e-6f);
    }
    EXPECT_EQ(world.agent(idx).state, DT_CROWDAGENT_STATE_WALKING);
    EXPECT_TRUE(world.agent(idx).corridor.isValid());
}

TEST(Crowd, AnAgentSlowsNearItsGoalAndStopsOnIt)
{
    FloorWorld world;
    const int idx = world.add(0, 0, agentParams());
    ASSERT_TRUE(world.moveTo(idx, 0.2f, 0));
    world.step();
    // 2 x min(1, 3 x 0.2 / (2 x 0.5)).
    EXPECT_NEAR(world.agent(idx).desiredSpeed, 1.2f, 1e-4f);
    // The full 1.2 is reached in one update, more than the 0.8 gained when setting off for a
    // distant target. The move is then 1.2 x 0.1 = 0.12.
    EXPECT_NEAR(world.agent(idx).vel[0], 1.2f, 1e-4f);
    EXPECT_NEAR(world.agent(idx).npos[0], 0.12f, 1e-4f);
    // The rest (0.08) is inside this frame's step of 0.12.
    world.step();
    EXPECT_FLOAT_EQ(world.agent(idx).desiredSpeed, 0.0f);
    EXPECT_NEAR(world.agent(idx).npos[0], 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(world.agent(idx).vel[0], 0.0f);
    EXPECT_EQ(world.agent(idx).corridor.getPathCount(), 1);
}

TEST(Crowd, AddingGrowsTheCrowdAndRejectsBadAgents)
{
    FloorWorld world;
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(world.add(static_cast<float>(i), 0, agentParams()), i);
    EXPECT_EQ(world.add(-10, 0, agentParams()), 4); // the fifth agent doubles the crowd
    EXPECT_EQ(world.crowd.getAgentCount(), 8);

    // The floor ends at 20, so there is no polygon to stand on. This and the two bad agents below
    // return -1 and must leave the slot count alone.
    EXPECT_EQ(world.add(30, 30, agentParams()), -1);
    dtCrowdAgentParams broken = agentParams();
    broken.radius = std::numeric_limits<float>::infinity();
    EXPECT_EQ(world.add(0, 0, broken), -1);
    const float nowhere[3] = {std::nanf(""), 0, 0};
    EXPECT_EQ(world.crowd.addAgent(nowhere, agentParams()), -1);
    EXPECT_EQ(world.crowd.getAgentCount(), 8);
    dtCrowdAgent* active[8];
    // Slots and agents are counted apart: eight slots exist after growing, five are in use.
    EXPECT_EQ(world.crowd.getActiveAgents(active, 8), 5);

    // Bad parameters are dropped as a whole and the old radius stays.
    world.crowd.updateAgentParameters(0, broken);
    EXPECT_FLOAT_EQ(world.agent(0).params.radius, 0.5f);
    world.crowd.removeAgent(1);
    EXPECT_EQ(world.crowd.getActiveAgents(active, 8), 4);
    // The freed slot 1 is used again, ahead of slots 5 to 7, which were never filled. An index
    // kept after a removal can therefore come to mean another agent.
    EXPECT_EQ(world.add(5, 5, agentParams()), 1);
}

TEST(Crowd, SlotOperationsIgnoreBadSlotsAndValues)
{
    FloorWorld world;
    const int idx = world.add(0, 0, agentParams());
    const float nan3[3] = {std::nanf(""), 0, 0};
    // Values that are not numbers are ignored and the earlier ones stay. Once stored, they would
    // spread through every later position.
    world.crowd.setAgentVelocity(idx, nan3);
    world.crowd.setAgentPosition(idx, nan3);
    EXPECT_FLOAT_EQ(world.agent(idx).vel[0], 0.0f);
    EXPECT_FLOAT_EQ(world.agent(idx).npos[0], 0.0f);
    EXPECT_FALSE(world.crowd.requestMoveTarget(idx, world.polyAt(1, 1), nan3));
    // Reference 0 names no polygon, so this request is refused although its position is good. The
    // next one has a good target but a slot beyond the four.
    EXPECT_FALSE(world.crowd.requestMoveTarget(idx, 0, world.agent(idx).npos));
    EXPECT_FALSE(world.crowd.requestMoveTarget(9, world.polyAt(1, 1), world.agent(idx).npos));
    world.crowd.removeAgent(-1);
    world.crowd.setAgentStopped(42);
    // Four is the first index past the end of a crowd of four slots, which makes this the boundary
    // case.
    EXPECT_EQ(world.crowd.getAgent(4), nullptr);
    EXPECT_EQ(world.crowd.getAgentAnimation(-1), nullptr);
    EXPECT_EQ(world.crowd.getObstacleAvoidanceParams(8), nullptr);
    // One update after all the refused calls shows that none of them left a bad value behind.
    world.step();
    EXPECT_TRUE(std::isfinite(world.agent(idx).npos[0]));
}

TEST(Crowd, TheFilterFollowsTheAgentsWalkableMask)
{
    FloorWorld world;
    dtCrowdAgentParams params = agentParams();
    params.walkableMask = 5;
    const int idx = world.add(0, 0, params);
    ASSERT_GE(idx, 0);
    // The agent's mask limits whatever is set on its filter: 0xFF & 5 = 5.
    world.crowd.getFilter(idx)->setIncludeFlags(0xFF);
    EXPECT_EQ(world.crowd.getFilter(idx)->getIncludeFlags(), 5u);
}

TEST(Crowd, AgentsOnTheSameSpotArePushedApartSideways)
{
    FloorWorld world;
    const int a = world.add(0, 0, agentParams(DT_CROWD_OBSTACLE_AVOIDANCE));
    const int b = world.add(0, 0, agentParams(DT_CROWD_OBSTACLE_AVOIDANCE));
    world.moveTo(a, 10, 0);
    world.moveTo(b, 10, 0);
    world.step();
    EXPECT_EQ(world.agent(a).nneis, 1);
    // With no direction between the two centres, the crowd has to choose one. The agents go to
    // opposite sides by the same amount, across their common heading, so neither gains ground in
    // x.
    EXPECT_LT(world.agent(a).npos[2], 0.0f);
    EXPECT_GT(world.agent(b).npos[2], 0.0f);
    EXPECT_NEAR(world.agent(a).npos[2], -world.agent(b).npos[2], 1e-5f);
    EXPECT_FLOAT_EQ(world.agent(a).npos[0], world.agent(b).npos[0]);
}

TEST(Crowd, SeparationAndAvoidanceKeepTwoWalkersApart)
{
    FloorWorld world;
    const unsigned char flags = DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION | DT_CROWD_ANTICIPATE_TURNS |
                                DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    const int a = world.add(-5, 0, agentParams(flags));
    // The small offset in z keeps the two from meeting exactly head on.
    const int b = world.add(5, 0.1f, agentParams(flags));
    world.moveTo(a, 5, 0);
    world.moveTo(b, -5, 0);
    // Any value above the starting distance of about 10 will do, as the loop only ever lowers it.
    float closest = 100.0f;
    for (int i = 0; i < 100; ++i)
    {
        world.step();
        closest = dtMin(closest, dtVdist2D(world.agent(a).npos, world.agent(b).npos));
    }
    // Two radii of 0.5 touch at a distance of 1, so this bound allows a brief overlap but not one
    // agent walking through the other.
    EXPECT_GT(closest, 0.5f);
    EXPECT_NEAR(world.agent(a).npos[0], 5.0f, 0.2f);
    EXPECT_NEAR(world.agent(b).npos[0], -5.0f, 0.2f);
    EXPECT_GT(world.crowd.getVelocitySampleCount(), 0);
}

TEST(Crowd, CrossesALinkAtTwiceItsSpeedAndFreesIt)
{
    LinkWorld world;
    const int idx = world.addCrosser();
    ASSERT_GE(idx, 0);
    world.step();
    ASSERT_EQ(world.agent(idx).state, DT_CROWDAGENT_STATE_OFFMESH);
    EXPECT_TRUE(world.occupied());
    int updates = 1;
    // The limit of 100 ends the loop if the agent never leaves the link; the count checked below
    // would then fail.
    while (world.agent(idx).state == DT_CROWDAGENT_STATE_OFFMESH && updates < 100)
    {
        world.step();
        ++updates;
    }
    // 10 long at 2 per second: 5 s of 0.1 s updates.
    EXPECT_GE(updates, 50);
    EXPECT_LE(updates, 51);
    EXPECT_FALSE(world.occupied());
    EXPECT_FALSE(world.crowd.getAgentAnimation(idx)->active);
    EXPECT_NEAR(world.agent(idx).npos[0], 11.0f, 0.05f);
}

TEST(Crowd, WaitsAtAnOccupiedLinkAndAStoppedAgentStaysOnItsLink)
{
    LinkWorld world;
    // The bit is set by the test and not by an agent, so the crosser finds the link held by
    // someone else and must wait with no wanted speed.
    world.mesh->setOffMeshConnectionOccupied(world.link(), true);
    const int idx = world.addCrosser();
    world.step();
    EXPECT_EQ(world.agent(idx).state, DT_CROWDAGENT_STATE_WAITING_OFFMESH);
    EXPECT_FLOAT_EQ(world.agent(idx).desiredSpeed, 0.0f);

    world.mesh->setOffMeshConnectionOccupied(world.link(), false);
    // The agent tries again on its own: one update after the bit is cleared it is on the link,
    // with no new request.
    world.step();
    ASSERT_EQ(world.agent(idx).state, DT_CROWDAGENT_STATE_OFFMESH);
    world.crowd.setAgentStopped(idx);
    // Traversal time and position are both recorded, since a stopped agent must keep both through
    // five updates. It stays in the traversal, so clearing the stop resumes from the same time.
    const float travelled = world.crowd.getAgentAnimation(idx)->t;
    const float x = world.agent(idx).npos[0];
    world.step(5);
    EXPECT_FLOAT_EQ(world.crowd.getAgentAnimation(idx)->t, travelled);
    EXPECT_FLOAT_EQ(world.agent(idx).npos[0], x);
    world.crowd.clearAgentStopped(idx);
    world.step();
    EXPECT_GT(world.crowd.getAgentAnimation(idx)->t, travelled);
}

TEST(Crowd, EndingATraversalFreesTheLinkOnlyWhileItIsHeld)
{
    LinkWorld world;
    const int idx = world.addCrosser();
    world.step();
    ASSERT_TRUE(world.occupied());
    // Cancelling the move mid-link must not leave the link held for ever.
    world.crowd.resetMoveTarget(idx);
    EXPECT_FALSE(world.occupied());
    EXPECT_EQ(world.agent(idx).state, DT_CROWDAGENT_STATE_IDLE);

    // Another holder's bit survives a late completion or removal.
    world.mesh->setOffMeshConnectionOccupied(world.link(), true);
    // The agent gave up its hold at the reset above, so completing now changes its state to
    // walking but must not touch the bit. Removing the agent follows the same rule.
    world.crowd.completeOffMeshLink(idx);
    EXPECT_TRUE(world.occupied());
    EXPECT_EQ(world.agent(idx).state, DT_CROWDAGENT_STATE_WALKING);
    world.crowd.removeAgent(idx);
    EXPECT_TRUE(world.occupied());
}

TEST(Crowd, SetPathFreesAHeldLinkAndAdoptsAPathThroughTheCurrentPolygon)
{
    LinkWorld world;
    const int idx = world.addCrosser();
    world.step();
    ASSERT_TRUE(world.occupied());
    const dtPolyRef c = world.ref(0, 1);
    const float target[3] = {11.5f, 0, 1.5f};
    const dtPolyRef path[] = {world.ref(0, 0), c};
    // Replacing the path in mid-link ends the traversal, so the link is released and the agent
    // walks again.
    world.crowd.setPath(idx, target, path, 2, false);
    EXPECT_FALSE(world.occupied());
    EXPECT_EQ(world.agent(idx).state, DT_CROWDAGENT_STATE_WALKING);
    // Two polygons go in and one stays: the part of the path before the polygon the corridor is
    // already on is dropped, which leaves C.
    EXPECT_EQ(world.agent(idx).corridor.getPathCount(), 1);
    EXPECT_FLOAT_EQ(world.agent(idx).corridor.getTarget()[0], 11.5f);

    // An empty path clears the corridor and leaves the agent idle.
    world.crowd.setPath(idx, target, path, 0, false);
    EXPECT_EQ(world.agent(idx).state, DT_CROWDAGENT_STATE_IDLE);
    EXPECT_FALSE(world.agent(idx).corridor.isValid());
}

TEST(Crowd, AdjustingTheTargetMovesTheCorridorTarget)
{
    FloorWorld world;
    const int idx = world.add(0, 0, agentParams());
    world.moveTo(idx, 10, 0);
    world.step();
    const float moved[3] = {10, 0, 3};
    // Moves the goal of a request that is already being followed. The following update carries it
    // into the corridor without leaving a request pending.
    ASSERT_TRUE(world.crowd.adjustMoveTarget(idx, world.polyAt(10, 3), moved));
    world.step();
    EXPECT_FLOAT_EQ(world.agent(idx).corridor.getTarget()[2], 3.0f);
    EXPECT_FALSE(world.agent(idx).movePending);
}

TEST(Crowd, UpdateTimesItsPhasesWhenTimersAreOn)
{
    FloorWorld world;
    world.add(0, 0, agentParams());
    RecordingContext context;
    world.crowd.update(0.1f, nullptr, &context);
    // Starts and stops come in the same order, so no phase encloses another: an outer timer would
    // stop after the inner one. Adding, removing or moving a phase in the update changes this
    // list.
    const std::vector<int> labels = {2, 1, 3, 1, 4, 3};
    EXPECT_EQ(context.started, labels);
    EXPECT_EQ(context.stopped, labels);
    context.started.clear();
    // With timers off, the context's hooks are not called at all.
    context.enableTimer(false);
    world.crowd.update(0.1f, nullptr, &context);
    EXPECT_TRUE(context.started.empty());
}

TEST(Crowd, TheDebugAgentRecordsItsVelocitySamples)
{
    FloorWorld world;
    const int idx = world.add(0, 0, agentParams(DT_CROWD_OBSTACLE_AVOIDANCE));
    world.moveTo(idx, 10, 0);
    dtObstacleAvoidanceDebugData samples;
    ASSERT_TRUE(samples.init(512));
    dtCrowdAgentDebugInfo debug{};
    // The first agent added takes slot 0, so this selects the only agent. That is why the recorded
    // samples match the crowd's own count.
    debug.idx = 0;
    debug.vod = &samples;
    world.crowd.update(0.1f, &debug, nullptr);
    EXPECT_EQ(samples.getSampleCount(), world.crowd.getVelocitySampleCount());
    EXPECT_GT(samples.getSampleCount(), 0);
}

TEST(Crowd, AnAgentWithEveryBehaviourWalksRoundACorner)
{
    CrowdWorld world(lMeshParams(), lMeshTile());
    dtCrowdAgentParams params = agentParams(DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE |
                                            DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO);
    // A narrower agent than usual, because the arms of the L are only 1 wide.
    params.radius = 0.2f;
    const int idx = world.add(0.5f, 0.5f, params);
    ASSERT_TRUE(world.moveTo(idx, 1.5f, 2.5f));
    world.step();
    EXPECT_EQ(world.agent(idx).corridor.getPathCount(), 3);
    // The straight line to the goal leaves the mesh, so the route bends at the inner corner (1,
    // 1). That corner and the goal make two.
    EXPECT_GE(world.agent(idx).ncorners, 2);
    // The route is about 2.3 long, a little over a second at speed 2, so six seconds leave ample
    // time to settle. The corridor has then shrunk to the goal's polygon.
    world.step(60);
    EXPECT_NEAR(world.agent(idx).npos[0], 1.5f, 0.05f);
    EXPECT_NEAR(world.agent(idx).npos[2], 2.5f, 0.05f);
    EXPECT_EQ(world.agent(idx).corridor.getPathCount(), 1);
}

TEST(Crowd, RequestsBeyondThePathQueueWaitForTheNextUpdate)
{
    FloorWorld world;
    for (int i = 0; i < 9; ++i)
    {
        // Places the agents 2 apart from x = -9 to 7, wider than their diameter of 1. The crowd
        // grows past its four slots on the way.
        const int idx = world.add(static_cast<float>(i) * 2.0f - 9.0f, 0, agentParams());
        ASSERT_TRUE(world.moveTo(idx, 0, 15));
    }
    world.step();
    int pending = 0;
    for (int i = 0; i < 9; ++i)
        pending += world.agent(i).movePending;
    // One update takes up eight of the nine requests. The ninth is kept and not lost, and the
    // second update takes it.
    EXPECT_EQ(pending, 1);
    world.step();
    for (int i = 0; i < 9; ++i)
        EXPECT_FALSE(world.agent(i).movePending) << i;
}

TEST(Crowd, AResetCancelsAQueuedRequest)
{
    FloorWorld world;
    const int idx = world.add(0, 0, agentParams());
    ASSERT_TRUE(world.moveTo(idx, 10, 0));
    // Comes before any update, so the request is still waiting and nothing has been planned yet.
    // The reset must remove it, or the steps below would start the walk.
    world.crowd.resetMoveTarget(idx);
    world.step(3);
    EXPECT_EQ(world.agent(idx).state, DT_CROWDAGENT_STATE_IDLE);
    EXPECT_FALSE(world.agent(idx).movePending);
    EXPECT_FLOAT_EQ(world.agent(idx).npos[0], 0.0f);
    // The corridor's target is still the agent's own position, not the cancelled goal at x = 10.
    EXPECT_FLOAT_EQ(world.agent(idx).corridor.getTarget()[0], 0.0f);
}
