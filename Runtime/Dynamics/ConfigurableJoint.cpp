/*
 * Translates the component's stored joint settings into the kit's six-axis joint. The fields here
 * are the lasting copy: setters store first, then reach the kit by one of three routes. Motions,
 * limits and drives go through the shared settings path, a drive target goes straight to the live
 * joint, and a change of body order or of axis space rebuilds the joint. WriteSettings also
 * includes the targets, so those set while no kit joint exists are not lost.
 */
#include "Runtime/Dynamics/ConfigurableJoint.h"

#include "External/physicskit/Scene.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/KitPose.h"
#include "Runtime/Dynamics/KitVector.h"
#include "Runtime/Geometry/VectorInterpolation.h"
#include "Runtime/Graphics/Transform/Transform.h"

IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint)

void ConfigurableJoint::Reset()
{
    Super::Reset();
    // Default settings leave the six motions at 2, so a reset joint is free on each axis until one
    // is restricted.
    m_Settings = Settings{};
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
    m_TargetPosition = m_TargetVelocity = m_TargetAngularVelocity = Vector3f(0, 0, 0);
    // Identity means no rotation; a zero quaternion would not be a valid orientation.
    m_TargetRotation = Quaternionf::identity;
    m_SecondaryAxis = Vector3f(0, 1, 0);
}

std::unique_ptr<physicskit::JointDesc> ConfigurableJoint::NewKitDescriptor() const
{
    return std::make_unique<physicskit::D6JointDesc>();
}

void ConfigurableJoint::WriteSettings(physicskit::JointDesc& desc) const
{
    // The unchecked cast relies on the descriptor being the D6 type that NewKitDescriptor makes.
    auto& d6 = static_cast<physicskit::D6JointDesc&>(desc);
    const Settings& s = m_Settings;
    // The motion numbers pass through unconverted and unchecked, so the stored values must match
    // the kit's own numbering.
    d6.xMotion = static_cast<std::uint32_t>(s.xMotion);
    d6.yMotion = static_cast<std::uint32_t>(s.yMotion);
    d6.zMotion = static_cast<std::uint32_t>(s.zMotion);
    // The joint's X axis is the kit's twist axis, with Y as swing1 and Z as swing2; the limits and
    // drives below follow the same mapping.
    d6.swing1Motion = static_cast<std::uint32_t>(s.angularYMotion);
    d6.swing2Motion = static_cast<std::uint32_t>(s.angularZMotion);
    d6.twistMotion = static_cast<std::uint32_t>(s.angularXMotion);
    d6.linearLimit = KitLinearLimit(s.linearLimit);
    d6.swing1Limit = KitAngularLimit(s.angularYLimit);
    d6.swing2Limit = KitAngularLimit(s.angularZLimit);
    d6.twistLimit = KitTwistLimits(s.lowAngularXLimit, s.highAngularXLimit);
    d6.xDrive = KitDrive(s.xDrive);
    d6.yDrive = KitDrive(s.yDrive);
    d6.zDrive = KitDrive(s.zDrive);
    d6.swingDrive = KitDrive(s.angularYZDrive);
    d6.twistDrive = KitDrive(s.angularXDrive);
    d6.slerpDrive = KitDrive(s.slerpDrive);
    d6.projectionMode = static_cast<std::uint32_t>(s.projectionMode);
    d6.projectionDistance = s.projectionDistance;
    // Stored in degrees, handed over in radians: the default 5 becomes about 0.087.
    d6.projectionAngle = JointRadians(s.projectionAngle);
    d6.flags = s.rotationDriveMode != 0 ? physicskit::D6JointSlerpDrive : 0u;
    d6.driveAngularVelocity = ToKitVector(m_TargetAngularVelocity);
    d6.driveOrientation = ToKitQuaternion(m_TargetRotation);
    d6.driveLinearVelocity = ToKitVector(m_TargetVelocity);
    d6.drivePosition = ToKitVector(m_TargetPosition);
}

void ConfigurableJoint::CalculateWorldFrame(Vector3f& outAnchor, Vector3f& outAxis, Vector3f& outNormal) const
{
    Vector3f axis = GetAxisOrX();
    Vector3f secondary = m_SecondaryAxis;
    // Makes both axes unit length and perpendicular while keeping the direction of the first:
    // (1,0,0) with (1,1,0) gives (0,1,0) as the second.
    OrthoNormalize(axis, secondary);
    const Transform& transform = *GetGameObject()->QueryComponent<Transform>();
    // The anchor is local to the object in both modes; only the axes can be given in world space.
    outAnchor = transform.TransformPoint(GetAnchor());
    if (m_ConfiguredInWorldSpace)
    {
        outAxis = axis;
        outNormal = secondary;
        return;
    }
    // Only the rotation is applied, since a non-uniform scale could spoil the right angle between
    // the axes.
    const Quaternionf rotation = transform.GetRotation();
    outAxis = RotateVector(rotation, axis);
    outNormal = RotateVector(rotation, secondary);
}

void ConfigurableJoint::SetSettings(const Settings& settings)
{
    m_Settings = settings;
    ApplySettings();
}

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    ApplyFrame(kAxisFrames);
}

void ConfigurableJoint::Recreate()
{
    // The old joint goes first, so the bodies are not held by two at once.
    ReleaseKitJoint();
    CreateKitJoint();
}

void ConfigurableJoint::SetSwapBodies(bool swap)
{
    // WriteSettings does not carry the body order, so applying the settings alone would not change
    // it.
    m_SwapBodies = swap;
    Recreate();
}

void ConfigurableJoint::SetConfiguredInWorldSpace(bool worldSpace)
{
    m_ConfiguredInWorldSpace = worldSpace;
    Recreate();
}

void ConfigurableJoint::SetTargetPosition(const Vector3f& position)
{
    m_TargetPosition = position;
    // Without a kit joint the value is only stored, and WriteSettings supplies it later.
    if (physicskit::Joint* joint = GetKitJoint())
        joint->setDrivePosition(ToKitVector(position));
}

void ConfigurableJoint::SetTargetVelocity(const Vector3f& velocity)
{
    m_TargetVelocity = velocity;
    if (physicskit::Joint* joint = GetKitJoint())
        joint->setDriveLinearVelocity(ToKitVector(velocity));
}

void ConfigurableJoint::SetTargetRotation(const Quaternionf& rotation)
{
    m_TargetRotation = rotation;
    if (physicskit::Joint* joint = GetKitJoint())
        joint->setDriveOrientation(ToKitQuaternion(rotation));
}

void ConfigurableJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    m_TargetAngularVelocity = velocity;
    if (physicskit::Joint* joint = GetKitJoint())
        joint->setDriveAngularVelocity(ToKitVector(velocity));
}
