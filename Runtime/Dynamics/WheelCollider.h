#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/JointSettings.h"
#include "Runtime/Geometry/Vector3.h"

namespace physicskit {
class WheelShape;
}

// Tyre force over slip: up to the extremum, then down to the asymptote, all
// scaled by the stiffness.
struct WheelFrictionCurve
{
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffness = 1000000.0f;

    friend bool operator==(const WheelFrictionCurve&, const WheelFrictionCurve&) = default;
    static const char* GetTypeString() { return "WheelFrictionCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;
        transfer.Transfer(extremumSlip, "extremumSlip", kDebugOnlyMetaFlag);
        transfer.Transfer(extremumValue, "extremumValue", kDebugOnlyMetaFlag);
        transfer.Transfer(asymptoteSlip, "asymptoteSlip", kDebugOnlyMetaFlag);
        transfer.Transfer(asymptoteValue, "asymptoteValue", kDebugOnlyMetaFlag);
        transfer.Transfer(stiffness, "stiffness", kDebugOnlyMetaFlag);
    }
};

// Where a wheel touches the ground, as the last physics step found it.
struct WheelHit
{
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;
    Vector3f sidewaysDir;
    float force = 0.0f;
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;
    Collider* collider = nullptr;
};

// A vehicle wheel: a ray-cast suspension with tyre friction on the kit's
// wheel shape. It needs a Rigidbody on its object or an ancestor. Motor and
// brake torque and the steer angle live only in the shape and are lost when
// it is made anew. Every change wakes the body.
class WheelCollider final : public Collider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 146;
    static constexpr const char* kClassName = "WheelCollider";
    static constexpr bool kIsAbstract = false;

    WheelCollider(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    void Reset() override;
    // Fits the wheel to the object's bounds; the reset sizes without them.
    void ContextReset() override;
    // Re-places the shape on the body it is on (never another) and resizes it.
    void TransformChanged(int changeMask) override;

    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetSuspensionDistance(float distance);
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    void SetSuspensionSpring(const JointSpring& spring);
    const JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    // At least 1e-5.
    void SetMass(float mass);
    float GetMass() const { return m_Mass; }
    // The kit hears of the curve even when it did not change.
    void SetForwardFriction(const WheelFrictionCurve& curve);
    void SetSidewaysFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetForwardFriction() const { return m_ForwardFriction; }
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_SidewaysFriction; }

    // The shape's values; without a shape, setting does nothing and reading gives 0.
    void SetMotorTorque(float torque);
    float GetMotorTorque() const;
    void SetBrakeTorque(float torque);
    float GetBrakeTorque() const;
    // Degrees.
    void SetSteerAngle(float degrees);
    float GetSteerAngle() const;
    float GetRpm() const;
    bool IsGrounded() const;
    bool GetGroundHit(WheelHit& outHit) const;

    // The sizes under the Transform's Y scale, at least 1e-5.
    float GetScaledRadius() const;
    float GetScaledSuspensionDistance() const;

protected:
    void Create(Rigidbody* ignoreBody) override;
    void ScaleChanged() override;
    // The Transform's pose moved to m_Center.
    void GetShapeWorldPose(Vector3f& outPosition, Quaternionf& outRotation) const override;

private:
    physicskit::WheelShape* GetWheel() const;
    void WakeBody() const;
    void SetFriction(WheelFrictionCurve& field, const WheelFrictionCurve& curve, bool lateral);

    Vector3f m_Center;
    JointSpring m_SuspensionSpring{1.0f, 0.0f, 0.0f};
    WheelFrictionCurve m_ForwardFriction;
    WheelFrictionCurve m_SidewaysFriction;
    float m_Radius = 1.0f;
    float m_SuspensionDistance = 0.1f;
    float m_Mass = 1.0f;
};

template <class TransferFunction> void WheelCollider::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;
    Component::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Transfer(m_Center, "m_Center");
    transfer.Transfer(m_Radius, "m_Radius", kDebugOnlyMetaFlag);
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance", kDebugOnlyMetaFlag);
    transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring", kDebugOnlyMetaFlag);
    transfer.Transfer(m_Mass, "m_Mass", kDebugOnlyMetaFlag);
    transfer.Transfer(m_ForwardFriction, "m_ForwardFriction");
    transfer.Transfer(m_SidewaysFriction, "m_SidewaysFriction");
    TransferEnabled(transfer);
}
