#pragma once

#include "Runtime/Dynamics/Joint.h"

// Holds its body where it is relative to the connected body (or the world).
class FixedJoint final : public Joint
{
public:
    using Super = Joint;
    static constexpr int kClassID = 138;
    static constexpr const char* kClassName = "FixedJoint";
    static constexpr bool kIsAbstract = false;

    FixedJoint(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

protected:
    std::unique_ptr<physicskit::JointDesc> NewKitDescriptor() const override;
};

// The anchor and axis of a fixed joint are not stored.
template <class TransferFunction> void FixedJoint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer, false, false);
    TransferTail(transfer);
}
