/*
 * Sets joint properties on real components and checks them in two ways: by reading the kit joint's
 * descriptor back, and by stepping the manager and measuring the motion. KitSettings returns a
 * copy, so it is taken again after a change, and it needs a live kit joint. Several tests compare
 * the component's getter with the kit's value, because the component keeps settings as given while
 * the kit receives them converted, clamped or reordered.
 */
#include <gtest/gtest.h>

#include <limits>

#include "External/physicskit/Joint.h"
#include "Runtime/Dynamics/FixedJoint.h"
#include "Runtime/Dynamics/HingeJoint.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/SpringJoint.h"
#include "tests/Runtime/Dynamics/JointTestSupport.h"

TEST_F(JointTest, AnUnbreakableJointHandsTheKitTheLargestFloat)
{
    auto& joint = MakeJoint<FixedJoint>("FixedJoint");
    ASSERT_NE(joint.GetKitJoint(), nullptr);
    joint.SetBreakForce(std::numeric_limits<float>::infinity());
    EXPECT_EQ(joint.GetBreakForce(), std::numeric_limits<float>::infinity());
    // The infinite force is replaced by the largest finite float on its way to the kit, while the
    // getter still returns infinity.
    EXPECT_EQ(KitSettings<physicskit::D6JointDesc>(joint).maxForce, 3.40282347e38f);
    EXPECT_EQ(KitSettings<physicskit::D6JointDesc>(joint).xMotion, physicskit::D6MotionLocked);
}

TEST_F(JointTest, TheConnectedBodyIsNeverTheOwnOneAndChangingItMakesANewKitJoint)
{
    auto& joint = MakeJoint<FixedJoint>("FixedJoint");
    auto& own = *joint.GetGameObject()->QueryComponent<Rigidbody>();
    joint.SetConnectedBody(&own);
    // The own body is given on purpose. After the consistency check the joint has no connected
    // body.
    joint.CheckConsistency();
    EXPECT_EQ(joint.GetConnectedBody(), nullptr);

    auto& other = *MakeObject({"Transform", "BoxCollider", "Rigidbody"}).QueryComponent<Rigidbody>();
    joint.SetConnectedBody(&other);
    ASSERT_NE(joint.GetKitJoint(), nullptr);
    // Actor 1 of the kit joint is the connected body.
    EXPECT_EQ(joint.GetKitJoint()->getActor(1), other.GetActor());

    joint.GetGameObject()->Deactivate(GameObject::kNormalDeactivate);
    EXPECT_EQ(joint.GetKitJoint(), nullptr);
    // Changing the connected body normally makes a new kit joint, but on an inactive object it
    // must not bring one back.
    joint.SetConnectedBody(nullptr);
    EXPECT_EQ(joint.GetKitJoint(), nullptr);
}

TEST_F(JointTest, AZeroAxisActsAsXAndTheDefaultNormalIsLocalY)
{
    auto& joint = MakeJoint<HingeJoint>("HingeJoint");
    Vector3f anchor, axis, normal;
    joint.CalculateWorldFrame(anchor, axis, normal);
    ExpectNear(axis, Vector3f(1, 0, 0));
    ExpectNear(normal, Vector3f(0, 1, 0));
    // A zero vector has no direction to normalise, so the frame falls back to X, the same axis as
    // before any was set.
    joint.SetAxis(Vector3f(0, 0, 0));
    joint.CalculateWorldFrame(anchor, axis, normal);
    ExpectNear(axis, Vector3f(1, 0, 0));
    EXPECT_EQ(joint.GetAnchor(), Vector3f(0, 0, 0));
}

TEST_F(JointTest, HingeSettingsReachTheKitInRadians)
{
    auto& hinge = MakeJoint<HingeJoint>("HingeJoint");
    JointLimits limits;
    limits.min = -30;
    limits.max = 60;
    hinge.SetLimits(limits);
    JointMotor motor;
    motor.targetVelocity = 90;
    hinge.SetMotor(motor);
    hinge.SetUseLimits(true);
    hinge.SetUseSpring(true);
    hinge.SetUseMotor(true);
    auto desc = KitSettings<physicskit::RevoluteJointDesc>(hinge);
    // Limits and speed are given in degrees: -30 * pi / 180 = -0.5235988, 60 gives 1.0471976, and
    // 90 degrees per second gives 1.5707964.
    EXPECT_FLOAT_EQ(desc.limit.low.value, -0.5235988f);
    EXPECT_FLOAT_EQ(desc.limit.high.value, 1.0471976f);
    EXPECT_FLOAT_EQ(desc.motor.velTarget, 1.5707964f);
    // Limits, spring and motor are all on. Switching the motor off below turns 7 into 5, so the
    // motor is bit 2 and the other two settings keep bits 1 and 4.
    EXPECT_EQ(desc.flags, 7u);
    hinge.SetUseMotor(false);
    EXPECT_EQ(KitSettings<physicskit::RevoluteJointDesc>(hinge).flags, 5u);

    // Min above max is applied exchanged; the stored limits stay as given.
    limits.min = 60;
    // With 60 and -30 the kit's low limit is still -30 degrees, while GetLimits reports a min of
    // 60.
    limits.max = -30;
    hinge.SetLimits(limits);
    EXPECT_FLOAT_EQ(KitSettings<physicskit::RevoluteJointDesc>(hinge).limit.low.value, -0.5235988f);
    EXPECT_EQ(hinge.GetLimits().min, 60.0f);

    hinge.GetGameObject()->Deactivate(GameObject::kNormalDeactivate);
    // Without a kit joint there is nothing to measure, so angle and velocity read as zero.
    EXPECT_EQ(hinge.GetAngle(), 0.0f);
    EXPECT_EQ(hinge.GetVelocity(), 0.0f);
}

