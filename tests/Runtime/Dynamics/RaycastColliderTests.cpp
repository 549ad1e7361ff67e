/*
 * Checks the raycast collider, which the kit holds as a very thin swept capsule hanging below the
 * collider's centre. The tests follow its length through scaling, its radius through a trigger
 * change, and its lack of effect on the mass of the body it belongs to.
 */
#include <gtest/gtest.h>

#include <string>

#include "External/physicskit/PrimitiveShapes.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/RaycastCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "tests/Runtime/Dynamics/ColliderTestSupport.h"

TEST_F(ColliderTest, AProbeHangsItsLengthBelowItsCentre)
{
    auto& probe = AddCollider<RaycastCollider>("RaycastCollider");
    probe.SetLength(2.0f);
    ASSERT_NE(probe.GetShape(), nullptr);
    // This reference is used again after the scale change, so it relies on the shape being resized
    // in place rather than replaced.
    physicskit::CapsuleShape& capsule = *probe.GetShape()->isCapsule();
    EXPECT_FLOAT_EQ(capsule.getHeight(), 2.0f);
    EXPECT_FLOAT_EQ(capsule.getRadius(), 1e-5f);
    EXPECT_TRUE(capsule.isSwept());
    const physicskit::Mat34 pose = probe.GetShape()->getGlobalPose();
    // The capsule's middle sits half the length below the centre: -2 / 2 = -1. With y scaled by 3,
    // the length becomes 6 and the middle moves to -3.
    EXPECT_NEAR(pose.t.y, -1.0f, 1e-5f);
    // The capsule's axis points down.
    EXPECT_NEAR(pose.M.m[1][1], -1.0f, 1e-5f);

    TransformOf(probe).SetLocalScale(Vector3f(1, 3, 1));
    EXPECT_FLOAT_EQ(capsule.getHeight(), 6.0f);
    EXPECT_NEAR(probe.GetShape()->getGlobalPose().t.y, -3.0f, 1e-4f);
}

TEST_F(ColliderTest, ATriggerProbeIsThickerOnlyFromItsNextCreation)
{
    auto& probe = AddCollider<RaycastCollider>("RaycastCollider");
    probe.SetIsTrigger(true);
    EXPECT_TRUE(probe.GetShape()->isTrigger());
    // The radius is chosen when the shape is created, so setting the trigger flag leaves the thin
    // 1e-5 in place until ReCreate builds a shape with 0.05.
    EXPECT_FLOAT_EQ(probe.GetShape()->isCapsule()->getRadius(), 1e-5f);
    probe.ReCreate();
    EXPECT_FLOAT_EQ(probe.GetShape()->isCapsule()->getRadius(), 0.05f);
}

TEST_F(ColliderTest, AProbeLeavesItsBodysMassAlone)
{
    GameObject& object = MakeObject({"Transform", "BoxCollider", "Rigidbody"});
    auto& body = *object.QueryComponent<Rigidbody>();
    body.SetMass(3.0f);
    // Recorded before the probe exists, to compare with the values after it has joined the body.
    const Vector3f centre = body.GetCenterOfMass();
    const Vector3f inertia = body.GetInertiaTensor();
    std::string error;
    auto* probe = static_cast<RaycastCollider*>(AddComponentByName(object, "RaycastCollider", &error));
    ASSERT_NE(probe, nullptr) << error;
    // Four units off centre, a share in the mass would clearly shift both the centre of mass and
    // the inertia.
    probe->SetCenter(Vector3f(4, 0, 0));
    // Unchanged mass would prove nothing if the probe had not joined this body.
    ASSERT_EQ(probe->GetAttachedRigidbody(), &body);
    EXPECT_FLOAT_EQ(body.GetMass(), 3.0f);
    ExpectNear(body.GetCenterOfMass(), centre);
    ExpectNear(body.GetInertiaTensor(), inertia);
}
