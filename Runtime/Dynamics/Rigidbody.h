#pragma once

#include <cstdint>
#include <memory>

#include "External/physicskit/Actor.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Dynamics/KitPose.h"
#include "Runtime/Dynamics/RigidbodyInterpolation.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Transform;

// Makes its game object a simulated body. The body owns one dynamic kit
// actor; the colliders of its object and of descendants without a nearer body
// put their shapes on it. While the object is inactive the actor is parked in
// the disabled scene, so velocities and the rest of the body state survive.
// Settings live in the serialized fields and reach the actor whenever it
// exists; without an actor (physics unavailable, or the kit refused it) the
// setters only store and the getters answer from the fields.
class Rigidbody final : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 54;
    static constexpr const char* kClassName = "Rigidbody";
    static constexpr bool kIsAbstract = false;

    // The freeze bits are the kit's body flags of the same values.
    static constexpr int kFreezePositionX = 2;
    static constexpr int kFreezePositionY = 4;
    static constexpr int kFreezePositionZ = 8;
    static constexpr int kFreezeRotation = 112;
    static constexpr int kAllConstraints = 126;

    enum Interpolation : std::uint8_t
    {
        kNoInterpolation = 0,
        kInterpolate = 1,
        kExtrapolate = 2
    };

    Rigidbody(MemLabelId label, ObjectCreationMode mode);
    ~Rigidbody() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;
    void Reset() override;
    void CheckConsistency() override;
    void SupportedMessagesDidChange(int supportedMessages) override;

    static void InitializeClass();
    static void CleanupClass();

    // Actor management, used by the colliders.
    // Makes sure the actor exists in the dynamics scene (active) or the disabled one.
    void Create(bool active);
    void ReleaseActor(bool reattachColliders);
    physicskit::Actor* GetActor() const { return m_Actor; }
    bool IsInDynamicsScene() const { return m_InDynamicsScene; }
    Transform& GetTransform() const;
    // Pushes a changed Transform into the actor ("OnTransformChanged").
    void TransformChanged(int changeMask);
    void SyncPoseFromTransform();
    // Spreads m_Mass over the shapes that carry mass, while the mass
    // properties are automatic.
    void UpdateMassDistribution();
    bool HasAutomaticMassProperties() const { return m_AutomaticMassProperties; }
    bool IsKinematicTargetSet() const { return m_KinematicTargetSet; }

    void SetMass(float mass);
    float GetMass() const;
    void SetDensity(float density);
    void SetDrag(float drag);
    float GetDrag() const;
    void SetAngularDrag(float drag);
    float GetAngularDrag() const;
    void SetUseGravity(bool useGravity);
    bool GetUseGravity() const;
    void SetIsKinematic(bool kinematic);
    bool IsKinematic() const;
    void SetConstraints(int constraints);
    int GetConstraints() const;
    void SetFreezeRotation(bool freeze);
    bool GetFreezeRotation() const { return (GetConstraints() & kFreezeRotation) == kFreezeRotation; }
    void SetInterpolation(int interpolation);
    int GetInterpolation() const { return m_Interpolate; }
    void SetCollisionDetectionMode(int mode);
    int GetCollisionDetectionMode() const { return m_CollisionDetection; }
    void SetDetectCollisions(bool detect);
    bool GetDetectCollisions() const;
    void SetUseConeFriction(bool coneFriction);
    bool GetUseConeFriction() const;

    void SetVelocity(const Vector3f& velocity);
    // Inline: scripts read it every frame, and the call is most of its cost.
    Vector3f GetVelocity() const
    {
        return m_Actor != nullptr ? FromKitVector(m_Actor->getLinearVelocity()) : Vector3f(0, 0, 0);
    }
    void SetAngularVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetMaxAngularVelocity(float velocity);
    float GetMaxAngularVelocity() const;
    void SetSleepVelocity(float velocity);
    float GetSleepVelocity() const;
    void SetSleepAngularVelocity(float velocity);
    float GetSleepAngularVelocity() const;
    void SetSolverIterationCount(int count);
    int GetSolverIterationCount() const;
    // The explicit mass setters switch the automatic mass properties off for good.
    void SetCenterOfMass(const Vector3f& center);
    Vector3f GetCenterOfMass() const;
    Vector3f GetWorldCenterOfMass() const;
    void SetInertiaTensor(const Vector3f& inertia);
    Vector3f GetInertiaTensor() const;
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    Quaternionf GetInertiaTensorRotation() const;

    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void MovePosition(const Vector3f& position);
    void MoveRotation(const Quaternionf& rotation);

    // Forces do nothing on a kinematic body. Modes are the kit's force modes.
    void AddForce(const Vector3f& force, int mode);
    void AddRelativeForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    void AddRelativeTorque(const Vector3f& torque, int mode);
    void AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode);
    void AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode);
    // The closest point of the nearest shape's world bounds, and its squared distance.
    Vector3f ClosestPointOnBounds(const Vector3f& position, float& outSqrDistance) const;
    Vector3f GetPointVelocity(const Vector3f& worldPoint) const;
    Vector3f GetRelativePointVelocity(const Vector3f& localPoint) const;

    void WakeUp();
    void Sleep();
    bool IsSleeping() const;

    // The record the fixed step interpolates with; null unless interpolating in the dynamics scene.
    RigidbodyInterpolationRecord* GetInterpolationRecord() { return m_InterpolationRecord.get(); }
    void UpdateInterpolationRegistration();
    void UpdateDepthRegistration();

private:
    void MarkPoseSet();
    template <class SetPose, class MovePose> void PlaceActor(bool kinematic, bool teleport, SetPose set, MovePose move);

    IntrusiveListNode<Rigidbody> m_DepthNode{this};
    physicskit::Actor* m_Actor = nullptr;
    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_InDynamicsScene = false;
    bool m_AutomaticMassProperties = true;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    int m_Constraints = 0;
    int m_CollisionDetection = 0;
    int m_AppliedCollisionDetection = 0;
    std::uint8_t m_Interpolate = kNoInterpolation;
    bool m_KinematicTargetSet = false;
    std::unique_ptr<RigidbodyInterpolationRecord> m_InterpolationRecord;
};

template <class TransferFunction> void Rigidbody::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;
    constexpr std::uint32_t kConstraintsMetaFlags = 0x400001;
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Mass, "m_Mass", kDebugOnlyMetaFlag);
    transfer.Transfer(m_Drag, "m_Drag", kDebugOnlyMetaFlag);
    transfer.Transfer(m_AngularDrag, "m_AngularDrag", kDebugOnlyMetaFlag);
    transfer.Transfer(m_UseGravity, "m_UseGravity", kDebugOnlyMetaFlag);
    transfer.Transfer(m_IsKinematic, "m_IsKinematic");
    transfer.Transfer(m_Interpolate, "m_Interpolate");
    transfer.Align();
    transfer.Transfer(m_Constraints, "m_Constraints", kConstraintsMetaFlags);
    transfer.Transfer(m_CollisionDetection, "m_CollisionDetection");
}
