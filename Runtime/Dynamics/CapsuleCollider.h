#pragma once

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"

// A capsule about m_Center along the local axis m_Direction (0 x, 1 y, 2 z);
// m_Height counts the caps. The radius scales with the larger of the x and z
// scales and the height with the y scale, whatever the direction.
class CapsuleCollider final : public Collider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 136;
    static constexpr const char* kClassName = "CapsuleCollider";
    static constexpr bool kIsAbstract = false;

    CapsuleCollider(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    void Reset() override;
    // Fits the collider to the object's renderer or mesh; the reset values without one.
    void ContextReset() override;
    void SetPoseFromTransform() override;
    AABB GetBounds() override;
    physicskit::CCDSkeleton* CreateCCDSkeleton(float scale) override;

    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    void SetDirection(int direction);
    int GetDirection() const { return m_Direction; }

    // The kit capsule's radius and the length between its cap centres.
    void GetGlobalExtents(float& outRadius, float& outHeight) const;

protected:
    void Create(Rigidbody* ignoreBody) override;
    void ScaleChanged() override;
    // The transformed centre, turned so the kit capsule lies along the chosen axis.
    void GetShapeWorldPose(Vector3f& outPosition, Quaternionf& outRotation) const override;

private:

    float m_Radius = 0.5f;
    float m_Height = 1.0f;
    int m_Direction = 1;
    Vector3f m_Center;
};

template <class TransferFunction> void CapsuleCollider::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;
    Super::Transfer(transfer);
    transfer.SetVersion(1);
    transfer.Align();
    transfer.Transfer(m_Radius, "m_Radius", kDebugOnlyMetaFlag);
    transfer.Transfer(m_Height, "m_Height", kDebugOnlyMetaFlag);
    transfer.Transfer(m_Direction, "m_Direction");
    transfer.Transfer(m_Center, "m_Center");
}
