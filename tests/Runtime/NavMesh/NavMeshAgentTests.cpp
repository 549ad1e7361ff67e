/*
 * Exercises the life of a NavMeshAgent on the L mesh: joining the crowd, walking, stopping,
 * changing settings and copying paths. SetUp leaves the game object inactive, so a test can move
 * it, scale it or change the agent before Activate asks for a crowd slot. From then on the state
 * lives in two places, the agent with its transform and the crowd's record for the slot, and most
 * tests change one side and check the other. Frames update the crowd first and then copy its
 * result into the agent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/NavMesh/CrowdManager.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshAgent.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/NavMesh/NavTestMesh.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/FixedObjectBounds.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// An inactive game object with a Transform and an agent on the L-shaped mesh;
// activating it places the agent.
class NavMeshAgentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(GetCrowdManager(), nullptr);
        mesh = NewTestObject<NavMesh>();
        const navmesh::Bytes blob = LMeshBlob();
        mesh->SetMeshData(blob.data(), blob.size());
        mesh->Create();
        // The crowd has its mesh before any test activates the object, because placement looks for
        // the nearest point on it.
        GetCrowdManager()->Initialize(mesh->GetInternalNavMesh(), nullptr);
        wasPlaying = GetPlayingFlag();
        // An agent joins the crowd only while this flag is set. The earlier value is kept for
        // TearDown.
        SetPlayingFlag(true);

        gameObject = NewTestObject<GameObject>();
        transform = NewTestObject<Transform>();
        gameObject->AddComponentInternal(transform);
        agent = NewTestObject<NavMeshAgent>();
        gameObject->AddComponentInternal(agent);
        transform->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
        transform->SetPosition(Vector3f(0.5f, 0.0f, 0.5f));
    }
    void TearDown() override
    {
        // The agent is destroyed while the crowd still has its mesh. Only then is the crowd reset
        // and the mesh destroyed.
        while (gameObject->GetComponentCount() > 0)
        {
            Component* component = gameObject->GetComponentAtIndex(0);
            gameObject->RemoveComponentAtIndex(0);
            DestroyObjectLocked(component);
        }
        DestroyObjectLocked(gameObject);
        GetCrowdManager()->Initialize(nullptr, nullptr);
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

    // Usable only while the agent holds a slot, since the pointer is dereferenced without a check.
    const dtCrowdAgent& CrowdAgent() const { return *GetCrowdManager()->GetCrowd()->getAgent(agent->GetCrowdSlot()); }

    NavMesh* mesh = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    NavMeshAgent* agent = nullptr;
    bool wasPlaying = false;
};

TEST_F(NavMeshAgentTest, ActivationPlacesTheAgentOnTheSnappedStart)
{
    // Starts 0.3 above the floor, so a stored destination at y = 0 shows that the position was
    // snapped to the mesh.
    transform->SetPosition(Vector3f(0.5f, 0.3f, 0.5f));
    gameObject->Activate();
    ASSERT_NE(agent->GetCrowdSlot(), NavMeshAgent::kNoSlot);
    const dtCrowdAgent& crowdAgent = CrowdAgent();
    EXPECT_EQ(agent->GetTargetPolygon(), crowdAgent.corridor.getFirstPoly());
    EXPECT_NE(agent->GetTargetPolygon(), 0u);
    EXPECT_FLOAT_EQ(agent->GetStoredDestination().y, 0.0f);
    // The cast matters: a base class can sit at a different address within the object, and the
    // record holds the address of the CrowdAgentOwner part.
    EXPECT_EQ(crowdAgent.params.userData, static_cast<CrowdAgentOwner*>(agent));

    agent->RemoveFromCrowd();
    EXPECT_EQ(agent->GetCrowdSlot(), NavMeshAgent::kNoSlot);
    // All bits set stands for no target, as distinct from the zero ruled out above.
    EXPECT_EQ(agent->GetTargetPolygon(), 0xFFFFFFFFu);
}

TEST_F(NavMeshAgentTest, NotPlayingNeverJoinsAndLogsNothing)
{
    SetPlayingFlag(false);
    LogCapture log;
    gameObject->Activate();
    EXPECT_EQ(agent->GetCrowdSlot(), NavMeshAgent::kNoSlot);
    // Staying out of the crowd in this state is expected behaviour, so it is not reported as a
    // failure.
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(NavMeshAgentTest, PlacementFailuresAreLogged)
{
    {
        // Fifty units above the floor is too far for placement to find the mesh.
        transform->SetPosition(Vector3f(0.5f, 50.0f, 0.5f));
        LogCapture log;
        gameObject->Activate();
        EXPECT_TRUE(log.Contains("Failed to create agent because it is not close enough to the NavMesh"));
        EXPECT_EQ(agent->GetCrowdSlot(), NavMeshAgent::kNoSlot);
        // Without this the object would still be active, and the second Activate would not try to
        // place the agent again.
        gameObject->Deactivate(0);
    }
    // Takes the mesh away from the crowd, so the second attempt fails for another reason. The
    // first log is already out of scope, which keeps the two messages apart.
    GetCrowdManager()->Initialize(nullptr, nullptr);
    LogCapture log;
    gameObject->Activate();
    EXPECT_TRUE(log.Contains("Failed to create agent because there is no valid NavMesh"));
    EXPECT_EQ(agent->GetCrowdSlot(), NavMeshAgent::kNoSlot);
}

TEST_F(NavMeshAgentTest, CrowdParametersFollowFieldsAndScale)
{
    // Radius takes the larger absolute horizontal scale, 0.5 x max(3, 2) = 1.5, and height takes
    // the vertical one, 2 x 0.5 = 1. A negative scale therefore cannot give a negative size.
    transform->SetLocalScale(Vector3f(-3.0f, 0.5f, 2.0f));
    const dtCrowdAgentParams params = agent->BuildCrowdParams();
    EXPECT_FLOAT_EQ(params.radius, 1.5f);
    EXPECT_FLOAT_EQ(params.height, 1.0f);
    EXPECT_FLOAT_EQ(params.maxSpeed, 3.5f);
    EXPECT_FLOAT_EQ(params.maxAcceleration, 8.0f);
    EXPECT_EQ(params.updateFlags, 0x3E);
    EXPECT_EQ(params.obstacleAvoidanceType, 4);
    EXPECT_EQ(params.walkableMask, 0xFFFFFFFFu);

    // Zero scale would give zero sizes, so both are raised to the minimum extent.
    transform->SetLocalScale(Vector3f(0.0f, 0.0f, 0.0f));
    const dtCrowdAgentParams flat = agent->BuildCrowdParams();
    EXPECT_FLOAT_EQ(flat.radius, NavMeshAgent::kMinimumExtent);
    EXPECT_FLOAT_EQ(flat.height, NavMeshAgent::kMinimumExtent);
}

TEST_F(NavMeshAgentTest, TypeTreeListsTheFieldsInOrder)
{
    TypeTree tree;
    BuildTypeTree(*agent, tree, 0);
    std::vector<std::string> names;
    for (const TypeTree& field : tree.m_Children)
        names.push_back(field.m_Name);
    // The whole sequence is compared, so a field that is added, dropped, renamed or moved fails
    // the test. The order is that of the serialized data.
    const std::vector<std::string> expected = {"m_GameObject", "m_Enabled", "m_Radius", "m_Speed",
        "m_Acceleration", "m_AngularSpeed", "m_StoppingDistance", "m_AutoTraverseOffMeshLink", "m_AutoRepath",
        "m_Height", "m_BaseOffset", "m_WalkableMask", "m_ObstacleAvoidanceType"};
    EXPECT_EQ(names, expected);
}
TEST_F(NavMeshAgentTest, WalksToTheDestinationAndLetsThePathGo)
{
    gameObject->Activate();
    ASSERT_TRUE(agent->SetDestination(Vector3f(1.5f, 0.0f, 2.5f)));
    // The request waits for the crowd; a single update is enough here to turn it into a path.
    EXPECT_TRUE(agent->IsPathPending());
    RunFrames(1);
    EXPECT_TRUE(agent->HasPath());
    EXPECT_EQ(agent->GetPathStatus(), 0);
    EXPECT_FALSE(agent->IsOnOffMeshLink());
    // The straight line from (0.5, 0.5) to (1.5, 2.5) is already about 2.24 long, so half a unit
    // is a loose lower bound after one frame.
    EXPECT_GT(agent->GetRemainingDistance(), 0.5f);

    // Four seconds, enough to arrive. Reaching the goal drops the path, so HasPath turns false
    // without a call to ResetPath.
    RunFrames(120);
    const Vector3f position = transform->GetPosition();
    EXPECT_NEAR(position.x, 1.5f, 0.01f);
    EXPECT_NEAR(position.z, 2.5f, 0.01f);
    EXPECT_FLOAT_EQ(agent->GetRemainingDistance(), 0.0f);
    EXPECT_FALSE(agent->HasPath());
}

TEST_F(NavMeshAgentTest, StoppingDistanceEndsThePathEarly)
{
    gameObject->Activate();
    agent->SetStoppingDistance(1.0f);
    // The goal is one unit away, which equals the stopping distance, so the path ends before the
    // agent covers half of the way.
    ASSERT_TRUE(agent->SetDestination(Vector3f(1.5f, 0.0f, 0.5f)));
    RunFrames(90);
    EXPECT_FALSE(agent->HasPath());
    EXPECT_LT(transform->GetPosition().x, 1.0f);
}

TEST_F(NavMeshAgentTest, DestinationOnTheTargetPolygonAdjustsTheGoal)
{
    gameObject->Activate();
    ASSERT_TRUE(agent->SetDestination(Vector3f(1.5f, 0.0f, 2.5f)));
    // Lets the first request resolve, so that the agent has a target polygon for the second one to
    // fall on.
    RunFrames(2);
    const std::uint32_t polygon = agent->GetTargetPolygon();
    // The goal moves by 0.1 on each axis and stays on the same polygon. No frame runs before the
    // checks, so the change takes effect at once.
    ASSERT_TRUE(agent->SetDestination(Vector3f(1.6f, 0.0f, 2.6f)));
    EXPECT_EQ(agent->GetTargetPolygon(), polygon);
    EXPECT_FLOAT_EQ(agent->GetDestination().x, 1.6f);
}

TEST_F(NavMeshAgentTest, StopWithUpdatesThenResumeWarpsToTheTransform)
{
    gameObject->Activate();
    // Passing true also stops position updates, which lets the test move the transform without the
    // crowd pulling it back.
    agent->Stop(true);
    EXPECT_FALSE(agent->GetUpdatePosition());
    transform->SetPosition(Vector3f(1.5f, 0.0f, 0.5f));
    // On resuming, the transform wins: the crowd's agent jumps to x = 1.5 instead of the transform
    // returning to 0.5.
    agent->Resume();
    EXPECT_TRUE(agent->GetUpdatePosition());
    EXPECT_FLOAT_EQ(CrowdAgent().npos[0], 1.5f);
}

TEST_F(NavMeshAgentTest, WithoutASlotOperationsSayWhyAndQueriesStayQuiet)
{
    // The agent is never activated here, so every call below runs without a slot.
    LogCapture log;
    EXPECT_FALSE(agent->HasPath());
    EXPECT_FALSE(agent->IsPathPending());
    EXPECT_EQ(agent->GetPathStatus(), 2);
    // Checked before the operations start, because from then on the log fills with their messages.
    EXPECT_EQ(log.Count(), 0u);

    EXPECT_FALSE(agent->SetDestination(Vector3f(1.0f, 0.0f, 1.0f)));
    EXPECT_TRUE(log.Contains(
        "\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."));
    // Without a slot the distance is infinite rather than zero, since zero is what an agent that
    // has arrived reports.
    EXPECT_TRUE(std::isinf(agent->GetRemainingDistance()));
    agent->ResetPath();
    agent->Stop(false);
    agent->Resume();
    NavMeshHit hit;
    EXPECT_FALSE(agent->Raycast(Vector3f(1.0f, 0.0f, 1.0f), hit));
    EXPECT_FALSE(agent->DistanceToEdge(hit));
    agent->CompleteOffMeshLink();
    EXPECT_EQ(agent->GetLayerCost(0), 0.0f);
    // Each operation must name itself in its message. The name is printed on failure to show which
    // one did not.
    for (const char* name : {"GetRemainingDistance", "ResetPath", "Stop", "Resume", "Raycast", "DistanceToEdge",
                             "CompleteOffMeshLink", "GetLayerCost"})
        EXPECT_TRUE(log.Contains(std::string("\"") + name +
                                 "\" can only be called on an active agent that has been placed on a NavMesh."))
            << name;
}
TEST_F(NavMeshAgentTest, TurnsTowardsTheVelocityAtTheAngularSpeed)
{
    gameObject->Activate();
    const float sideways[3] = {1.0f, 0.0f, 0.0f};
    // Sets the velocity directly and runs no crowd update, so the turn depends only on this vector
    // and the step below.
    GetCrowdManager()->GetCrowd()->setAgentVelocity(agent->GetCrowdSlot(), sideways);
    // 120 degrees is 2.0944 radians, less than the other limit of pi, so the angular speed
    // decides: 0.02 x 2.0944 = 0.041888.
    agent->UpdateFromCrowd(0.02f);
    // 0.02 x min(120 degrees, (pi / 2) x (1 + 1)) per second.
    EXPECT_NEAR(agent->GetYaw(), 0.041888f, 1e-5f);
    const Quaternionf expected = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), agent->GetYaw());
    EXPECT_NEAR(transform->GetRotation().y, expected.y, 1e-5f);
}
TEST_F(NavMeshAgentTest, SpeedIsClampedWhenSetAndRepairedByTheConsistencyCheck)
{
    agent->SetSpeed(1e20f);
    EXPECT_EQ(agent->GetSpeed(), NavMeshAgent::kMaximumSpeed);
    // The setter limits only the upper end, so -5 stays until CheckConsistency raises it to zero.
    agent->SetSpeed(-5.0f);
    agent->SetHeight(0.0f);
    agent->SetStoppingDistance(-1.0f);
    EXPECT_EQ(agent->GetSpeed(), -5.0f);
    agent->CheckConsistency();
    EXPECT_EQ(agent->GetSpeed(), 0.0f);
    // Height is raised to the minimum extent rather than to zero, unlike speed and stopping
    // distance.
    EXPECT_EQ(agent->GetHeight(), NavMeshAgent::kMinimumExtent);
    EXPECT_EQ(agent->GetStoppingDistance(), 0.0f);
}

TEST_F(NavMeshAgentTest, SettersPushTheParametersToThePlacedAgent)
{
    gameObject->Activate();
    agent->SetRadius(0.25f);
    agent->SetObstacleAvoidanceType(0);
    agent->SetAutoTraverseOffMeshLink(false);
    EXPECT_FLOAT_EQ(CrowdAgent().params.radius, 0.25f);
    // The starting flags are 0x3E. Avoidance type 0 and no automatic traversal together clear
    // 0x22, which leaves 0x1C.
    EXPECT_EQ(CrowdAgent().params.updateFlags, 0x1C);

    ASSERT_TRUE(agent->SetDestination(Vector3f(1.5f, 0.0f, 2.5f)));
    // Gives the corridor a path first, so that the zero timestamp below comes from the change of
    // mask.
    RunFrames(2);
    agent->SetWalkableMask(0xFFFFFFFEu);
    // The path was found under the old mask, and resetting the timestamp marks it as out of date.
    EXPECT_EQ(CrowdAgent().corridor.getTimestamp(), 0u);
    EXPECT_EQ(CrowdAgent().params.walkableMask, 0xFFFFFFFEu);
}

TEST_F(NavMeshAgentTest, BaseOffsetRaisesTheTransformAboveTheCrowd)
{
    gameObject->Activate();
    agent->SetBaseOffset(1.0f);
    // The setter moves the transform itself, with no frame in between. The check after RunFrames
    // shows that copying from the crowd adds the same offset.
    EXPECT_FLOAT_EQ(transform->GetPosition().y, CrowdAgent().npos[1] + 1.0f);
    RunFrames(1);
    EXPECT_FLOAT_EQ(transform->GetPosition().y, CrowdAgent().npos[1] + 1.0f);
}
TEST_F(NavMeshAgentTest, TransformChangesReachThePlacedAgent)
{
    gameObject->Activate();
    // The bits say what changed: 1 for rotation, 0 for position and 3 for scale. Rotation discards
    // the remembered yaw, and infinity marks it as unset.
    agent->TransformChanged(1 << 1);
    EXPECT_TRUE(std::isinf(agent->GetYaw()));
    transform->SetPosition(Vector3f(1.5f, 0.0f, 0.5f));
    agent->TransformChanged(1 << 0);
    EXPECT_FLOAT_EQ(CrowdAgent().npos[0], 1.5f);
    transform->SetLocalScale(Vector3f(2.0f, 1.0f, 1.0f));
    // The parameters are rebuilt from the new scale: 0.5 x max(2, 1) = 1.
    agent->TransformChanged(1 << 3);
    EXPECT_FLOAT_EQ(CrowdAgent().params.radius, 1.0f);
}

TEST_F(NavMeshAgentTest, PositionQueriesAndMove)
{
    // Without a slot the position comes from the transform and the velocity is zero.
    EXPECT_FLOAT_EQ(agent->GetNextPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(agent->GetVelocity().x, 0.0f);
    gameObject->Activate();
    agent->SetBaseOffset(1.0f);
    EXPECT_FLOAT_EQ(agent->GetNextPosition().y, CrowdAgent().npos[1] + 1.0f);
    // Moves the crowd's agent and the transform together at once: 0.5 + 0.25 = 0.75 on both sides.
    agent->Move(Vector3f(0.25f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(CrowdAgent().npos[0], 0.75f);
    EXPECT_FLOAT_EQ(transform->GetPosition().x, 0.75f);
    ASSERT_TRUE(agent->SetDestination(Vector3f(1.5f, 0.0f, 2.5f)));
    RunFrames(2);
    EXPECT_FLOAT_EQ(agent->GetPathEndPosition().z, 2.5f);
    EXPECT_GT(agent->GetDesiredVelocity().x, 0.0f);
    EXPECT_FALSE(agent->IsPathStale());
}
TEST_F(NavMeshAgentTest, ContextResetFitsTheObjectBoundsOrTakesTheDefaults)
{
    // Values unlike the defaults, so that the reset is visible.
    agent->SetRadius(3.0f);
    agent->SetHeight(7.0f);
    agent->SetBaseOffset(1.0f);
    agent->ContextReset();
    EXPECT_EQ(agent->GetRadius(), 0.5f);
    EXPECT_EQ(agent->GetHeight(), 2.0f);
    EXPECT_EQ(agent->GetBaseOffset(), 0.0f);

    // Centre plus extent gives 1 + 1.5 = 2.5 upwards, used as the base offset and doubled for the
    // height of 5. Along z it gives 0 + 2, the larger horizontal reach and so the radius.
    FixedObjectBounds bounds(AABB(Vector3f(0.5f, 1.0f, 0.0f), Vector3f(1.0f, 1.5f, 2.0f)));
    agent->ContextReset();
    EXPECT_EQ(agent->GetRadius(), 2.0f);
    EXPECT_EQ(agent->GetHeight(), 5.0f);
    EXPECT_EQ(agent->GetBaseOffset(), 2.5f);
}

TEST_F(NavMeshAgentTest, PlacementCopiesTheScenesLayerCosts)
{
    NavMeshLayers* layers = NewTestObject<NavMeshLayers>();
    Object* previous = GetGlobalManager(kNavMeshLayersSlot);
    SetGlobalManager(kNavMeshLayersSlot, layers);
    // Set before activation, because placing the agent is what copies the costs.
    layers->SetLayerCost(3, 10.0f);
    gameObject->Activate();
    EXPECT_FLOAT_EQ(agent->GetLayerCost(3), 10.0f);
    // The agent's own change stays its own; the scene's later ones reach it.
    agent->SetLayerCost(3, 2.0f);
    EXPECT_FLOAT_EQ(layers->GetLayerCost(3), 10.0f);
    layers->SetLayerCost(4, 7.0f);
    EXPECT_FLOAT_EQ(agent->GetLayerCost(4), 7.0f);
    // The slot is given back before the layers are destroyed, so it does not point at a dead
    // object.
    SetGlobalManager(kNavMeshLayersSlot, previous);
    DestroyObjectLocked(layers);
}

TEST_F(NavMeshAgentTest, LayerCostsBelongToTheSlot)
{
    gameObject->Activate();
    ASSERT_TRUE(agent->SetDestination(Vector3f(1.5f, 0.0f, 2.5f)));
    RunFrames(2);
    agent->SetLayerCost(5, 3.0f);
    EXPECT_FLOAT_EQ(agent->GetLayerCost(5), 3.0f);
    // Unlike a new walkable mask, a new cost leaves the timestamp alone, so the current path stays
    // in use.
    EXPECT_NE(CrowdAgent().corridor.getTimestamp(), 0u);
    LogCapture log;
    // Layers run from 0 to 31, so 32 is the first index out of range. It is logged and answered
    // with zero.
    EXPECT_EQ(agent->GetLayerCost(32), 0.0f);
    EXPECT_TRUE(log.Contains("Index out of bounds"));
}

TEST_F(NavMeshAgentTest, CompletingALinkLeavesTheSlotWalkingAtRest)
{
    gameObject->Activate();
    // No link is being crossed, yet the call is accepted and still ends in the walking state at
    // zero velocity.
    agent->CompleteOffMeshLink();
    EXPECT_EQ(CrowdAgent().state, 1);
    EXPECT_FLOAT_EQ(CrowdAgent().vel[0], 0.0f);
}
TEST_F(NavMeshAgentTest, PathsCopyOutAndBackIn)
{
    NavMeshPathData unplaced;
    // Filled with values that look usable, so the test shows that copying from an unplaced agent
    // overwrites them with an empty, invalid path.
    unplaced.polygonCount = 3;
    unplaced.status = 0;
    LogCapture log;
    agent->CopyPathTo(unplaced);
    EXPECT_EQ(unplaced.polygonCount, 0);
    EXPECT_EQ(unplaced.status, NavMeshPathData::kPathInvalid);
    // Refused without a message, unlike SetDestination, which logs in the same situation.
    EXPECT_FALSE(agent->SetPath(unplaced));
    EXPECT_EQ(log.Count(), 0u);

    gameObject->Activate();
    ASSERT_TRUE(agent->SetDestination(Vector3f(1.5f, 0.0f, 2.5f)));
    RunFrames(2);
    NavMeshPathData path;
    agent->CopyPathTo(path);
    // The goal lies in another part of the L, so the path crosses more than one polygon.
    EXPECT_GT(path.polygonCount, 1);
    EXPECT_EQ(path.status, NavMeshPathData::kPathComplete);

    NavMeshPathData invalid = path;
    invalid.status = NavMeshPathData::kPathInvalid;
    // An invalid path is accepted and clears the current one: the call returns true although no
    // path is left.
    EXPECT_TRUE(agent->SetPath(invalid));
    EXPECT_FALSE(agent->HasPath());

    EXPECT_TRUE(agent->SetPath(path));
    EXPECT_EQ(CrowdAgent().state, 1);
    // The path came in ready-made, not through SetDestination, so no target polygon is recorded.
    EXPECT_EQ(agent->GetTargetPolygon(), 0xFFFFFFFFu);
}
} // namespace
