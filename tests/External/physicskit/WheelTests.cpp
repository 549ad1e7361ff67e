/*
 * Drives a small four-wheeled box over flat ground to check suspension load, rolling, motor and
 * brake torque, and wheel validation. SetUp builds the car and keeps the wheel pointers, which the
 * tests then steer, drive or query through. Contact data reflects the last step, so tests step the
 * scene before they read it, and most let the car settle first.
 */
#include <cmath>
#include <vector>

#include "External/physicskit/WheelShape.h"
#include "KitFixture.h"

namespace physicskit::test {

class WheelTest : public KitTest {
protected:
    // A 4 kg box (half extents 1, 0.25, 1.5) whose centre sits 0.9 above the
    // ground, on four wheels at its corners 0.2 below the centre.
    void SetUp() override
    {
        KitTest::SetUp();
        // Centred at y = -1 with half height 1, so the ground's surface is at y = 0.
        staticBox(Vec3{50, 1, 50}, at(0, -1, 0));
        car = dynamicBox(Vec3{1, 0.25f, 1.5f}, at(0, 0.9f, 0), 4.0f);
        for (float x : {-1.0f, 1.0f})
            for (float z : {-1.5f, 1.5f}) {
                WheelShapeDesc desc = wheelDesc();
                // Puts the wheel centre at height 0.7. With radius 0.5 that leaves a gap of 0.2,
                // equal to the suspension travel.
                desc.localPose.t = Vec3{x, -0.2f, z};
                // The descriptor is a wheel's, so the returned shape is a WheelShape; a null
                // result stays null through the cast.
                wheels.push_back(static_cast<WheelShape*>(car->createShape(desc)));
            }
        // Sets the total to 4 again now that the wheels are attached, which the load test relies
        // on.
        car->updateMassFromShapes(0, 4.0f);
    }

    // A valid wheel that the refusal test spoils one value at a time.
    static WheelShapeDesc wheelDesc()
    {
        WheelShapeDesc desc;
        desc.radius = 0.5f;
        desc.suspensionTravel = 0.2f;
        desc.suspension = SpringDesc{1000, 100, 0};
        desc.longitudalTireForceFunction = desc.lateralTireForceFunction = TireFunctionDesc{1, 20000, 2, 10000, 1};
        desc.wheelFlags = WheelInputLateralSlipVelocity | WheelInputLongitudinalSlipVelocity;
        desc.materialIndex = 2;
        return desc;
    }

    Actor* car = nullptr;
    std::vector<WheelShape*> wheels;
};

TEST_F(WheelTest, FourWheelsCarryTheBodysWeightEvenly)
{
    ASSERT_EQ(wheels.size(), 4u);
    ASSERT_NE(wheels[0], nullptr);
    EXPECT_NEAR(car->getMass(), 4.0f, 1e-5f);
    step(0.02f, 200);
    for (WheelShape* wheel : wheels) {
        WheelContactData contact;
        EXPECT_NE(wheel->getContact(contact), nullptr);
        // The car weighs 4 * 9.81, so each of the four wheels carries 9.81, give or take 2
        // percent.
        EXPECT_NEAR(contact.contactForce, 9.81f, 9.81f * 0.02f);
        EXPECT_NEAR(contact.contactNormal.y, 1.0f, 1e-5f);
    }
    // The suspension gives under the load.
    WheelContactData contact;
    wheels[0]->getContact(contact);
    // The contact lies within the 0.2 of travel, neither fully extended nor at its end.
    EXPECT_LT(contact.contactPosition, 0.2f);
    EXPECT_GT(contact.contactPosition, 0.0f);
}

TEST_F(WheelTest, ARollingWheelTurnsAtTheGroundSpeedAndTheMotorDrivesTheBody)
{
    step(0.02f, 50);
    // Pushed along at 2 m/s, the wheels come to roll with the ground.
    for (int i = 0; i < 50; ++i) {
        // Set again before every step, because spinning up the wheels would otherwise slow the
        // car. At radius 0.5 the axle should reach 4 radians per second.
        car->setLinearVelocity(Vec3{0, 0, 2});
        step();
    }
    for (WheelShape* wheel : wheels)
        EXPECT_NEAR(wheel->getAxleSpeed() * wheel->getRadius(), 2.0f, 0.04f);
    // Taken before the motor starts, as the speed the motor has to beat.
    const float speed = car->getLinearVelocity().z;

    for (WheelShape* wheel : wheels)
        wheel->setMotorTorque(5);
    step(0.02f, 50);
    EXPECT_GT(car->getLinearVelocity().z, speed + 0.5f);
    for (WheelShape* wheel : wheels) {
        // The motor is switched off so that only the brake acts on the wheel.
        wheel->setMotorTorque(0);
        wheel->setBrakeTorque(1000);
    }
    step(0.02f, 100);
    EXPECT_NEAR(car->getLinearVelocity().z, 0.0f, 0.05f);
    EXPECT_NEAR(wheels[0]->getAxleSpeed(), 0.0f, 1e-3f);
}

TEST_F(WheelTest, AWheelInTheAirReportsNoGround)
{
    // At this height the wheels hang more than 4 above the ground, far beyond their travel.
    car->setGlobalPosition(Vec3{0, 5, 0});
    step();
    WheelContactData contact;
    EXPECT_EQ(wheels[0]->getContact(contact), nullptr);
    EXPECT_EQ(contact.contactForce, 0.0f);
}

TEST_F(WheelTest, RefusesIllegalWheelsAndKeepsOldValues)
{
    // Holds only if the descriptor calls itself invalid and the car also refuses it. If isValid
    // passes, createShape is not tried and no stray wheel is added.
    const auto refused = [&](auto change) {
        WheelShapeDesc desc = wheelDesc();
        change(desc);
        return !desc.isValid() && car->createShape(desc) == nullptr;
    };
    // Puts the extremum slip at 3, beyond the asymptote slip of 2 in the valid wheel.
    EXPECT_TRUE(refused([](WheelShapeDesc& d) { d.longitudalTireForceFunction.extremumSlip = 3; }));
    EXPECT_TRUE(refused([](WheelShapeDesc& d) { d.suspension.spring = -1; }));
    EXPECT_TRUE(refused([](WheelShapeDesc& d) { d.radius = 0; }));
    EXPECT_TRUE(refused([](WheelShapeDesc& d) { d.inverseWheelMass = 0; }));
    EXPECT_TRUE(refused([](WheelShapeDesc& d) { d.lateralTireForceFunction.asymptoteValue = 0; }));

    wheels[0]->setBrakeTorque(10);
    wheels[0]->setBrakeTorque(-1);
    EXPECT_EQ(wheels[0]->getBrakeTorque(), 10.0f);
    wheels[0]->setSteerAngle(0.5f);
    WheelShapeDesc saved;
    // The saved descriptor has to carry the steer angle set after creation as well as the values
    // the wheel was built with.
    wheels[0]->saveToDesc(saved);
    EXPECT_EQ(saved.steerAngle, 0.5f);
    EXPECT_EQ(saved.kind, ShapeKindWheel);
    EXPECT_EQ(saved.materialIndex, 2);
}

}  // namespace physicskit::test
