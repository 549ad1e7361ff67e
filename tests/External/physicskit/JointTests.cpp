/*
 * Ties a box to the world with different kinds of joint, steps the scene and compares the body's
 * pose with what the joint should permit. The base fixture creates the box at y = 5 and registers
 * RecordingNotify, which collects break reports during the steps. The six-axis tests build on a
 * descriptor from pinned() and read the rotation through twistAngle(). Further tests check that
 * bad descriptors are refused and that a joint outlives the actor it was bound to.
 */
#include <cmath>
#include <numbers>
#include <vector>

#include "External/physicskit/Joint.h"
#include "KitFixture.h"

namespace physicskit::test {

// Logs broken joints and lets the scene release them by returning true. After that the stored
// pointer may only be compared, not followed.
class RecordingNotify : public UserNotify {
public:
    bool onJointBreak(float breakingImpulse, Joint& joint) override
    {
        breaks.push_back({breakingImpulse, &joint});
        return true;
    }
    void onWake(Actor**, std::uint32_t) override {}
    void onSleep(Actor**, std::uint32_t) override {}

    struct Break {
        float impulse;
        Joint* joint;
    };
    std::vector<Break> breaks;
};

class JointTest : public KitTest {
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        scene->setUserNotify(&notify);
        body = dynamicBox(Vec3{0.5f, 0.5f, 0.5f}, at(0, 5, 0));
    }

    // Holds the body where it is, to the world.
    Joint* fix(float maxForce)
    {
        D6JointDesc desc;
        desc.xMotion = desc.yMotion = desc.zMotion = D6MotionLocked;
        desc.twistMotion = desc.swing1Motion = desc.swing2Motion = D6MotionLocked;
        desc.actor[0] = body;
        // Only actor[0] is set, so the second anchor is a point in world space. It matches the
        // body's starting position, and the joint begins without an error to correct.
        desc.localAnchor[1] = Vec3{0, 5, 0};
        desc.maxForce = maxForce;
        return scene->createJoint(desc);
    }

    RecordingNotify notify;
    Actor* body = nullptr;
};

TEST_F(JointTest, ALockedJointHoldsABodyAgainstGravityUntilItsBreakForce)
{
    // This limit and the 5 of the next test bracket the force needed to carry the body: 20 holds
    // for a full second, 5 gives way in the first step.
    Joint* joint = fix(20);
    ASSERT_NE(joint, nullptr);
    step(0.02f, 50);
    EXPECT_NEAR(body->getGlobalPosition().y, 5.0f, 1e-2f);
    EXPECT_EQ(joint->getState(), JointStateSimulating);
    EXPECT_TRUE(notify.breaks.empty());
    EXPECT_EQ(scene->getNbJoints(), 1u);
}

TEST_F(JointTest, AJointBreaksOnceAboveItsBreakForceAndIsReleasedWhenTheReportSaysSo)
{
    Joint* joint = fix(5);
    step(0.02f, 1);
    ASSERT_EQ(notify.breaks.size(), 1u);
    EXPECT_EQ(notify.breaks[0].joint, joint);
    EXPECT_GE(notify.breaks[0].impulse, 4.99f);
    EXPECT_EQ(scene->getNbJoints(), 0u);
    // More steps show that a broken joint is not reported again and that the body now falls.
    step(0.02f, 5);
    EXPECT_EQ(notify.breaks.size(), 1u);
    EXPECT_LT(body->getGlobalPosition().y, 5.0f);
}

TEST_F(JointTest, AHingeStopsAtItsLimit)
{
    scene->setGravity(Vec3{});
    RevoluteJointDesc desc;
    desc.actor[0] = body;
    desc.localAxis[0] = desc.localAxis[1] = Vec3{0, 1, 0};
    desc.localAnchor[1] = Vec3{0, 5, 0};
    // The limits are -30 and 60 degrees. Being unequal, they reveal which one stopped the hinge.
    desc.limit.low.value = -0.5235988f;
    desc.limit.high.value = 1.0471976f;
    desc.flags = RevoluteJointLimitEnabled;
    Joint* hinge = scene->createJoint(desc);
    ASSERT_NE(hinge, nullptr);
    body->setAngularVelocity(Vec3{0, 3, 0});
    for (int i = 0; i < 100; ++i) {
        // The torque is added again before each step, so the body is still pushed against the
        // limit at the end and doesn't drift back from it.
        body->addTorque(Vec3{0, 2, 0});
        step();
    }
    // The absolute value leaves the sign convention of getAngle() open; stopping at the wrong
    // limit would read 0.52, not 1.05.
    EXPECT_NEAR(std::abs(hinge->getAngle()), 1.0471976f, 0.03f);
}

