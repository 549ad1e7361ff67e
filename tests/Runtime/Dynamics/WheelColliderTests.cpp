/*
 * Tests the wheel collider by standing a small car on flat ground and stepping the physics, and by
 * reading wheel values back with and without a kit shape. MakeCar builds ground, body and four
 * wheels and keeps the wheels in a list the tests index; Steps then advances the simulation. The
 * later tests change one wheel and disable and enable it to make its shape anew, which shows which
 * values the component keeps and which are lost with the shape.
 */
#include <gtest/gtest.h>

#include <vector>

#include "External/physicskit/WheelShape.h"
#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/WheelCollider.h"
#include "tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace {

constexpr const char* kNoBodyError = "WheelCollider requires an attached Rigidbody to function.";
constexpr const char* kIllegalError =
    "This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.";

}  // namespace

class WheelColliderTest : public ColliderTest
{
protected:
    // A 4 kg unit box 0.9 above the ground on four wheels (radius 0.5,
    // travel 0.2, spring 1000, damper 100) placed about its centre.
    Rigidbody& MakeCar()
    {
        // The box is 2 high and centred at y = -1, so its top face is the ground at y = 0.
        auto& ground = AddCollider<BoxCollider>("BoxCollider");
        ground.SetSize(Vector3f(100, 2, 100));
        TransformOf(ground).SetPosition(Vector3f(0, -1, 0));
        Rigidbody& body = *MakeObject({"Transform", "BoxCollider", "Rigidbody"}).QueryComponent<Rigidbody>();
        TransformOf(body).SetPosition(Vector3f(0, 0.9f, 0));
        body.SetMass(4);
        // The wheels are listed by x and then z, so wheels[0] is the one at (-1, -0.2, -1).
        for (float x : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f})
            {
                // Made under the body: a wheel never moves to another body later.
                GameObject& holder = MakeObject({"Transform"});
                Transform& transform = *holder.QueryComponent<Transform>();
                transform.SetParent(&TransformOf(body), 0);
                // The wheel centre starts at 0.9 - 0.2 = 0.7. Less the radius of 0.5 and the
                // travel of 0.2 that is exactly 0, so a fully extended wheel just reaches the
                // ground.
                transform.SetLocalPosition(Vector3f(x, -0.2f, z));
                auto& wheel = *static_cast<WheelCollider*>(AddComponentByName(holder, "WheelCollider", nullptr));
                wheel.SetRadius(0.5f);
                wheel.SetSuspensionDistance(0.2f);
                wheel.SetSuspensionSpring(JointSpring{1000, 100, 0});
                wheels.push_back(&wheel);
            }
        return body;
    }

    void Steps(int count)
    {
        for (int step = 0; step < count; ++step)
            manager->FixedUpdate();
    }

    // Not owned: each wheel belongs to its holder game object.
    std::vector<WheelCollider*> wheels;
    ScopedTimeManager time;
};

TEST_F(WheelColliderTest, FourWheelsCarryTheBodyAndRollWithTheGround)
{
    Rigidbody& body = MakeCar();
    ASSERT_NE(wheels[0]->GetShape(), nullptr);
    EXPECT_EQ(wheels[0]->GetShape()->getMaterial(), 2);
    EXPECT_NEAR(body.GetMass(), 4.0f, 1e-5f);
    // Gives the springs time to settle, so that the forces read below are those of a car at rest.
    Steps(200);
    for (WheelCollider* wheel : wheels)
    {
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_TRUE(wheel->IsGrounded());
        // Four wheels share 4 kg, so each carries 1 kg x 9.81 = 9.81, within two percent.
        EXPECT_NEAR(hit.force, 9.81f, 9.81f * 0.02f);
        EXPECT_NE(hit.collider, nullptr);
        ExpectNear(hit.normal, Vector3f(0, 1, 0), 1e-4f);
    }
    for (int step = 0; step < 50; ++step)
    {
        // Set again before each step, so that friction with the wheels can't slow the body while
        // they spin up.
        body.SetVelocity(Vector3f(0, 0, 2));
        Steps(1);
    }
    for (WheelCollider* wheel : wheels)
        EXPECT_NEAR(wheel->GetRpm(), 38.197f, 38.197f * 0.02f);
}