TEST_F(JointTest, AHingeMotorDrivesAFreeBodyAtItsSpeed)
{
    auto& hinge = MakeJoint<HingeJoint>("HingeJoint");
    // Gravity is off so that the motor alone turns the body.
    hinge.GetGameObject()->QueryComponent<Rigidbody>()->SetUseGravity(false);
    hinge.SetAxis(Vector3f(0, 1, 0));
    JointMotor motor;
    motor.targetVelocity = 90;
    motor.force = 100;
    hinge.SetMotor(motor);
    hinge.SetUseMotor(true);
    // Fifty steps of 0.02 give the motor one second to reach its speed.
    for (int step = 0; step < 50; ++step)
        manager->FixedUpdate();
    // The velocity comes back in degrees per second. Only its size is compared, so the test does
    // not depend on the sign of the rotation.
    EXPECT_NEAR(std::abs(hinge.GetVelocity()), 90.0f, 2.0f);
}

TEST_F(JointTest, ASpringJointOrdersItsDistancesAndStartsWithItsDefaults)
{
    auto& spring = MakeJoint<SpringJoint>("SpringJoint");
    auto desc = KitSettings<physicskit::DistanceJointDesc>(spring);
    EXPECT_EQ(desc.minDistance, 0.0f);
    EXPECT_EQ(desc.maxDistance, 0.5f);
    EXPECT_EQ(desc.spring.spring, 2.0f);
    EXPECT_FLOAT_EQ(desc.spring.damper, 0.2f);
    EXPECT_EQ(desc.flags, 7u);

    spring.SetMinDistance(3);
    spring.SetMaxDistance(1);
    desc = KitSettings<physicskit::DistanceJointDesc>(spring);
    // The kit needs the smaller distance first, so 3 and 1 arrive as 1 and 3. The getter below
    // still returns the 3 that was set as minimum.
    EXPECT_EQ(desc.minDistance, 1.0f);
    EXPECT_EQ(desc.maxDistance, 3.0f);
    EXPECT_EQ(spring.GetMinDistance(), 3.0f);
}

TEST_F(JointTest, AHingePushedAgainstItsLimitSettlesThere)
{
    auto& hinge = MakeJoint<HingeJoint>("HingeJoint");
    auto& body = *hinge.GetGameObject()->QueryComponent<Rigidbody>();
    body.SetUseGravity(false);
    hinge.SetAxis(Vector3f(0, 1, 0));
    JointLimits limits;
    limits.min = -30;
    limits.max = 60;
    hinge.SetLimits(limits);
    hinge.SetUseLimits(true);
    for (int step = 0; step < 150; ++step)
    {
        // The torque is added again before each step to keep pushing for all 150 steps, three
        // seconds. It turns the body towards the upper limit, so the angle must end near 60 and
        // not -30.
        body.AddTorque(Vector3f(0, 2, 0), 0);
        manager->FixedUpdate();
    }
    EXPECT_NEAR(hinge.GetAngle(), 60.0f, 1.0f);
}

TEST_F(JointTest, ASpringJointKeepsItsBodyWithinItsOrderedRange)
{
    auto& spring = MakeJoint<SpringJoint>("SpringJoint");
    Transform& transform = *spring.GetGameObject()->QueryComponent<Transform>();
    spring.SetMinDistance(3);
    spring.SetMaxDistance(1);
    // Two seconds of free fall would carry the body far beyond 3, so ending there shows that the
    // joint holds it.
    for (int step = 0; step < 100; ++step)
        manager->FixedUpdate();
    // Anchored to the world where it started; gravity pulls it to the far end.
    const float distance = -transform.GetPosition().y;
    // The far end is 3 only because the distances were exchanged. The margin of 0.1 on both sides
    // allows for a little give.
    EXPECT_GT(distance, 2.9f);
    EXPECT_LT(distance, 3.1f);
}