TEST_F(JointTest, ADistanceJointKeepsTheAnchorsWithinItsRange)
{
    DistanceJointDesc desc;
    desc.actor[0] = body;
    desc.localAnchor[1] = Vec3{0, 8, 0};
    desc.minDistance = 1;
    desc.maxDistance = 2;
    desc.flags = DistanceJointMinDistanceEnabled | DistanceJointMaxDistanceEnabled;
    ASSERT_NE(scene->createJoint(desc), nullptr);
    // The body starts 3 below the anchor, outside the permitted 1 to 2, so the joint first has to
    // draw it up and then hold it at 2 against gravity.
    step(0.02f, 100);
    const float distance = 8.0f - body->getGlobalPosition().y;
    EXPECT_GT(distance, 1.9f);
    EXPECT_LT(distance, 2.1f);
}

TEST_F(JointTest, RefusedDescriptorsMakeNoJointAndReleasedActorsUnbindThem)
{
    D6JointDesc bad;
    bad.actor[0] = body;
    bad.localAnchor[0] = Vec3{NAN, 0, 0};
    EXPECT_EQ(scene->createJoint(bad), nullptr);

    Joint* joint = fix(kUnlimited);
    RevoluteJointDesc other;
    // The joint was made from a D6JointDesc, so a descriptor of another joint type is refused.
    EXPECT_FALSE(joint->loadFromDesc(other));
    // The joint stays in the scene without its body: it must survive a step and still needs its
    // own release.
    scene->releaseActor(*body);
    EXPECT_EQ(joint->getState(), JointStateUnbound);
    step();
    scene->releaseJoint(*joint);
    EXPECT_EQ(scene->getNbJoints(), 0u);
}

class SixAxisJointTest : public JointTest {
protected:
    // Ties the body's centre to the world where it is: linear motions locked,
    // angular ones as given.
    D6JointDesc pinned(std::uint32_t angularMotion)
    {
        D6JointDesc desc;
        desc.xMotion = desc.yMotion = desc.zMotion = D6MotionLocked;
        desc.twistMotion = desc.swing1Motion = desc.swing2Motion = angularMotion;
        desc.actor[0] = body;
        desc.localAnchor[1] = Vec3{0, 5, 0};
        // Twist is rotation about the axis, here x, which is what twistAngle() measures. The
        // normal must be perpendicular to it and completes the joint's frame.
        desc.localAxis[0] = desc.localAxis[1] = Vec3{1, 0, 0};
        desc.localNormal[0] = desc.localNormal[1] = Vec3{0, 1, 0};
        return desc;
    }

    float twistAngle() const
    {
        const Quat q = body->getGlobalOrientationQuat();
        // A turn by a about x has x = sin(a / 2) and w = cos(a / 2); 30 degrees gives 0.2588 and
        // 0.9659, hence 2 * 0.2618 = 0.5236. Other rotations would mix in, so this suits bodies
        // that turn about x alone.
        return 2.0f * std::atan2(q.x, q.w);
    }
};

TEST_F(SixAxisJointTest, ALimitedTwistHoldsAgainstATorque)
{
    scene->setGravity(Vec3{});
    D6JointDesc desc = pinned(D6MotionLocked);
    desc.twistMotion = D6MotionLimited;
    desc.twistLimit.low.value = -0.5235988f;
    desc.twistLimit.high.value = 0.5235988f;
    ASSERT_NE(scene->createJoint(desc), nullptr);
    float largest = 0;
    for (int i = 0; i < 100; ++i) {
        // One second of push each way, if steps are 0.02 long, is not assumed here: the sign flips
        // halfway through the 100 steps, so both ends of the range are tested.
        body->addTorque(Vec3{i < 50 ? 20.0f : -20.0f, 0, 0});
        step();
        largest = std::max(largest, std::abs(twistAngle()));
    }
    // Being near the limit proves two things: the body got there, and it never went far beyond.
    EXPECT_NEAR(largest, 0.5235988f, 0.03f);
    EXPECT_LT(twistAngle(), -0.45f);
    EXPECT_NEAR(body->getGlobalPosition().y, 5.0f, 1e-2f);
}