TEST_F(WheelColliderTest, WithoutABodyAWheelHasNoShapeAndReadsZero)
{
    LogCapture log;
    auto& wheel = AddCollider<WheelCollider>("WheelCollider");
    EXPECT_EQ(wheel.GetShape(), nullptr);
    // The number of messages is left open, but each one must be the missing body error.
    ASSERT_GE(log.Count(), 1u);
    for (const std::string& message : log.Messages())
        EXPECT_EQ(message, kNoBodyError);
    // Without a shape there is nowhere to put these values: they are dropped and read back as
    // zero, not kept for a later shape.
    wheel.SetMotorTorque(5);
    wheel.SetSteerAngle(30);
    EXPECT_EQ(wheel.GetRpm(), 0.0f);
    EXPECT_EQ(wheel.GetMotorTorque(), 0.0f);
    EXPECT_EQ(wheel.GetSteerAngle(), 0.0f);
    EXPECT_FALSE(wheel.IsGrounded());
    WheelHit hit;
    EXPECT_FALSE(wheel.GetGroundHit(hit));
}

TEST_F(WheelColliderTest, ShapeValuesSizesAndRecreation)
{
    MakeCar();
    WheelCollider& wheel = *wheels[0];
    wheel.SetSteerAngle(30);
    EXPECT_NEAR(wheel.GetSteerAngle(), 30.0f, 1e-4f);
    wheel.SetMotorTorque(5);
    wheel.SetBrakeTorque(2);
    // A negative brake torque is ignored, not clamped to zero, so the 2 set before it stays.
    wheel.SetBrakeTorque(-1);
    EXPECT_EQ(wheel.GetBrakeTorque(), 2.0f);
    // A mass of zero is raised to 1e-5, which keeps the inverse mass finite at 1e5.
    wheel.SetMass(0);
    EXPECT_EQ(wheel.GetMass(), 1e-5f);
    EXPECT_EQ(wheel.GetShape()->isWheel()->getInverseWheelMass(), 1e5f);

    // The radius follows the y scale: 0.5 x 2 = 1. Taking x or z would give 1.5. The existing
    // shape is updated as well.
    TransformOf(wheel).SetLocalScale(Vector3f(3, 2, 3));
    EXPECT_NEAR(wheel.GetScaledRadius(), 1.0f, 1e-6f);
    EXPECT_NEAR(wheel.GetShape()->isWheel()->getRadius(), 1.0f, 1e-6f);

    // The same curve again still reaches the kit and wakes the body.
    wheel.GetShape()->getActor().putToSleep();
    wheel.SetForwardFriction(wheel.GetForwardFriction());
    EXPECT_FALSE(wheel.GetShape()->getActor().isSleeping());

    // Disabling and enabling makes a new shape. Motor torque, brake torque and steer angle live in
    // the shape alone, so the 5, 2 and 30 set above are gone.
    wheel.SetEnabled(false);
    wheel.SetEnabled(true);
    EXPECT_EQ(wheel.GetMotorTorque(), 0.0f);
    EXPECT_EQ(wheel.GetBrakeTorque(), 0.0f);
    EXPECT_EQ(wheel.GetSteerAngle(), 0.0f);
}

TEST_F(WheelColliderTest, AnIllegalTyreCurveMakesNoShapeAndIsKept)
{
    MakeCar();
    WheelCollider& wheel = *wheels[0];
    WheelFrictionCurve curve = wheel.GetForwardFriction();
    curve.extremumSlip = 3;
    LogCapture log;
    wheel.SetForwardFriction(curve);
    // The new curve is judged when the shape is made again, so the wheel has to be disabled and
    // enabled for the refusal to show.
    wheel.SetEnabled(false);
    wheel.SetEnabled(true);
    EXPECT_EQ(wheel.GetShape(), nullptr);
    EXPECT_TRUE(log.Contains(kIllegalError));
    EXPECT_EQ(wheel.GetForwardFriction().extremumSlip, 3.0f);
}
