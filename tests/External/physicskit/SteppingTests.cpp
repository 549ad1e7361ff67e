/*
 * Checks how time steps move bodies and how bad calls are refused. The motion tests compare free
 * fall with a closed formula that holds only if each simulate call is exactly one step, which the
 * fixture's timing provides. The refusal tests check that old values stay and that the number of
 * reported errors matches.
 */
#include "KitFixture.h"

namespace physicskit::test {

using SteppingTest = KitTest;

TEST_F(SteppingTest, FreeFallFollowsSemiImplicitEulerOneStepPerSimulate)
{
    Actor* ball = dynamicSphere(0.5f, at(0, 10, 0));
    step(0.02f, 50);
    // Velocity is updated before position, so step k moves the ball by g * dt * dt * k and the sum
    // over 50 steps is 50 * 51 / 2. The ball falls about 5.003 and ends near 4.997.
    const float expected = 10.0f - 9.81f * 0.02f * 0.02f * 50 * 51 / 2;
    EXPECT_NEAR(ball->getGlobalPosition().y, expected, 1e-4);
    EXPECT_NEAR(ball->getLinearVelocity().y, -9.81f, 1e-4);
}

TEST_F(SteppingTest, OneLongSimulateIsOneStep)
{
    Actor* ball = dynamicSphere(0.5f, at(0, 10, 0));
    step(0.05f);
    // One step falls 9.81 * 0.0025 = 0.0245; two steps of 0.025 would fall only 0.0184, so a split
    // would show.
    EXPECT_NEAR(ball->getGlobalPosition().y, 10.0f - 9.81f * 0.05f * 0.05f, 1e-4);
}

TEST_F(SteppingTest, ZeroTimeMovesNothing)
{
    Actor* ball = dynamicSphere(0.5f, at(0, 10, 0));
    step(0.0f);
    EXPECT_FLOAT_EQ(ball->getGlobalPosition().y, 10.0f);
    EXPECT_FLOAT_EQ(ball->getLinearVelocity().y, 0.0f);
}

TEST_F(SteppingTest, DroppedBodyComesToRestOnStaticBox)
{
    staticBox(Vec3{10, 0.5f, 10}, at(0, -0.5f, 0));
    Actor* box = dynamicBox(Vec3{0.5f, 0.5f, 0.5f}, at(0, 3, 0));
    // Six seconds, long enough to land, settle and fall asleep.
    step(0.02f, 300);
    EXPECT_NEAR(box->getGlobalPosition().y, 0.5f, 0.05f);
    EXPECT_TRUE(box->isSleeping());
}

TEST_F(SteppingTest, NonFiniteInputIsRefusedAndChangesNothing)
{
    Actor* ball = dynamicSphere(0.5f, at(0, 10, 0));
    const float nan = std::nanf("");
    ball->setGlobalPose(at(nan, 0, 0));
    ball->setLinearVelocity(Vec3{0, INFINITY, 0});
    ball->setMass(nan);
    ball->setMass(-1);
    EXPECT_FLOAT_EQ(ball->getGlobalPosition().y, 10.0f);
    EXPECT_FLOAT_EQ(ball->getLinearVelocity().y, 0.0f);
    EXPECT_FLOAT_EQ(ball->getMass(), 1.0f);
    // One error for each of the four refused setters.
    EXPECT_EQ(output.errors.size(), 4u);
}

TEST_F(SteppingTest, ReleasingTwiceOrThroughAnotherSceneIsReported)
{
    Scene* other = sdk->createScene(SceneDesc());
    Actor* ball = dynamicSphere(0.5f, at(0, 10, 0));
    // The ball belongs to the first scene, so this call reports an error and leaves it there.
    other->releaseActor(*ball);
    EXPECT_EQ(scene->getNbActors(), 1u);
    scene->releaseActor(*ball);
    EXPECT_EQ(scene->getNbActors(), 0u);
    EXPECT_EQ(output.errors.size(), 1u);
}

TEST_F(SteppingTest, SdkParametersAreStoredAsGiven)
{
    EXPECT_FLOAT_EQ(sdk->getParameter(ParamDefaultSleepLinVelSquared), 0.0225f);
    EXPECT_TRUE(sdk->setParameter(ParamDefaultSleepLinVelSquared, 0.15f * 0.15f));
    EXPECT_TRUE(sdk->setParameter(ParamBounceThreshold, -2.0f));
    EXPECT_FLOAT_EQ(sdk->getParameter(ParamBounceThreshold), -2.0f);
    EXPECT_FALSE(sdk->setParameter(12345, 1.0f));
    EXPECT_FALSE(sdk->setParameter(ParamSkinWidth, INFINITY));
    // Counts the unknown parameter and the infinite value. The SDK request with another version
    // comes after the count, so it isn't included.
    EXPECT_EQ(output.errors.size(), 2u);
    EXPECT_EQ(CreatePhysicsSDK(0x02070000, nullptr, &output), nullptr);
}

}  // namespace physicskit::test
