#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Geometry/Vector3.h"

// A sphere about m_Center in the object's local space; non-uniform scale
// takes the largest axis.
class SphereCollider final : public Collider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 135;
    static constexpr const char* kClassName = "SphereCollider";
    static constexpr bool kIsAbstract = false;

    SphereCollider(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    void Reset() override;
    // Fits the collider to the object's renderer or mesh; the reset values without one.
    void ContextReset() override;
    AABB GetBounds() override;
    physicskit::CCDSkeleton* CreateCCDSkeleton(float scale) override;

    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    float GetGlobalRadius() const;

protected:
    // The transformed centre with the Transform's rotation.
    void GetShapeWorldPose(Vector3f& outPosition, Quaternionf& outRotation) const override;
    void Create(Rigidbody* ignoreBody) override;
    void ScaleChanged() override;

private:
    float m_Radius = 0.5f;
    Vector3f m_Center;
};

template <class TransferFunction> void SphereCollider::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", kDebugOnlyMetaFlag);
    transfer.Transfer(m_Center, "m_Center");
}
