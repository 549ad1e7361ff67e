/*
 * Exercises the rigid body through its own interface, its Transform and its kit actor. Tests build
 * a body, often with child box colliders, then change a property or run fixed steps and compare
 * mass, velocity, pose or scene membership with values worked out by hand. Stepping goes through
 * the fixture's manager, and the scoped time manager supplies the step length. The last test pins
 * the serialized field order and flags.
 */
#include <gtest/gtest.h>

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/KitPose.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SphereCollider.h"
#include "Runtime/GameCode/RigidbodyAccess.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

// Extends the collider fixture with a time manager and helpers for bodies and their child boxes.
class RigidbodyTest : public ColliderTest
{
protected:
    // The component list must name Rigidbody, because the query result is dereferenced without a
    // check.
    Rigidbody& MakeBody(std::initializer_list<const char*> components = {"Transform", "Rigidbody"})
    {
        return *MakeObject(components).QueryComponent<Rigidbody>();
    }

    // The local position is set after parenting, so it is measured in the parent's space,
    // including the parent's scale.
    BoxCollider& MakeChildBox(Component& parent, const Vector3f& localPosition)
    {
        auto& box = AddCollider<BoxCollider>("BoxCollider");
        TransformOf(box).SetParent(&TransformOf(parent), 0);
        TransformOf(box).SetLocalPosition(localPosition);
        return box;
    }

    // As a member of the derived fixture, it is constructed after ColliderTest's own state and
    // destroyed before it.
    ScopedTimeManager time;
};

TEST_F(RigidbodyTest, AFallingSphereFollowsTheFixedStepByHand)
{
    Rigidbody& body = MakeBody({"Transform", "SphereCollider", "Rigidbody"});
    TransformOf(body).SetPosition(Vector3f(0, 10, 0));
    ASSERT_EQ(body.GetGameObject()->QueryComponent<SphereCollider>()->GetAttachedRigidbody(), &body);
    time->SetFixedDeltaTime(0.02f);
    for (int step = 0; step < 50; ++step)
        manager->FixedUpdate();
    // Each step updates velocity first and then position, so step n falls n * 9.81 * 0.02 * 0.02.
    // Summed over 50 steps that is 9.81 * 0.0004 * 1275 = 5.0031, leaving 4.9969. The continuous
    // formula would give 5.095.
    EXPECT_NEAR(TransformOf(body).GetPosition().y, 4.9969f, 1e-4f);
    EXPECT_NEAR(body.GetVelocity().y, -9.81f, 1e-4f);
}

TEST_F(RigidbodyTest, ChildCollidersSpreadTheBodyMassAndTriggersDoNot)
{
    Rigidbody& body = MakeBody();
    body.SetMass(2.0f);
    MakeChildBox(body, Vector3f(0, 0, 0));
    MakeChildBox(body, Vector3f(2, 0, 0));
    ASSERT_EQ(body.GetActor()->getNbShapes(), 2u);
    const auto expectMass = [&] {
        EXPECT_NEAR(body.GetMass(), 2.0f, 1e-5f);
        ExpectNear(body.GetCenterOfMass(), Vector3f(1, 0, 0));
        // Two unit cubes share the mass, 1 each, and lie 1 to either side of the common centre. A
        // unit cube has inertia 1/6 of its mass, so x gets 2 / 6 = 1/3. The y and z axes add 2 * 1
        // * 1 for the offset, giving 7/3.
        ExpectNear(body.GetInertiaTensor(), Vector3f(1.0f / 3.0f, 7.0f / 3.0f, 7.0f / 3.0f));
    };
    expectMass();

    BoxCollider& trigger = MakeChildBox(body, Vector3f(5, 0, 0));
    // The box is attached as a solid one first, so becoming a trigger must take its share of the
    // mass back out.
    trigger.SetIsTrigger(true);
    expectMass();

    // Set by hand, the centre of mass stays where it was put.
    body.SetCenterOfMass(Vector3f(0, 0, 0));
    // Computed from the colliders, the centre would now be the mean of 0, 2 and 4, that is x = 2.
    MakeChildBox(body, Vector3f(4, 0, 0));
    ExpectNear(body.GetCenterOfMass(), Vector3f(0, 0, 0));
}

