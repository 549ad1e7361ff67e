#pragma once

#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/SixAxisJointSettings.h"
#include "Runtime/Geometry/Quaternion.h"

// A ball-and-socket joint for ragdoll limbs: a twist range about the axis and
// two swing ranges, about the swing axis and about the third axis; angles in
// degrees. The rotation drive pulls the body towards the target rotation.
class CharacterJoint final : public Joint
{
public:
    using Super = Joint;
    static constexpr int kClassID = 144;
    static constexpr const char* kClassName = "CharacterJoint";
    static constexpr bool kIsAbstract = false;

    CharacterJoint(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    // Twist limits to [-180, 180], swing limits to [0, 180].
    void CheckConsistency() override;
    void CalculateWorldFrame(Vector3f& outAnchor, Vector3f& outAxis, Vector3f& outNormal) const override;
    // Also aims the drives at the body's rotation of this moment.
    void CreateKitJoint() override;

    void SetSwingAxis(const Vector3f& axis);
    const Vector3f& GetSwingAxis() const { return m_SwingAxis; }
    // Twist limits with low above high are applied exchanged; the stored ones stay as given.
    void SetLowTwistLimit(const SoftJointLimit& limit);
    void SetHighTwistLimit(const SoftJointLimit& limit);
    void SetSwing1Limit(const SoftJointLimit& limit);
    void SetSwing2Limit(const SoftJointLimit& limit);
    const SoftJointLimit& GetLowTwistLimit() const { return m_LowTwistLimit; }
    const SoftJointLimit& GetHighTwistLimit() const { return m_HighTwistLimit; }
    const SoftJointLimit& GetSwing1Limit() const { return m_Swing1Limit; }
    const SoftJointLimit& GetSwing2Limit() const { return m_Swing2Limit; }
    void SetRotationDrive(const JointDrive& drive);
    const JointDrive& GetRotationDrive() const { return m_RotationDrive; }
    // Taken only while a kit joint exists (normalised; near zero gives the
    // identity); creating the kit joint sets it to the body's rotation.
    void SetTargetRotation(const Quaternionf& rotation);
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    void SetTargetAngularVelocity(const Vector3f& velocity);
    const Vector3f& GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    // The joint frame's rotation relative to the body, as last written to the kit.
    const Quaternionf& GetFrameRotation() const { return m_FrameRotation; }

protected:
    std::unique_ptr<physicskit::JointDesc> NewKitDescriptor() const override;
    void WriteSettings(physicskit::JointDesc& desc) const override;

private:
    void SetDefaults();

    Quaternionf m_TargetRotation;
    Vector3f m_TargetAngularVelocity;
    // Refreshed each time the world frame is worked out.
    mutable Quaternionf m_FrameRotation;
    Vector3f m_SwingAxis{0, 1, 0};
    JointDrive m_RotationDrive;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
};

template <class TransferFunction> void CharacterJoint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer, true, true);
    transfer.Transfer(m_SwingAxis, "m_SwingAxis");
    transfer.Transfer(m_LowTwistLimit, "m_LowTwistLimit");
    transfer.Transfer(m_HighTwistLimit, "m_HighTwistLimit");
    transfer.Transfer(m_Swing1Limit, "m_Swing1Limit");
    transfer.Transfer(m_Swing2Limit, "m_Swing2Limit");
    TransferTail(transfer);
}
