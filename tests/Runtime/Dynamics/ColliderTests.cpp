/*
 * Checks how a collider keeps its kit shape in step with the engine side: when the shape exists,
 * which actor carries it, and how position, layer, trigger state and size reach it. Most tests add
 * one collider through the fixture, change it through the component or its Transform, then read
 * the result back from the shape. The longest test walks a collider and a body through hierarchy
 * changes and checks the attachment after each step. The last one needs no scene and tests the
 * matrix check alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/KitPose.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

TEST_F(ColliderTest, AStaticColliderOwnsAnActorHoldingOnlyItsShape)
{
    // The count is compared with this starting value, so actors that are already in the scene do
    // not matter.
    const std::uint32_t before = ActorCount();
    auto& box = AddCollider<BoxCollider>("BoxCollider");
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_EQ(ActorCount(), before + 1);
    EXPECT_EQ(box.GetShape()->userData, &box);
    // The shape points back to its collider while the actor's userData is null, so code that
    // starts from a static actor has to go through the shape to find the component.
    EXPECT_EQ(box.GetShape()->getActor().userData, nullptr);
    EXPECT_EQ(box.GetShape()->getActor().getNbShapes(), 1u);
    DestroyObjectImmediately(box.GetGameObject());
    EXPECT_EQ(ActorCount(), before);
}

TEST_F(ColliderTest, EnablingCreatesTheShapeOnlyOnAnActiveObject)
{
    auto& box = AddCollider<BoxCollider>("BoxCollider", false);
    EXPECT_EQ(box.GetShape(), nullptr);
    // Toggling the enabled state on an inactive object must not build a shape. Both conditions are
    // needed, and activation later supplies the one still lacking.
    box.SetEnabled(false);
    box.SetEnabled(true);
    EXPECT_EQ(box.GetShape(), nullptr);
    box.GetGameObject()->Activate();
    EXPECT_NE(box.GetShape(), nullptr);
    box.SetEnabled(false);
    EXPECT_EQ(box.GetShape(), nullptr);
    // Enabled again first, so that the loss of the shape below can come only from the
    // deactivation.
    box.SetEnabled(true);
    box.GetGameObject()->Deactivate(GameObject::kNormalDeactivate);
    EXPECT_EQ(box.GetShape(), nullptr);
}

TEST_F(ColliderTest, MovingTheTransformMovesTheStaticShapeWithItsCentre)
{
    auto& box = AddCollider<BoxCollider>("BoxCollider");
    box.SetCenter(Vector3f(0, 1, 0));
    TransformOf(box).SetPosition(Vector3f(5, 0, 0));
    // The scale applies to the centre as well: (0, 1, 0) times 2 is (0, 2, 0), and with the
    // position (5, 0, 0) the shape ends up at (5, 2, 0).
    TransformOf(box).SetLocalScale(Vector3f(2, 2, 2));
    const physicskit::Mat34 pose = box.GetShape()->getGlobalPose();
    EXPECT_NEAR(pose.t.x, 5.0f, 1e-5f);
    EXPECT_NEAR(pose.t.y, 2.0f, 1e-5f);
}

TEST_F(ColliderTest, StaticActorGroupFollowsTheCollisionMessagesAScriptHandles)
{
    // The cases run on one collider in this order, so the last one also shows that the group falls
    // back to 0 once no collision message is handled.
    const struct
    {
        int supported;
        std::uint16_t group;
    } cases[] = {{GameObject::kSupportsCollisionEnterExit, 1},
                 {GameObject::kSupportsCollisionEnterExit | GameObject::kSupportsCollisionStay, 2},
                 {0, 0}};
    auto& box = AddCollider<BoxCollider>("BoxCollider");
    for (const auto& c : cases)
    {
        box.SupportedMessagesDidChange(c.supported);
        EXPECT_EQ(box.GetShape()->getActor().getGroup(), c.group);
    }
}

TEST_F(ColliderTest, TriggersReportAllEventsAndStayHitByRaysWhileTriggersAreHit)
{
    auto& box = AddCollider<BoxCollider>("BoxCollider");
    box.SetIsTrigger(true);
    EXPECT_TRUE(box.GetShape()->getFlag(physicskit::ShapeFlagTrigger));
    // Being a trigger must not switch raycasting off for the shape.
    EXPECT_FALSE(box.GetShape()->getFlag(physicskit::ShapeFlagDisableRaycasting));
    box.SetIsTrigger(false);
    EXPECT_EQ(box.GetShape()->getFlags() & physicskit::ShapeFlagTrigger, 0u);
}

TEST_F(ColliderTest, ACollidersShapeFollowsTheBodyAboveItThroughReparentingAndDestruction)
{
    // A above B (with the body), C (with the collider) moved in and out below.
    enum Step
    {
        kCUnderB,
        kCUnderA,
        kBUnderC,
        kBUnderA,
        kDestroyB,
        kDestroyC
    };
    // The steps of a case run in order on a fresh A, B and C. In the first case C joins B, leaves
    // it for A, and then B itself goes under C; the body is then below the collider, which does
    // not attach them.
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    } const cases[] = {
        {"the collider leaves, then the body moves below it", {kCUnderB, kCUnderA, kBUnderC}},
        {"the collider leaves, the body moves below it and back", {kCUnderB, kCUnderA, kBUnderC, kBUnderA, kCUnderB}},
        {"the collider joins again after leaving", {kCUnderB, kCUnderA, kCUnderB, kCUnderA}},
        {"the body is destroyed while the collider is on it", {kCUnderB, kDestroyB}},
        {"the collider is destroyed after it left", {kCUnderB, kCUnderA, kBUnderC, kDestroyC}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Transform& a = *MakeObject({"Transform"}).QueryComponent<Transform>();
        GameObject& bObject = MakeObject({"Transform", "Rigidbody"});
        Transform& b = *bObject.QueryComponent<Transform>();
        auto& sphere = AddCollider<SphereCollider>("SphereCollider");
        Transform& cTransform = TransformOf(sphere);
        // Instance IDs are taken up front because the destroy steps leave the references dangling,
        // and a lookup by ID can still tell whether the object lives.
        const int bodyID = bObject.QueryComponent<Rigidbody>()->GetInstanceID();
        const int sphereID = sphere.GetInstanceID();
        b.SetParent(&a);
        for (Step step : c.steps)
        {
            switch (step)
            {
            case kCUnderB: cTransform.SetParent(&b); break;
            case kCUnderA: cTransform.SetParent(&a); break;
            case kBUnderC: b.SetParent(&cTransform); break;
            case kBUnderA: b.SetParent(&a); break;
            case kDestroyB: DestroyObjectImmediately(&bObject); break;
            case kDestroyC: DestroyObjectImmediately(sphere.GetGameObject()); break;
            }
            auto* body = static_cast<Rigidbody*>(LookUpLoadedObject(bodyID));
            // Writing the body's own pose back leaves it where it is but uses the actor right
            // after its hierarchy changed.
            if (body != nullptr)
                body->GetActor()->setGlobalPose(body->GetActor()->getGlobalPose());
            // After kDestroyC both sphere and cTransform refer to destroyed objects, so the checks
            // below must be skipped.
            if (LookUpLoadedObject(sphereID) == nullptr)
                continue;
            // The shape sits on the body exactly while the body is above it.
            const bool onBody = body != nullptr && cTransform.IsChildOf(b);
            // The body is tested for null before IsChildOf reads b, because b is gone after
            // kDestroyB. Without a body above it, the collider must still have a shape of its own.
            EXPECT_EQ(sphere.GetAttachedRigidbody(), onBody ? body : nullptr);
            ASSERT_NE(sphere.GetShape(), nullptr);
        }
        // One simulated step at the end of the case runs the kit over whatever actors and shapes
        // the moves have left behind.
        GetDynamicsScene()->simulate(0.02f);
        GetDynamicsScene()->fetchResults(physicskit::RigidBodyFinished);
    }
}

TEST_F(ColliderTest, LayerChangesReachTheShapeGroup)
{
    auto& box = AddCollider<BoxCollider>("BoxCollider");
    box.GetGameObject()->SetLayer(9);
    EXPECT_EQ(box.GetShape()->getGroup(), 9);
}

TEST_F(ColliderTest, RaycastWithAnInfiniteDistanceHitsAtAnyRange)
{
    auto& sphere = AddCollider<SphereCollider>("SphereCollider");
    // The near side of the sphere lies at 1000000 - 0.5 = 999999.5. Floats of this size are 0.0625
    // apart, which is why the distance below gets a tolerance of 1.
    TransformOf(sphere).SetPosition(Vector3f(0, 0, 1e6f));
    RaycastHit hit;
    ASSERT_TRUE(sphere.Raycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), std::numeric_limits<float>::infinity(), hit));
    EXPECT_EQ(hit.collider, &sphere);
    EXPECT_NEAR(hit.distance, 1e6f - 0.5f, 1.0f);
    // The same ray with a finite length of 100 ends far short of the sphere, so the first hit was
    // due to the infinite distance.
    EXPECT_FALSE(sphere.Raycast(Vector3f(0, 0, 0), Vector3f(0, 0, 1), 100.0f, hit));
}

TEST_F(ColliderTest, BoundsAndClosestPointFallBackToThePositionWithoutAShape)
{
    auto& box = AddCollider<BoxCollider>("BoxCollider");
    TransformOf(box).SetPosition(Vector3f(3, 0, 0));
    float sqrDistance = 0;
    // A box of size 1 centred at x = 3 ends at x = 3.5. From x = 10 that leaves 6.5, and 6.5
    // squared is 42.25.
    Vector3f closest = box.ClosestPointOnBounds(Vector3f(10, 0, 0), sqrDistance);
    EXPECT_NEAR(closest.x, 3.5f, 1e-4f);
    EXPECT_NEAR(sqrDistance, 6.5f * 6.5f, 1e-2f);
    // Disabling removes the shape, so the closest point becomes the Transform's position and the
    // bounds shrink to zero extent.
    box.SetEnabled(false);
    closest = box.ClosestPointOnBounds(Vector3f(10, 0, 0), sqrDistance);
    EXPECT_EQ(closest, Vector3f(3, 0, 0));
    EXPECT_EQ(box.GetBounds().m_Extent, Vector3f(0, 0, 0));
}

TEST_F(ColliderTest, AnIllegalSizeLeavesTheColliderWithoutAShape)
{
    auto& box = AddCollider<BoxCollider>("BoxCollider");
    // The NaN size is set while no shape exists, so the enabling below is what has to build a
    // shape from it.
    box.SetEnabled(false);
    box.SetSize(Vector3f(std::numeric_limits<float>::quiet_NaN(), 1, 1));
    // Capturing starts just before the enabling, so the message found must come from that call.
    LogCapture log;
    box.SetEnabled(true);
    EXPECT_EQ(box.GetShape(), nullptr);
    EXPECT_TRUE(log.Contains(
        "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it."));
}

TEST_F(ColliderTest, ForceRecreateBuildsANewShape)
{
    auto& box = AddCollider<BoxCollider>("BoxCollider");
    // The id is copied before the rebuild, since the old shape may not be used afterwards.
    // Comparing pointers would prove less, because a new shape can be allocated at the old
    // address.
    const std::uint32_t id = box.GetShape()->id();
    MessageData data;
    box.SendMessage(kForceRecreateCollider, data);
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_NE(box.GetShape()->id(), id);
}

TEST_F(ColliderTest, StoredFieldsFollowTheBaseFields)
{
    auto& box = AddCollider<BoxCollider>("BoxCollider");
    TypeTree tree;
    // Only the direct children of the root are collected below, so nested fields such as the parts
    // of a vector do not appear in the lists.
    BuildTypeTree(box, tree, 0);
    std::vector<std::string> names;
    std::vector<std::string> types;
    std::vector<std::uint32_t> flags;
    for (const TypeTree& field : tree.m_Children)
    {
        names.push_back(field.m_Name);
        types.push_back(field.m_Type);
        // Keeps the low twelve bits of the meta flags; the tests below look at single bits within
        // them.
        flags.push_back(field.m_MetaFlag & 0x0FFFu);
    }
    EXPECT_EQ(tree.m_Type, "BoxCollider");
    // The order counts as well as the names: the fields shared by colliders come before the box's
    // own m_Size and m_Center.
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject", "m_Material", "m_IsTrigger", "m_Enabled", "m_Size",
                                               "m_Center"}));
    // Must stop the test on failure, because the fixed indices below would otherwise read past the
    // end.
    ASSERT_EQ(flags.size(), 6u);
    EXPECT_EQ(flags[1] & 0x800u, 0x800u);
    EXPECT_EQ(flags[2] & 0x800u, 0x800u);
    // Both bits of 0x101 have to be set; comparing with the mask itself rejects a value that has
    // just one of them.
    EXPECT_EQ(flags[3] & 0x101u, 0x101u);
    EXPECT_EQ(types[1], "PPtr<PhysicMaterial>");
}

// In the bottom row, columns 0 to 2 are ignored, while (3, 3) still counts. A NaN at (3, 0)
// therefore passes as finite and one at (3, 3) does not.
TEST(KitPoseTest, OnlyTheBottomRowsFirstThreeEntriesMayBeNonFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        int row, column;
        bool finite;
    } cases[] = {{0, 0, false}, {2, 1, false}, {1, 3, false}, {3, 3, false}, {3, 0, true}, {3, 2, true}};
    for (const auto& c : cases)
    {
        Matrix4x4f matrix;
        matrix.SetIdentity();
        // Each case starts from a new identity matrix, so this NaN is its single non-finite entry.
        matrix.Get(c.row, c.column) = nan;
        EXPECT_EQ(IsFiniteMatrix(matrix), c.finite) << c.row << ", " << c.column;
    }
}
