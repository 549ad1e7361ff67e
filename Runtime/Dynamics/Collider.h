#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Rigidbody;
class Transform;
struct RaycastHit;
namespace physicskit {
class CCDSkeleton;
class Shape;
struct Mat34;
struct ShapeDesc;
}

// The base of every component that gives a game object a physical shape. A
// collider owns at most one kit shape. The shape lives on the actor of the
// nearest active Rigidbody on the collider's object or an ancestor, or, with
// none, on a static kit actor of its own holding only that shape. The shape
// exists only while the collider is enabled and its game object active;
// fields are always stored and reach the kit only while the shape exists.
class Collider : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 56;
    static constexpr const char* kClassName = "Collider";
    static constexpr bool kIsAbstract = true;

    // Setters add this to the transform change mask so that the shape's mass share is redone.
    static constexpr int kForceMassUpdate = static_cast<int>(0x80000000u);

    Collider(MemLabelId label, ObjectCreationMode mode);
    ~Collider() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;
    void SupportedMessagesDidChange(int supportedMessages) override;

    static void InitializeClass();

    virtual void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    virtual AABB GetBounds();
    virtual void Cleanup();
    virtual void ReCreate();
    // Re-attaches on a parent change, re-places the shape on its body or as a
    // static shape, redistributes the body's mass and resizes on a scale change.
    virtual void TransformChanged(int changeMask);
    // Places the shape of the static actor where the Transform is.
    virtual void SetPoseFromTransform();
    // The shape's pose relative to the body's Transform (its scale ignored);
    // false, with an error, when it is not finite.
    virtual bool GetRelativePose(const Transform& bodyTransform, Matrix4x4f& outPose) const;
    // The small mesh that keeps fast bodies from tunnelling; none at this level.
    virtual physicskit::CCDSkeleton* CreateCCDSkeleton(float scale);

    physicskit::Shape* CreateIfNeeded();
    // Rebuilds the shape as if ignoreBody were not there (it is being removed).
    void ReCreateIgnoring(Rigidbody* ignoreBody);
    // The nearest active body on this object or an ancestor, other than ignoreBody.
    Rigidbody* FindAttachedRigidbody(Rigidbody* ignoreBody) const;
    // The body whose actor holds the shape; null for a static or shapeless collider.
    Rigidbody* GetAttachedRigidbody() const;
    void UpdateMassDistribution();
    // The actor group that makes the kit report the contacts the object's scripts handle.
    static std::uint16_t ContactReportGroup(int supportedMessages);

    void SetMaterial(PPtr<PhysicMaterial> material);
    PPtr<PhysicMaterial> GetMaterial() const { return m_Material; }
    // The kit material of m_Material; 0 (the scene default) when it does not resolve.
    std::uint16_t GetMaterialIndex() const;
    void SetIsTrigger(bool trigger);
    bool GetIsTrigger() const { return m_IsTrigger; }

    Vector3f ClosestPointOnBounds(const Vector3f& position, float& outSqrDistance);
    // An infinite distance reaches any range.
    bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& outHit) const;

    physicskit::Shape* GetShape() const { return m_Shape; }
    Transform& GetTransform() const;

protected:
    // Builds the kit shape; the concrete classes release an existing one first.
    virtual void Create(Rigidbody* ignoreBody) = 0;
    // Pushes the scale-dependent sizes to the existing shape.
    virtual void ScaleChanged() = 0;
    // Completes the descriptor a concrete Create prepared and makes the shape.
    void FinalizeCreate(physicskit::ShapeDesc& desc, bool setMaterial, Rigidbody* ignoreBody);
    void SetStaticPose(const physicskit::Mat34& pose);
    // For shapes posed by their actor: moves the collider's own static actor there.
    void MoveStaticActor(const Vector3f& position, const Quaternionf& rotation);
    // Where the shape sits in the world; the Transform's own pose at this level.
    virtual void GetShapeWorldPose(Vector3f& outPosition, Quaternionf& outRotation) const;
    // A changed parent may put the shape on another body.
    void ReattachIfParentChanged(int changeMask);
    // The standard handling: re-attach, re-place the shape on its body or as a
    // static one, redistribute the body's mass when the body is elsewhere or
    // the mask has one of massUpdateBits, and resize on a scale change.
    void ApplyTransformChange(int changeMask, int massUpdateBits);
    // For colliders whose shape the kit makes along with an object of its own.
    void SetShape(physicskit::Shape* shape) { m_Shape = shape; }
    // For colliders that can never be triggers.
    void ForceSolid() { m_IsTrigger = false; }
    // For colliders that store m_Enabled without the other collider fields.
    template <class TransferFunction> void TransferEnabled(TransferFunction& transfer);

private:
    void ApplyTriggerFlags();
    void CreateOnBody(physicskit::ShapeDesc& desc, Rigidbody& body);
    void CreateStatic(physicskit::ShapeDesc& desc);
    void LogColliderError(const char* message) const;

    PPtr<PhysicMaterial> m_Material;
    physicskit::Shape* m_Shape = nullptr;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
};

template <class TransferFunction> void Collider::Transfer(TransferFunction& transfer)
{
    // Shown only in the debug inspector.
    constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;
    Super::Transfer(transfer);
    transfer.Transfer(m_Material, "m_Material", kDebugOnlyMetaFlag);
    transfer.Transfer(m_IsTrigger, "m_IsTrigger", kDebugOnlyMetaFlag);
    TransferEnabled(transfer);
}

template <class TransferFunction> void Collider::TransferEnabled(TransferFunction& transfer)
{
    constexpr std::uint32_t kEnabledMetaFlags = 0x101;
    transfer.Transfer(m_Enabled, "m_Enabled", kEnabledMetaFlags);
    transfer.Align();
}