TEST_F(SixAxisJointTest, ASlerpDriveTurnsTheBodyToTheTargetAndALinearDrivePullsItToThePosition)
{
    scene->setGravity(Vec3{});
    D6JointDesc desc = pinned(D6MotionFree);
    desc.xMotion = D6MotionFree;
    desc.flags = D6JointSlerpDrive;
    desc.slerpDrive = D6DriveDesc{D6DrivePosition, 20, 4, kUnlimited};
    desc.xDrive = D6DriveDesc{D6DrivePosition | D6DriveVelocity, 20, 8, kUnlimited};
    // Half of the 90 degree target, as a quaternion is built from the half angle.
    const float half = 0.5f * std::numbers::pi_v<float> / 2;
    desc.driveOrientation = Quat{std::sin(half), 0, 0, std::cos(half)};
    body->setGlobalPosition(Vec3{1, 5, 0});
    // The world anchor moves along with the body, so the free x axis starts with no offset and the
    // drive has nothing to pull until its target changes.
    desc.localAnchor[1] = Vec3{1, 5, 0};
    Joint* joint = scene->createJoint(desc);
    ASSERT_NE(joint, nullptr);
    // The world's frame seen from the body's is the target, so the body turns the other way.
    step(0.02f, 300);
    EXPECT_NEAR(twistAngle(), -std::numbers::pi_v<float> / 2, 0.02f);
    EXPECT_NEAR(body->getGlobalPosition().x, 1.0f, 1e-3f);

    joint->setDrivePosition(Vec3{-0.5f, 0, 0});
    step(0.02f, 300);
    // The sign is reversed as for the rotation: a target of -0.5 puts the body at 1 + 0.5 = 1.5.
    EXPECT_NEAR(body->getGlobalPosition().x, 1.5f, 1e-2f);
}

TEST_F(SixAxisJointTest, ADriveWithoutATypeDoesNothing)
{
    scene->setGravity(Vec3{});
    D6JointDesc desc = pinned(D6MotionFree);
    desc.flags = D6JointSlerpDrive;
    // The type is 0 while the numbers and the 90 degree target would turn the body if the drive
    // were on.
    desc.slerpDrive = D6DriveDesc{0, 20, 4, kUnlimited};
    desc.driveOrientation = Quat{0.7071068f, 0, 0, 0.7071068f};
    ASSERT_NE(scene->createJoint(desc), nullptr);
    step(0.02f, 50);
    EXPECT_NEAR(twistAngle(), 0.0f, 1e-4f);
}

TEST_F(SixAxisJointTest, RefusesBrokenLimitsDrivesAndTargets)
{
    // Spoils a single value of an otherwise accepted descriptor, so a refusal can be put down to
    // that value. Both isValid() and createJoint() have to refuse it; the unchanged descriptor is
    // accepted further down.
    const auto refused = [&](auto change) {
        D6JointDesc desc = pinned(D6MotionLimited);
        change(desc);
        return !desc.isValid() && scene->createJoint(desc) == nullptr;
    };
    EXPECT_TRUE(refused([](D6JointDesc& d) { d.swing1Limit.value = NAN; }));
    EXPECT_TRUE(refused([](D6JointDesc& d) { d.linearLimit.spring = -1; }));
    EXPECT_TRUE(refused([](D6JointDesc& d) { d.twistDrive.spring = -1; }));
    EXPECT_TRUE(refused([](D6JointDesc& d) { d.slerpDrive.damping = NAN; }));
    EXPECT_TRUE(refused([](D6JointDesc& d) { d.twistLimit.low.value = 1; }));
    EXPECT_TRUE(refused([](D6JointDesc& d) { d.driveOrientation.w = INFINITY; }));
    EXPECT_TRUE(refused([](D6JointDesc& d) { d.projectionDistance = -1; }));

    Joint* joint = scene->createJoint(pinned(D6MotionLimited));
    ASSERT_NE(joint, nullptr);
    joint->setDriveAngularVelocity(Vec3{1, 2, 3});
    // One NaN rejects the whole vector. Had the call been taken in part, y would now be 0 instead
    // of 2.
    joint->setDriveAngularVelocity(Vec3{NAN, 0, 0});
    D6JointDesc saved;
    joint->saveToDesc(saved);
    EXPECT_EQ(saved.driveAngularVelocity.y, 2.0f);
}

}  // namespace physicskit::test
