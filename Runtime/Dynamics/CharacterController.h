#pragma once

#include <cstdint>

#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Utilities/IntrusiveList.h"

namespace physicskit {
class Controller;
}

// What "OnControllerColliderHit" carries: one shape a Move touched.
struct ControllerColliderHit
{
    class CharacterController* controller;
    Collider* collider;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
    bool push;
};

// Moves its game object like a walking character: an upright capsule that
// slides along walls, climbs steps up to m_StepOffset and refuses slopes
// steeper than m_SlopeLimit. The kit controller owns the capsule shape that
// serves as this collider's shape; the controller exists only while the
// component is enabled and its object active.
class CharacterController final : public Collider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 143;
    static constexpr const char* kClassName = "CharacterController";
    static constexpr bool kIsAbstract = false;

    // The kit's collision flags; "below" means grounded.
    static constexpr std::uint32_t kCollidedSides = 1;
    static constexpr std::uint32_t kCollidedAbove = 2;
    static constexpr std::uint32_t kCollidedBelow = 4;

    CharacterController(MemLabelId label, ObjectCreationMode mode);
    ~CharacterController() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    void Reset() override;
    // Fits the capsule around the object's origin to reach the far side of its bounds.
    void ContextReset() override;
    AABB GetBounds() override;
    void Cleanup() override;
    // Scale resizes; a moved position teleports and ends any fall; rotation is ignored.
    void TransformChanged(int changeMask) override;

    // Returns the collision flags; 0 and no effect without a controller.
    std::uint32_t Move(const Vector3f& motion);
    // Walks at speed (its y ignored) with gravity added; in the air the
    // horizontal speed of the last grounded move is kept. Returns grounded.
    bool SimpleMove(const Vector3f& speed);
    bool IsGrounded() const { return (m_CollisionFlags & kCollidedBelow) != 0; }
    std::uint32_t GetCollisionFlags() const { return m_CollisionFlags; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    float GetVerticalSpeed() const { return m_VerticalSpeed; }

    void SetSlopeLimit(float degrees);
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetStepOffset(float offset);
    float GetStepOffset() const { return m_StepOffset; }
    void SetCenter(const Vector3f& center);
    const Vector3f& GetCenter() const { return m_Center; }
    void SetHeight(float height);
    float GetHeight() const { return m_Height; }
    void SetRadius(float radius);
    float GetRadius() const { return m_Radius; }
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    // The kit capsule's radius and the length between its cap centres.
    void GetGlobalExtents(float& outRadius, float& outHeight) const;
    physicskit::Controller* GetController() const { return m_Controller; }

    // Once per frame after the scripts: the kit updates its controllers and
    // every Transform follows its controller.
    static void UpdateControllers();

protected:
    void Create(Rigidbody* ignoreBody) override;
    void ScaleChanged() override;

private:
    Vector3f GetWorldCenter() const;
    void ReleaseController();

    physicskit::Controller* m_Controller = nullptr;
    float m_MinMoveDistance = 0.0f;
    float m_SkinWidth = 0.08f;
    float m_SlopeLimit = 45.0f;
    float m_StepOffset = 0.3f;
    float m_Height = 2.0f;
    float m_Radius = 0.3f;
    Vector3f m_Center;
    bool m_DetectCollisions = true;
    float m_VerticalSpeed = 0.0f;
    Vector3f m_Velocity;
    Vector3f m_LastGroundedSpeed;
    std::uint32_t m_CollisionFlags = 0;
    IntrusiveListNode<CharacterController> m_ListNode{this};
};

// The kit's controller manager lives from physics start-up to shutdown.
void CreateCharacterControllerManager();
void DestroyCharacterControllerManager();

template <class TransferFunction> void CharacterController::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;
    // The shape settings of the collider level are not stored for a controller.
    Component::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Height, "m_Height", kDebugOnlyMetaFlag);
    transfer.Transfer(m_Radius, "m_Radius", kDebugOnlyMetaFlag);
    transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", kDebugOnlyMetaFlag);
    transfer.Transfer(m_StepOffset, "m_StepOffset", kDebugOnlyMetaFlag);
    transfer.Transfer(m_SkinWidth, "m_SkinWidth", kDebugOnlyMetaFlag);
    transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
    transfer.Transfer(m_Center, "m_Center");
}
