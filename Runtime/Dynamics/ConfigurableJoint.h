/*
 * Declares the six-axis joint component, which keeps its whole configuration itself and hands it
 * to the kit through hooks that override the base joint's. Values that are applied together sit in
 * one Settings struct, so that changing one field and replacing them all take the same path. The
 * drive targets stay outside it because they can be changed on the live joint without applying the
 * rest again. Transfer reads and writes both groups, together with the frame and body-order
 * options, as one flat list of named fields.
 */
#pragma once

#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/SixAxisJointSettings.h"
#include "Runtime/Geometry/Quaternion.h"

// The whole six-axis joint: a motion per axis (0 locked, 1 limited, 2 free),
// soft limits, drives, their targets and projection; angles in degrees.
class ConfigurableJoint final : public Joint
{
public:
    using Super = Joint;
    static constexpr int kClassID = 153;
    static constexpr const char* kClassName = "ConfigurableJoint";
    static constexpr bool kIsAbstract = false;

    // The motions, limits, drives and projection settings, all applied alike.
    struct Settings
    {
        // These numbers go to the kit as they are, so a new value needs a matching one there.
        int xMotion = 2, yMotion = 2, zMotion = 2;
        int angularXMotion = 2, angularYMotion = 2, angularZMotion = 2;
        // One limit serves the three linear axes; an axis has no linear limit of its own.
        SoftJointLimit linearLimit;
        // Twist about X takes separate low and high ends, so its range can be lopsided, while Y
        // and Z have a single limit each.
        SoftJointLimit lowAngularXLimit, highAngularXLimit, angularYLimit, angularZLimit;
        JointDrive xDrive, yDrive, zDrive;
        // The first drive covers both swing axes and the second the twist; slerpDrive is a single
        // drive for the whole rotation. The three are passed to the kit whichever mode is chosen.
        JointDrive angularYZDrive, angularXDrive, slerpDrive;
        int projectionMode = 0;
        float projectionDistance = 0.1f;
        float projectionAngle = 5.0f;  // degrees
        // 0 leaves the kit's slerp flag clear; any other value sets it.
        int rotationDriveMode = 0;
    };

    ConfigurableJoint(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    // World-space configuration takes the axes as world directions.
    void CalculateWorldFrame(Vector3f& outAnchor, Vector3f& outAxis, Vector3f& outNormal) const override;

    // Read-only on purpose: a change has to go through a setter to reach the kit joint.
    const Settings& GetSettings() const { return m_Settings; }
    // Stores the settings and hands them to a kit joint that is not broken.
    void SetSettings(const Settings& settings);
    // Changes one field on a copy and applies the whole set, so several changes are cheaper
    // through a single SetSettings call. Field is deduced from both arguments, which must
    // therefore agree: SetSetting(&Settings::projectionAngle, 10.0f) compiles, but passing the
    // integer 10 does not.
    template <class Field> void SetSetting(Field Settings::*field, const Field& value)
    {
        Settings settings = m_Settings;
        settings.*field = value;
        SetSettings(settings);
    }

    void SetSecondaryAxis(const Vector3f& axis);
    const Vector3f& GetSecondaryAxis() const { return m_SecondaryAxis; }
    // Both re-create the kit joint at once, whether the component is active or not.
    void SetSwapBodies(bool swap);
    void SetConfiguredInWorldSpace(bool worldSpace);
    bool GetSwapBodies() const { return m_SwapBodies; }
    bool GetConfiguredInWorldSpace() const { return m_ConfiguredInWorldSpace; }

    // The drive targets reach the kit as given.
    void SetTargetPosition(const Vector3f& position);
    void SetTargetVelocity(const Vector3f& velocity);
    void SetTargetRotation(const Quaternionf& rotation);
    void SetTargetAngularVelocity(const Vector3f& velocity);
    const Vector3f& GetTargetPosition() const { return m_TargetPosition; }
    const Vector3f& GetTargetVelocity() const { return m_TargetVelocity; }
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    const Vector3f& GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }

protected:
    // This and WriteSettings belong together: the type created here is the one WriteSettings casts
    // to.
    std::unique_ptr<physicskit::JointDesc> NewKitDescriptor() const override;
    void WriteSettings(physicskit::JointDesc& desc) const override;
    bool SwapsBodies() const override { return m_SwapBodies; }

private:
    // For options that a settings update cannot carry; the stored fields must be set before the
    // call, because the new joint is built from them.
    void Recreate();

    Settings m_Settings;
    bool m_ConfiguredInWorldSpace = false;
    bool m_SwapBodies = false;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation;
    Vector3f m_TargetVelocity;
    Vector3f m_TargetAngularVelocity;
    // Need not be perpendicular to the main axis or of unit length, since CalculateWorldFrame
    // corrects a working copy and leaves this value as the user gave it.
    Vector3f m_SecondaryAxis{0, 1, 0};
};

// One function serves loading and saving, so a field added to the class is kept only if it is also
// listed here.
template <class TransferFunction> void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    // The inherited fields come in two parts, with this class's own between them. Keep the order,
    // because data stored without names is matched by position.
    TransferHead(transfer, true, true);
    Settings& s = m_Settings;
    transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis");
    // The strings are the stored names, independent of the C++ members: renaming a member is
    // harmless, but changing its string cuts it off from data saved by name.
    transfer.Transfer(s.xMotion, "m_XMotion");
    transfer.Transfer(s.yMotion, "m_YMotion");
    transfer.Transfer(s.zMotion, "m_ZMotion");
    transfer.Transfer(s.angularXMotion, "m_AngularXMotion");
    transfer.Transfer(s.angularYMotion, "m_AngularYMotion");
    transfer.Transfer(s.angularZMotion, "m_AngularZMotion");
    transfer.Transfer(s.linearLimit, "m_LinearLimit");
    transfer.Transfer(s.lowAngularXLimit, "m_LowAngularXLimit");
    transfer.Transfer(s.highAngularXLimit, "m_HighAngularXLimit");
    transfer.Transfer(s.angularYLimit, "m_AngularYLimit");
    transfer.Transfer(s.angularZLimit, "m_AngularZLimit");
    transfer.Transfer(m_TargetPosition, "m_TargetPosition");
    transfer.Transfer(m_TargetVelocity, "m_TargetVelocity");
    transfer.Transfer(s.xDrive, "m_XDrive");
    transfer.Transfer(s.yDrive, "m_YDrive");
    transfer.Transfer(s.zDrive, "m_ZDrive");
    transfer.Transfer(m_TargetRotation, "m_TargetRotation");
    transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity");
    transfer.Transfer(s.rotationDriveMode, "m_RotationDriveMode");
    transfer.Transfer(s.angularXDrive, "m_AngularXDrive");
    transfer.Transfer(s.angularYZDrive, "m_AngularYZDrive");
    transfer.Transfer(s.slerpDrive, "m_SlerpDrive");
    transfer.Transfer(s.projectionMode, "m_ProjectionMode");
    transfer.Transfer(s.projectionDistance, "m_ProjectionDistance");
    transfer.Transfer(s.projectionAngle, "m_ProjectionAngle");
    transfer.Transfer(m_ConfiguredInWorldSpace, "m_ConfiguredInWorldSpace");
    transfer.Transfer(m_SwapBodies, "m_SwapBodies");
    // The two bools above can leave the stream at an uneven offset, so it is aligned before the
    // tail follows.
    transfer.Align();
    TransferTail(transfer);
}
