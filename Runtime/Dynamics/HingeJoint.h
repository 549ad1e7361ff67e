/*
 * Declares the hinge's stored settings and their serialized layout. The setters update both these
 * fields and a live kit joint, while the two protected overrides let the base class create the
 * joint from the same fields.
 */
#pragma once

#include "Runtime/Dynamics/Joint.h"
#include "Runtime/Dynamics/JointSettings.h"

// Turns about the axis through the anchor, with optional limits, spring and
// motor; angles in degrees.
class HingeJoint final : public Joint
{
public:
    using Super = Joint;
    static constexpr int kClassID = 59;
    static constexpr const char* kClassName = "HingeJoint";
    static constexpr bool kIsAbstract = false;

    HingeJoint(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    void SetUseLimits(bool use);
    void SetUseMotor(bool use);
    void SetUseSpring(bool use);
    bool GetUseLimits() const { return m_UseLimits; }
    bool GetUseMotor() const { return m_UseMotor; }
    bool GetUseSpring() const { return m_UseSpring; }
    // Limits with min above max are applied exchanged; the stored ones stay as given.
    void SetLimits(const JointLimits& limits);
    // The spring's target position is in degrees, like the limits.
    void SetSpring(const JointSpring& spring);
    void SetMotor(const JointMotor& motor);
    const JointLimits& GetLimits() const { return m_Limits; }
    const JointSpring& GetSpring() const { return m_Spring; }
    const JointMotor& GetMotor() const { return m_Motor; }
    // Degrees and degrees per second; 0 without a kit joint.
    float GetAngle() const;
    float GetVelocity() const;

protected:
    std::unique_ptr<physicskit::JointDesc> NewKitDescriptor() const override;
    void WriteSettings(physicskit::JointDesc& desc) const override;

private:
    // Touches the kit joint only; callers store the matching bool themselves.
    void SetKitFlag(std::uint32_t flag, bool on);

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    // Settings and switches are independent: limits, spring or motor can be set while off and take
    // effect once enabled.
    bool m_UseLimits = false;
    bool m_UseMotor = false;
    bool m_UseSpring = false;
};

template <class TransferFunction> void HingeJoint::Transfer(TransferFunction& transfer)
{
    // The base fields are split into head and tail around the hinge's own, and the hinge does
    // store its anchor and axis. The order of the calls is the stored layout, so moving one
    // changes how existing data is read.
    TransferHead(transfer, true, true);
    transfer.Transfer(m_UseSpring, "m_UseSpring");
    // Realigns the stream after a lone bool, before the struct that follows.
    transfer.Align();
    transfer.Transfer(m_Spring, "m_Spring");
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_Limits, "m_Limits");
    TransferTail(transfer);
}