TEST_F(RigidbodyTest, ABodyWithOnlyTriggersKeepsItsPlainMass)
{
    Rigidbody& body = MakeBody();
    body.SetMass(3.0f);
    BoxCollider& trigger = MakeChildBox(body, Vector3f(2, 0, 0));
    trigger.SetIsTrigger(true);
    EXPECT_NEAR(body.GetMass(), 3.0f, 1e-6f);
    // The trigger at x = 2 pulls neither the centre nor the inertia; a body without solid shapes
    // keeps its origin and a unit inertia.
    ExpectNear(body.GetCenterOfMass(), Vector3f(0, 0, 0));
    ExpectNear(body.GetInertiaTensor(), Vector3f(1, 1, 1));
}

TEST_F(RigidbodyTest, AChildShapeSitsAtItsPoseRelativeToTheBody)
{
    Rigidbody& body = MakeBody();
    TransformOf(body).SetLocalScale(Vector3f(2, 2, 2));
    BoxCollider& box = MakeChildBox(body, Vector3f(1, 0, 0));
    TransformOf(box).SetLocalScale(Vector3f(1.5f, 1.5f, 1.5f));
    box.SetCenter(Vector3f(0, 1, 0));
    // World scale 3 on the child: the centre sits 3 above the child's world position (2, 0, 0).
    const physicskit::Mat34 pose = box.GetShape()->getLocalPose();
    // The local pose is in world-sized units: the body's scale of 2 is already multiplied into the
    // child's offset of 1.
    EXPECT_NEAR(pose.t.x, 2.0f, 1e-5f);
    EXPECT_NEAR(pose.t.y, 3.0f, 1e-5f);
    EXPECT_EQ(&box.GetShape()->getActor(), body.GetActor());
}

TEST_F(RigidbodyTest, ReparentingMovesTheShapeOnlyWhenTheBodyChanges)
{
    Rigidbody& first = MakeBody();
    Rigidbody& second = MakeBody();
    BoxCollider& box = MakeChildBox(first, Vector3f(1, 0, 0));
    physicskit::Shape* shape = box.GetShape();

    GameObject& holder = MakeObject({"Transform"});
    // The holder is itself a child of the first body, so moving the box below it leaves that body
    // the nearest one up the hierarchy, and the shape must survive.
    TransformOf(*holder.QueryComponent<Transform>()).SetParent(&TransformOf(first), 0);
    TransformOf(box).SetParent(holder.QueryComponent<Transform>(), 0);
    EXPECT_EQ(box.GetShape(), shape);

    TransformOf(box).SetParent(&TransformOf(second), 0);
    EXPECT_EQ(box.GetAttachedRigidbody(), &second);
    // The old actor must give the shape up, or the box would collide on both bodies.
    EXPECT_EQ(first.GetActor()->getNbShapes(), 0u);

    box.SetEnabled(false);
    EXPECT_EQ(box.GetAttachedRigidbody(), nullptr);
}

TEST_F(RigidbodyTest, RemovingTheBodyLeavesItsCollidersStatic)
{
    Rigidbody& body = MakeBody({"Transform", "BoxCollider", "Rigidbody"});
    auto& box = *body.GetGameObject()->QueryComponent<BoxCollider>();
    ASSERT_EQ(box.GetAttachedRigidbody(), &body);
    // Destroys the component but not its object, so the collider reference stays valid while body
    // must not be used after this.
    DestroyObjectImmediately(&body);
    ASSERT_NE(box.GetShape(), nullptr);
    EXPECT_EQ(box.GetAttachedRigidbody(), nullptr);
}

