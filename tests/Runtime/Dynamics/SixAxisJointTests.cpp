/*
 * Checks the character and configurable joints, which both end up as the kit's six-axis joint.
 * Tests set limits, drives, targets or anchors on the component, then read a copy of the kit's
 * settings through KitSettings and compare. Component angles are in degrees, the kit's in radians.
 * The stored fields may differ from what the kit received, so several tests check both sides, and
 * the last one runs the simulation against a limit.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "External/physicskit/Joint.h"
#include "Runtime/Dynamics/CharacterJoint.h"
#include "Runtime/Dynamics/ConfigurableJoint.h"
#include "Runtime/Dynamics/KitPose.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "tests/Runtime/Dynamics/JointTestSupport.h"

namespace {

constexpr float kQuarterTurn = 1.5707964f;

// A quaternion and its negative describe the same rotation, hence the absolute value. The default
// tolerance of 1e-4 on the dot product allows about 1.6 degrees of difference.
void ExpectSameRotation(const Quaternionf& actual, const Quaternionf& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(std::abs(Dot(actual, expected)), 1.0f, tolerance);
}

using Settings = ConfigurableJoint::Settings;

}  // namespace

using CharacterJointTest = JointTest;
using ConfigurableJointTest = JointTest;

TEST_F(CharacterJointTest, ANewJointLimitsTwistAndSwingAndDrivesNothing)
{
    auto& joint = MakeJoint<CharacterJoint>("CharacterJoint");
    EXPECT_EQ(joint.GetLowTwistLimit().limit, -20.0f);
    EXPECT_EQ(joint.GetHighTwistLimit().limit, 70.0f);
    EXPECT_EQ(joint.GetSwing1Limit().limit, 40.0f);
    EXPECT_EQ(joint.GetSwing2Limit().limit, 0.0f);
    ASSERT_NE(joint.GetKitJoint(), nullptr);
    const auto kit = KitSettings<physicskit::D6JointDesc>(joint);
    EXPECT_EQ(kit.xMotion, physicskit::D6MotionLocked);
    EXPECT_EQ(kit.twistMotion, physicskit::D6MotionLimited);
    EXPECT_EQ(kit.swing2Motion, physicskit::D6MotionLimited);
    // The stored -20 and 70 degrees in radians; 40 degrees becomes 0.698 for the first swing.
    EXPECT_NEAR(kit.twistLimit.low.value, -0.34906587f, 1e-6f);
    EXPECT_NEAR(kit.twistLimit.high.value, 1.2217305f, 1e-6f);
    EXPECT_NEAR(kit.swing1Limit.value, 0.6981317f, 1e-6f);
    EXPECT_EQ(kit.flags, physicskit::D6JointSlerpDrive);
    // A drive type of 0 drives nothing, even though the spring of 50 and the force limit of 20 are
    // already filled in.
    EXPECT_EQ(kit.slerpDrive.driveType, 0u);
    EXPECT_EQ(kit.slerpDrive.spring, 50.0f);
    EXPECT_EQ(kit.twistDrive.forceLimit, 20.0f);

    // Mode 3, spring 10 and maximum force 5. One rotation drive feeds both the swing and the slerp
    // drive in the kit.
    JointDrive drive{3, 10, 1, 5};
    joint.SetRotationDrive(drive);
    EXPECT_EQ(KitSettings<physicskit::D6JointDesc>(joint).swingDrive.driveType, 3u);
    EXPECT_EQ(KitSettings<physicskit::D6JointDesc>(joint).slerpDrive.forceLimit, 5.0f);
}

TEST_F(CharacterJointTest, TwistLimitsAreAppliedInOrderAndClampedOnCheck)
{
    auto& joint = MakeJoint<CharacterJoint>("CharacterJoint");
    // The low limit is now above the high one of 70. The component keeps 90 as given, but the kit
    // gets the pair in order: 70 degrees (1.2217) as low and 90 (1.5708) as high. The restitution
    // of 0.5 moves along with its limit.
    joint.SetLowTwistLimit(SoftJointLimit{90, 0.5f, 0, 0});
    EXPECT_EQ(joint.GetLowTwistLimit().limit, 90.0f);
    const auto kit = KitSettings<physicskit::D6JointDesc>(joint);
    EXPECT_NEAR(kit.twistLimit.low.value, 1.2217305f, 1e-6f);
    EXPECT_NEAR(kit.twistLimit.high.value, 1.5707964f, 1e-6f);
    EXPECT_EQ(kit.twistLimit.high.restitution, 0.5f);

    joint.SetLowTwistLimit(SoftJointLimit{-200, 0, 0, 0});
    joint.SetSwing1Limit(SoftJointLimit{200, 0, 0, 0});
    joint.SetSwing2Limit(SoftJointLimit{-10, 0, 0, 0});
    // Setters accept out-of-range values; this call clamps them: -200 to -180, 200 to 180, and a
    // negative swing to 0.
    joint.CheckConsistency();
    EXPECT_EQ(joint.GetLowTwistLimit().limit, -180.0f);
    EXPECT_EQ(joint.GetSwing1Limit().limit, 180.0f);
    EXPECT_EQ(joint.GetSwing2Limit().limit, 0.0f);
}

TEST_F(CharacterJointTest, AJointMadeOnATurnedBodyTargetsThatRotation)
{
    GameObject& object = MakeObject({"Transform", "BoxCollider", "Rigidbody"});
    const Quaternionf turn = AxisAngleToQuaternion(Vector3f(0, 1, 0), kQuarterTurn);
    // Must come before the joint is added, because the joint takes its target rotation from the
    // body's pose when it is created.
    object.QueryComponent<Transform>()->SetRotation(turn);
    auto* joint = static_cast<CharacterJoint*>(AddComponentByName(object, "CharacterJoint", nullptr));
    ASSERT_NE(joint, nullptr);
    ASSERT_NE(joint->GetKitJoint(), nullptr);
    ExpectSameRotation(joint->GetTargetRotation(), turn);
    // With the axis along x and the swing axis along y the frame matrix is the
    // turn's transpose, so F = R^-1 R^-1: half a turn back about y.
    const Quaternionf frame = joint->GetFrameRotation();
    ExpectSameRotation(frame, AxisAngleToQuaternion(Vector3f(0, 1, 0), -2 * kQuarterTurn));
    const Quaternionf drive = FromKitQuaternion(KitSettings<physicskit::D6JointDesc>(*joint).driveOrientation);
    // The kit gets the inverse of the target, expressed in the joint's frame. Here all the turns
    // are about y and commute, so the result is a quarter turn back about y.
    ExpectSameRotation(drive, frame * Conjugate(turn) * Conjugate(frame));

    // A zero quaternion has no direction to normalise, so identity is stored in its place.
    joint->SetTargetRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(joint->GetTargetRotation(), Quaternionf::identity);
    joint->GetGameObject()->Deactivate(GameObject::kNormalDeactivate);
    // While the object is inactive, the setter has no effect and the identity from before remains.
    joint->SetTargetRotation(turn);
    EXPECT_EQ(joint->GetTargetRotation(), Quaternionf::identity);
}

TEST_F(ConfigurableJointTest, ANewJointIsFreeAndTheMappingReachesTheKit)
{
    auto& joint = MakeJoint<ConfigurableJoint>("ConfigurableJoint");
    ASSERT_NE(joint.GetKitJoint(), nullptr);
    EXPECT_EQ(KitSettings<physicskit::D6JointDesc>(joint).twistMotion, physicskit::D6MotionFree);
    // The largest finite float, so the force is practically unlimited by default.
    EXPECT_EQ(joint.GetSettings().xDrive.maximumForce, 3.40282347e38f);
    EXPECT_EQ(joint.GetSettings().projectionAngle, 5.0f);

    Settings settings = joint.GetSettings();
    settings.angularXMotion = 1;
    settings.angularYMotion = 0;
    // Low and high are crossed on purpose. The kit must get -30 and 30 degrees in order, and the
    // low side must carry the restitution of 0.2 that came with the -30.
    settings.lowAngularXLimit = SoftJointLimit{30, 0.1f, 0, 0};
    settings.highAngularXLimit = SoftJointLimit{-30, 0.2f, 0, 0};
    settings.angularYZDrive = JointDrive{1, 4, 2, 9};
    settings.projectionAngle = 90;
    joint.SetSettings(settings);
    auto kit = KitSettings<physicskit::D6JointDesc>(joint);
    EXPECT_EQ(kit.twistMotion, physicskit::D6MotionLimited);
    EXPECT_EQ(kit.swing1Motion, physicskit::D6MotionLocked);
    EXPECT_NEAR(kit.twistLimit.low.value, -0.5235988f, 1e-6f);
    EXPECT_NEAR(kit.twistLimit.high.value, 0.5235988f, 1e-6f);
    EXPECT_EQ(kit.twistLimit.low.restitution, 0.2f);
    EXPECT_EQ(kit.swingDrive.spring, 4.0f);
    EXPECT_NEAR(kit.projectionAngle, kQuarterTurn, 1e-6f);
    EXPECT_EQ(kit.flags, 0u);

    // Both nonzero modes select the slerp drive; the mode left unchanged above gave no flags.
    for (int mode : {1, 2})
    {
        joint.SetSetting(&Settings::rotationDriveMode, mode);
        EXPECT_EQ(KitSettings<physicskit::D6JointDesc>(joint).flags, physicskit::D6JointSlerpDrive);
    }

    joint.SetTargetRotation(Quaternionf(0, 0, 1, 0));
    joint.SetTargetPosition(Vector3f(1, 2, 3));
    // The settings are a copy, so they have to be read again after a change. The target keeps its
    // sign on the way: z stays 1.
    kit = KitSettings<physicskit::D6JointDesc>(joint);
    EXPECT_EQ(kit.driveOrientation.z, 1.0f);
    EXPECT_EQ(kit.drivePosition.y, 2.0f);
}

TEST_F(ConfigurableJointTest, ARefusedDriveKeepsTheFieldAndTheKitsSettings)
{
    auto& joint = MakeJoint<ConfigurableJoint>("ConfigurableJoint");
    joint.SetSetting(&Settings::xDrive, JointDrive{1, NAN, 0, 1});
    // NaN never compares equal, not even to itself, so it needs isnan. The field keeps the refused
    // value while the kit's drive stays at type 0.
    EXPECT_TRUE(std::isnan(joint.GetSettings().xDrive.positionSpring));
    ASSERT_NE(joint.GetKitJoint(), nullptr);
    EXPECT_EQ(KitSettings<physicskit::D6JointDesc>(joint).xDrive.driveType, 0u);
}

TEST_F(ConfigurableJointTest, SwappedBodiesExchangeTheActorsAndTheirFrames)
{
    auto& joint = MakeJoint<ConfigurableJoint>("ConfigurableJoint");
    auto& other = *MakeObject({"Transform", "BoxCollider", "Rigidbody"}).QueryComponent<Rigidbody>();
    TransformOf(other).SetPosition(Vector3f(0, 3, 0));
    joint.SetAnchor(Vector3f(0, 1, 0));
    joint.SetConnectedBody(&other);
    // Copied before the swap, so that the slots can be compared crosswise afterwards.
    const auto before = KitSettings<physicskit::D6JointDesc>(joint);
    Rigidbody& own = *joint.GetGameObject()->QueryComponent<Rigidbody>();

    joint.SetSwapBodies(true);
    const auto after = KitSettings<physicskit::D6JointDesc>(joint);
    EXPECT_EQ(after.actor[1], own.GetActor());
    EXPECT_EQ(after.actor[0], other.GetActor());
    ExpectNear(FromKitVector(after.localAnchor[1]), FromKitVector(before.localAnchor[0]));
    ExpectNear(FromKitVector(after.localAnchor[0]), FromKitVector(before.localAnchor[1]));
    // The anchor is at world height 1 and the other body at 3, so in that body's space it lies at
    // 1 - 3 = -2.
    ExpectNear(FromKitVector(after.localAnchor[0]), Vector3f(0, -2, 0));

    // Changing the anchor later keeps the own body's frame in its own slot.
    joint.SetAnchor(Vector3f(0, 0.5f, 0));
    ExpectNear(FromKitVector(KitSettings<physicskit::D6JointDesc>(joint).localAnchor[1]), Vector3f(0, 0.5f, 0));
}

TEST_F(ConfigurableJointTest, WorldSpaceAxesIgnoreTheObjectsRotation)
{
    auto& joint = MakeJoint<ConfigurableJoint>("ConfigurableJoint");
    TransformOf(joint).SetRotation(AxisAngleToQuaternion(Vector3f(0, 0, 1), kQuarterTurn));
    Vector3f anchor, axis, normal;
    joint.CalculateWorldFrame(anchor, axis, normal);
    // The quarter turn about z takes the x axis to y and the y axis to -x. Configured in world
    // space, the two stay x and y whatever the object's rotation.
    ExpectNear(axis, Vector3f(0, 1, 0));
    ExpectNear(normal, Vector3f(-1, 0, 0));

    joint.SetConfiguredInWorldSpace(true);
    joint.CalculateWorldFrame(anchor, axis, normal);
    ExpectNear(axis, Vector3f(1, 0, 0));
    ExpectNear(normal, Vector3f(0, 1, 0));
    // The kit joint is made anew with the world axis on the world's side.
    ASSERT_NE(joint.GetKitJoint(), nullptr);
    ExpectNear(FromKitVector(KitSettings<physicskit::D6JointDesc>(joint).localAxis[1]), Vector3f(1, 0, 0));
}

TEST_F(ConfigurableJointTest, ALimitedTwistHoldsAPendulumPushedHard)
{
    auto& joint = MakeJoint<ConfigurableJoint>("ConfigurableJoint");
    Rigidbody& body = *joint.GetGameObject()->QueryComponent<Rigidbody>();
    joint.SetAnchor(Vector3f(0, 1, 0));
    Settings settings = joint.GetSettings();
    // Locking all three linear motions pins the anchor at (0, 1, 0), so the body can swing about
    // it but not drift away.
    settings.xMotion = settings.yMotion = settings.zMotion = 0;
    settings.angularXMotion = 1;
    settings.lowAngularXLimit.limit = -30;
    settings.highAngularXLimit.limit = 30;
    joint.SetSettings(settings);
    float largest = 0;
    for (int step = 0; step < 150; ++step)
    {
        // Pushes one way for 75 steps and then the other way for 75, so both ends of the limit are
        // loaded.
        body.AddTorque(Vector3f(step < 75 ? 50.0f : -50.0f, 0, 0), 0);
        manager->FixedUpdate();
        const Quaternionf rotation = TransformOf(joint).GetRotation();
        // Recovers the angle from the quaternion, which holds for a turn purely about x. For 30
        // degrees, x is sin 15 and w is cos 15, and twice the arc tangent gives 30 again.
        largest = std::max(largest, std::abs(2 * std::atan2(rotation.x, rotation.w)));
    }
    // Within one degree of 30 on either side: the push must actually reach the limit as well as
    // not break through it.
    EXPECT_NEAR(largest, 0.5235988f, 0.0175f);
    ExpectNear(TransformOf(joint).TransformPoint(Vector3f(0, 1, 0)), Vector3f(0, 1, 0), 0.02f);
}
