#pragma once

#include <cstdint>
#include <limits>
#include <memory>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Rigidbody;
namespace physicskit {
class Joint;
struct JointDesc;
}

// The base of the joint components: constrains the Rigidbody of its own game
// object to the connected body, or to the world without one. The component
// keeps the settings and builds the kit joint from them whenever it is
// active; a joint whose object has no Rigidbody makes no kit joint.
class Joint : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 57;
    static constexpr const char* kClassName = "Joint";
    static constexpr bool kIsAbstract = true;

    Joint(MemLabelId label, ObjectCreationMode mode);
    ~Joint() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    void Reset() override;
    // A joint never connects to its own body.
    void CheckConsistency() override;
    void Deactivate(int deactivateMode) override;

    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    const Vector3f& GetAxis() const { return m_Axis; }
    const Vector3f& GetAnchor() const { return m_Anchor; }
    // The axis, or local x when it is too short to give a direction.
    Vector3f GetAxisOrX() const;
    // The anchor, axis and normal in world space.
    virtual void CalculateWorldFrame(Vector3f& outAnchor, Vector3f& outAxis, Vector3f& outNormal) const;

    Rigidbody* GetConnectedBody() const;
    void SetConnectedBody(Rigidbody* body);
    // +infinity never breaks.
    float GetBreakForce() const { return m_BreakForce; }
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakForce(float force);
    void SetBreakTorque(float torque);

    // Builds the kit joint from the settings, or brings the existing one up to date.
    virtual void CreateKitJoint();
    void ReleaseKitJoint();
    physicskit::Joint* GetKitJoint() const { return m_KitJoint; }
    // The kit broke the joint and released it.
    void KitJointBroke() { m_KitJoint = nullptr; }

protected:
    static constexpr int kAxisFrames = 1;
    static constexpr int kAnchorFrames = 2;

    // A default descriptor of the type's kit joint kind; null for no kit joint.
    virtual std::unique_ptr<physicskit::JointDesc> NewKitDescriptor() const;
    // Writes the type's own settings over what was read back from the kit.
    virtual void WriteSettings(physicskit::JointDesc& desc) const;
    // The descriptor of the live kit joint, for a setter to change and load back.
    std::unique_ptr<physicskit::JointDesc> ReadKitDescriptor() const;
    // True when the own body takes the kit's second actor slot.
    virtual bool SwapsBodies() const { return false; }
    // Hands the type's settings to a kit joint that is not broken.
    void ApplySettings();
    // Writes the frames of the mask (kAxisFrames, kAnchorFrames) to an active kit joint.
    void ApplyFrame(int mask);

    // The shared head and tail of every joint type's stored form.
    template <class TransferFunction> void TransferHead(TransferFunction& transfer, bool withAnchor, bool withAxis);
    template <class TransferFunction> void TransferTail(TransferFunction& transfer);

private:
    // False when the joint's object has no body: then no kit joint.
    bool FinalizeDescriptor(physicskit::JointDesc& desc);
    void WriteLocalFrames(physicskit::JointDesc& desc, int mask) const;

    physicskit::Joint* m_KitJoint = nullptr;
    Vector3f m_Anchor;
    Vector3f m_Axis{1, 0, 0};
    bool m_FramesWritten = false;
    float m_BreakForce = std::numeric_limits<float>::infinity();
    float m_BreakTorque = std::numeric_limits<float>::infinity();
    PPtr<Rigidbody> m_ConnectedBody;
};

template <class TransferFunction> void Joint::TransferHead(TransferFunction& transfer, bool withAnchor, bool withAxis)
{
    constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;
    Super::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", kDebugOnlyMetaFlag);
    if (withAnchor)
        transfer.Transfer(m_Anchor, "m_Anchor", kDebugOnlyMetaFlag);
    if (withAxis)
        transfer.Transfer(m_Axis, "m_Axis", kDebugOnlyMetaFlag);
}

template <class TransferFunction> void Joint::TransferTail(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
}

template <class TransferFunction> void Joint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer, true, true);
    TransferTail(transfer);
}
