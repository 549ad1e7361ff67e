/*
 * Turns twist and swing limits, a rotation drive and a target into a kit joint with locked
 * position and limited rotation. NewKitDescriptor supplies the descriptor that WriteSettings
 * fills, and the limit and drive setters store their value before applying it. CalculateWorldFrame
 * leaves the frame's rotation in m_FrameRotation, which SetTargetRotation reads, so the frame has
 * to be worked out before a target is set.
 */
#include "Runtime/Dynamics/CharacterJoint.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/KitPose.h"
#include "Runtime/Dynamics/KitVector.h"
#include "Runtime/Geometry/Matrix3x3.h"
#include "Runtime/Geometry/Rotation.h"
#include "Runtime/Geometry/VectorInterpolation.h"
#include "Runtime/Graphics/Transform/Transform.h"

namespace {

constexpr float kZeroRotation = 1e-5f;

void ClampLimit(SoftJointLimit& limit, float low, float high)
{
    // Only the angle is held in range; the limit's other fields stay as given.
    limit.limit = std::clamp(limit.limit, low, high);
}

}  // namespace

IMPLEMENT_OBJECT_SERIALIZE(CharacterJoint)

CharacterJoint::CharacterJoint(MemLabelId label, ObjectCreationMode mode) : Super(label, mode)
{
    SetDefaults();
}

// Shared by the constructor and Reset. Transfer does not name the drive or the targets, so they
// start from these values after loading too.
void CharacterJoint::SetDefaults()
{
    m_TargetRotation = Quaternionf::identity;
    m_TargetAngularVelocity = Vector3f(0, 0, 0);
    m_SwingAxis = Vector3f(0, 1, 0);
    m_RotationDrive = JointDrive{0, 50.0f, 5.0f, 20.0f};
    m_LowTwistLimit = SoftJointLimit{-20.0f, 0, 0, 0};
    m_HighTwistLimit = SoftJointLimit{70.0f, 0, 0, 0};
    m_Swing1Limit = SoftJointLimit{40.0f, 0, 0, 0};
    m_Swing2Limit = SoftJointLimit{};
}

void CharacterJoint::Reset()
{
    Super::Reset();
    SetDefaults();
}

void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    // A twist of 200 becomes 180, and a swing of -10 becomes 0.
    ClampLimit(m_LowTwistLimit, -180.0f, 180.0f);
    ClampLimit(m_HighTwistLimit, -180.0f, 180.0f);
    ClampLimit(m_Swing1Limit, 0.0f, 180.0f);
    ClampLimit(m_Swing2Limit, 0.0f, 180.0f);
}

std::unique_ptr<physicskit::JointDesc> CharacterJoint::NewKitDescriptor() const
{
    return std::make_unique<physicskit::D6JointDesc>();
}

void CharacterJoint::WriteSettings(physicskit::JointDesc& desc) const
{
    // The cast holds because NewKitDescriptor makes exactly this type; change the two together.
    auto& d6 = static_cast<physicskit::D6JointDesc&>(desc);
    d6.xMotion = d6.yMotion = d6.zMotion = physicskit::D6MotionLocked;
    d6.swing1Motion = d6.swing2Motion = d6.twistMotion = physicskit::D6MotionLimited;
    d6.twistLimit = KitTwistLimits(m_LowTwistLimit, m_HighTwistLimit);
    d6.swing1Limit = KitAngularLimit(m_Swing1Limit);
    d6.swing2Limit = KitAngularLimit(m_Swing2Limit);
    d6.swingDrive = d6.twistDrive = d6.slerpDrive = KitDrive(m_RotationDrive);
    d6.flags = physicskit::D6JointSlerpDrive;
    d6.driveAngularVelocity = ToKitVector(m_TargetAngularVelocity);
}

void CharacterJoint::CreateKitJoint()
{
    // The base class goes first because SetTargetRotation does nothing without a kit joint. Aiming
    // at the present rotation keeps the drive from pulling the body away as soon as the joint
    // exists.
    Super::CreateKitJoint();
    if (GetKitJoint() != nullptr)
        SetTargetRotation(GetGameObject()->QueryComponent<Transform>()->GetRotation());
}

void CharacterJoint::CalculateWorldFrame(Vector3f& outAnchor, Vector3f& outAxis, Vector3f& outNormal) const
{
    Vector3f axis = GetAxisOrX();
    Vector3f swing = m_SwingAxis;
    // The stored axes may meet at any angle; the cross product below gives a unit third axis only
    // once they are perpendicular and of length one.
    OrthoNormalize(axis, swing);
    const Transform& transform = *GetGameObject()->QueryComponent<Transform>();
    const Quaternionf rotation = transform.GetRotation();
    outAnchor = transform.TransformPoint(GetAnchor());
    outAxis = RotateVector(rotation, axis);
    outNormal = RotateVector(rotation, swing);
    Matrix3x3f frame;
    SetBasisTransposedMatrix3x3(frame, outAxis, outNormal, Cross(outAxis, outNormal));
    Quaternionf frameInWorld;
    MatrixToQuaternion(frame, frameInWorld);
    m_FrameRotation = frameInWorld * Conjugate(rotation);
}

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    ApplyFrame(kAxisFrames);
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    m_LowTwistLimit = limit;
    ApplySettings();
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    m_HighTwistLimit = limit;
    ApplySettings();
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    m_Swing1Limit = limit;
    ApplySettings();
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    m_Swing2Limit = limit;
    ApplySettings();
}

void CharacterJoint::SetRotationDrive(const JointDrive& drive)
{
    m_RotationDrive = drive;
    ApplySettings();
}

void CharacterJoint::SetTargetRotation(const Quaternionf& rotation)
{
    physicskit::Joint* joint = GetKitJoint();
    if (joint == nullptr)
        return;
    const float length = Magnitude(rotation);
    // A quaternion of length 2 is halved; one near zero has no direction to keep and could not be
    // divided by its length.
    m_TargetRotation = length < kZeroRotation ? Quaternionf::identity : rotation * (1.0f / length);
    // Multiplying by the frame rotation on the left and its conjugate on the right changes the
    // axes but keeps the angle. An identity target therefore stays the identity in any frame.
    joint->setDriveOrientation(ToKitQuaternion(m_FrameRotation * Conjugate(m_TargetRotation) * Conjugate(m_FrameRotation)));
}

void CharacterJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    // Kept even without a kit joint, since WriteSettings puts it into the descriptor of the next
    // one.
    m_TargetAngularVelocity = velocity;
    if (physicskit::Joint* joint = GetKitJoint())
        joint->setDriveAngularVelocity(ToKitVector(velocity));
}
