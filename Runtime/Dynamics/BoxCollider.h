#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Geometry/Vector3.h"

// A box centred on m_Center in the object's local space, sized m_Size before
// the Transform's scale.
class BoxCollider final : public Collider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 65;
    static constexpr const char* kClassName = "BoxCollider";
    static constexpr bool kIsAbstract = false;

    BoxCollider(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    void Reset() override;
    // Fits the collider to the object's renderer or mesh; the reset values without one.
    void ContextReset() override;
    physicskit::CCDSkeleton* CreateCCDSkeleton(float scale) override;

    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetSize(const Vector3f& size);
    const Vector3f& GetSize() const { return m_Size; }
    // Half extents after the Transform's scale; negative sizes and scales count as positive.
    Vector3f GetGlobalExtents() const;

protected:
    // The transformed centre with the Transform's rotation.
    void GetShapeWorldPose(Vector3f& outPosition, Quaternionf& outRotation) const override;
    void Create(Rigidbody* ignoreBody) override;
    void ScaleChanged() override;

private:
    Vector3f m_Center;
    Vector3f m_Size{1, 1, 1};
};

template <class TransferFunction> void BoxCollider::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Align();
    transfer.Transfer(m_Size, "m_Size", kDebugOnlyMetaFlag);
    transfer.Transfer(m_Center, "m_Center");
}