TEST_F(RigidbodyTest, ConstraintsKeepOnlyTheFreezeBits)
{
    Rigidbody& body = MakeBody();
    body.SetConstraints(0xFF);
    // 126 is bits 1 to 6 (2 + 4 + 8 + 16 + 32 + 64); bits 0 and 7 of 0xFF are dropped.
    EXPECT_EQ(body.GetConstraints(), 126);
    body.SetConstraints(2);
    body.SetFreezeRotation(true);
    // Freezing rotation adds 16 + 32 + 64 = 112 to the 2 already there. Unfreezing clears those
    // three bits and must leave the 2 alone.
    EXPECT_EQ(body.GetConstraints(), 114);
    EXPECT_TRUE(body.GetFreezeRotation());
    body.SetFreezeRotation(false);
    EXPECT_EQ(body.GetConstraints(), 2);
}

TEST_F(RigidbodyTest, GravityOnWakesTheBodyAndForcesOnAKinematicBodyDoNothing)
{
    Rigidbody& body = MakeBody();
    body.Sleep();
    // Turning gravity off must not wake the body, otherwise the wake-up checked below could not be
    // credited to turning it on.
    body.SetUseGravity(false);
    EXPECT_TRUE(body.IsSleeping());
    body.SetUseGravity(true);
    EXPECT_FALSE(body.IsSleeping());

    body.SetIsKinematic(true);
    body.AddForce(Vector3f(0, 100, 0), physicskit::ForceModeVelocityChange);
    body.AddTorque(Vector3f(0, 100, 0), physicskit::ForceModeVelocityChange);
    // The step gives any force that was wrongly stored a chance to show up as velocity.
    manager->FixedUpdate();
    ExpectNear(body.GetVelocity(), Vector3f(0, 0, 0));
    ExpectNear(body.GetAngularVelocity(), Vector3f(0, 0, 0));
}

TEST_F(RigidbodyTest, AnExplosionInsideTheBoundsPushesStraightUpAtFullStrength)
{
    Rigidbody& body = MakeBody({"Transform", "BoxCollider", "Rigidbody"});
    body.SetUseGravity(false);
    // The centre of the explosion coincides with the body's, so no direction can be derived from
    // the two points. Up is expected instead, with the full 10 and no reduction for distance.
    // Gravity is off so that the step does not change y.
    body.AddExplosionForce(10.0f, Vector3f(0, 0, 0), 5.0f, 0.0f, physicskit::ForceModeVelocityChange);
    manager->FixedUpdate();
    ExpectNear(body.GetVelocity(), Vector3f(0, 10, 0), 1e-3f);
}

TEST_F(RigidbodyTest, VelocitySurvivesDeactivation)
{
    Rigidbody& body = MakeBody();
    body.SetVelocity(Vector3f(1, 2, 3));
    body.GetGameObject()->Deactivate(GameObject::kNormalDeactivate);
    EXPECT_FALSE(body.IsInDynamicsScene());
    body.GetGameObject()->Activate();
    EXPECT_TRUE(body.IsInDynamicsScene());
    // No step runs in between, so the velocity must come back exactly as it was set.
    ExpectNear(body.GetVelocity(), Vector3f(1, 2, 3));
}

TEST_F(RigidbodyTest, AudioReadsTheBodysOwnVelocity)
{
    Rigidbody& body = MakeBody();
    body.SetVelocity(Vector3f(4, 0, -2));
    ExpectNear(GetRigidbodyAccess().GetVelocity(body), Vector3f(4, 0, -2));
}

