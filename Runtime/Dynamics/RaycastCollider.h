#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"

// A thin probe along a segment hanging m_Length down the object's local Y axis
// from m_Center, like a simple wheel or foot: a swept kit capsule. It never
// changes the mass of the body that carries it, and re-parenting does not
// move it to another body.
class RaycastCollider final : public Collider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 140;
    static constexpr const char* kClassName = "RaycastCollider";
    static constexpr bool kIsAbstract = false;

    RaycastCollider(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    void Reset() override;
    // Fits the probe to the object's bounds; the reset values without them.
    void ContextReset() override;
    void SetPoseFromTransform() override;
    void TransformChanged(int changeMask) override;

    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetLength(float length);
    float GetLength() const { return m_Length; }
    // The length under the Transform's Y scale.
    float GetScaledLength() const;

protected:
    void Create(Rigidbody* ignoreBody) override;
    void ScaleChanged() override;
    // The middle of the segment, with the kit capsule's axis turned to point down.
    void GetShapeWorldPose(Vector3f& outPosition, Quaternionf& outRotation) const override;

private:
    Vector3f m_Center;
    float m_Length = 1.0f;
};

template <class TransferFunction> void RaycastCollider::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Align();
    transfer.Transfer(m_Center, "m_Center", kDebugOnlyMetaFlag);
    transfer.Transfer(m_Length, "m_Length", kDebugOnlyMetaFlag);
}
