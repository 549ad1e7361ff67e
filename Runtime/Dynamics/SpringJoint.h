#pragma once

#include "Runtime/Dynamics/Joint.h"

// Keeps the anchors between a minimum and a maximum distance, pulled back by a spring.
class SpringJoint final : public Joint
{
public:
    using Super = Joint;
    static constexpr int kClassID = 145;
    static constexpr const char* kClassName = "SpringJoint";
    static constexpr bool kIsAbstract = false;

    SpringJoint(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;

    float GetSpring() const { return m_Spring; }
    float GetDamper() const { return m_Damper; }
    float GetMinDistance() const { return m_MinDistance; }
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetSpring(float spring);
    void SetDamper(float damper);
    // The smaller distance is applied as the minimum; the stored ones stay as given.
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);

protected:
    std::unique_ptr<physicskit::JointDesc> NewKitDescriptor() const override;
    void WriteSettings(physicskit::JointDesc& desc) const override;

private:
    void UpdateKitJoint();

    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.5f;
    float m_Spring = 2.0f;
    float m_Damper = 0.2f;
};

// The axis of a spring joint is not stored.
template <class TransferFunction> void SpringJoint::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;
    TransferHead(transfer, true, false);
    transfer.Transfer(m_Spring, "m_Spring", kDebugOnlyMetaFlag);
    transfer.Transfer(m_Damper, "m_Damper", kDebugOnlyMetaFlag);
    transfer.Transfer(m_MinDistance, "m_MinDistance", kDebugOnlyMetaFlag);
    transfer.Transfer(m_MaxDistance, "m_MaxDistance", kDebugOnlyMetaFlag);
    TransferTail(transfer);
}