TEST_F(RigidbodyTest, AKinematicBodyFollowsItsTransformAndTheStepLeavesThatTransformAlone)
{
    Rigidbody& body = MakeBody();
    body.SetIsKinematic(true);
    Transform& transform = TransformOf(body);
    transform.SetPosition(Vector3f(6, 0, 0));
    // Setting the Transform reaches a kinematic body at once, without waiting for a step.
    ExpectNear(body.GetPosition(), Vector3f(6, 0, 0));
    EXPECT_TRUE(body.IsKinematicTargetSet());

    // Driven by animation, the body only takes the Transform as its target.
    transform.SetPositionSilently(Vector3f(7, 0, 0));
    // Delivers the change by hand, with the animation flag that an ordinary SetPosition would not
    // carry.
    body.TransformChanged(Transform::ChangedPosition | Transform::ChangedByAnimatedPhysics);
    EXPECT_TRUE(body.IsKinematicTargetSet());
    manager->FixedUpdate();
    ExpectNear(transform.GetPosition(), Vector3f(7, 0, 0));

    // A target from script is written back by the step.
    body.MovePosition(Vector3f(8, 0, 0));
    // The flag stands for a target taken from the Transform. MovePosition also sets a target but
    // clears the flag, and that is what lets the step write 8 back to the Transform.
    EXPECT_FALSE(body.IsKinematicTargetSet());
    manager->FixedUpdate();
    ExpectNear(transform.GetPosition(), Vector3f(8, 0, 0));
}

TEST_F(RigidbodyTest, RefusedAndLoadedMassesLeaveASoundBody)
{
    Rigidbody& body = MakeBody();
    body.SetMass(2.0f);
    {
        // The capture covers just the two refused calls, so log output from the rest of the test
        // is not swallowed.
        LogCapture log;
        body.SetMass(-1.0f);
        body.SetMass(0.0f);
    }
    EXPECT_FLOAT_EQ(body.GetMass(), 2.0f);

    Rigidbody& loaded = *NewTestObject<Rigidbody>();
    loaded.SetMass(1e-9f);
    loaded.CheckConsistency();
    // A positive mass below the minimum is raised to 1e-7 by the end of the check, whereas zero
    // and negative masses leave the old value in place.
    EXPECT_FLOAT_EQ(loaded.GetMass(), 1e-7f);
    // This object was not made through MakeObject, so the test destroys it itself.
    DestroyObjectLocked(&loaded);
}

TEST_F(RigidbodyTest, InterpolatingBodiesHaveARecordOnlyInTheDynamicsScene)
{
    Rigidbody& body = MakeBody();
    EXPECT_EQ(body.GetInterpolationRecord(), nullptr);
    body.SetInterpolation(Rigidbody::kInterpolate);
    ASSERT_NE(body.GetInterpolationRecord(), nullptr);
    // The record holds a pose as soon as it is created, before a step has run.
    EXPECT_TRUE(body.GetInterpolationRecord()->poseSet);
    body.GetGameObject()->Deactivate(GameObject::kNormalDeactivate);
    EXPECT_EQ(body.GetInterpolationRecord(), nullptr);
}

TEST_F(RigidbodyTest, TheStoredFormListsTheFieldsInOrderWithTheirFlags)
{
    Rigidbody& body = MakeBody();
    TypeTree tree;
    BuildTypeTree(body, tree, 0);
    std::vector<std::string> names;
    // Runs parallel to names, so index 1 is m_Mass, 4 is m_UseGravity and 7 is m_Constraints.
    std::vector<std::uint32_t> flags;
    for (const TypeTree& field : tree.m_Children)
    {
        names.push_back(field.m_Name);
        flags.push_back(field.m_MetaFlag);
    }
    EXPECT_EQ(tree.m_Type, "Rigidbody");
    EXPECT_EQ(tree.m_Version, 2);
    EXPECT_EQ(names, (std::vector<std::string>{"m_GameObject", "m_Mass", "m_Drag", "m_AngularDrag", "m_UseGravity",
                                               "m_IsKinematic", "m_Interpolate", "m_Constraints",
                                               "m_CollisionDetection"}));
    ASSERT_EQ(flags.size(), 9u);
    EXPECT_EQ(flags[1] & 0x800u, 0x800u);
    EXPECT_EQ(flags[4] & 0x800u, 0x800u);
    // Both bits of the mask must be set; one of them alone would fail.
    EXPECT_EQ(flags[7] & 0x400001u, 0x400001u);
}
