/*
 * Ties a game object's Transform and body settings to one actor of the physics kit. FinishLoad
 * creates the actor, pushes the settings and the pose into it and has the hierarchy's colliders
 * rebuild their shapes; Deactivate moves it to the disabled scene. Changing scene means saving the
 * body state, releasing the actor and creating another, so a pointer from GetActor does not
 * outlive Create or ReleaseActor. Transform changes arrive as messages and either place the actor
 * or set a kinematic target. Interpolation and depth registrations depend on the actor and are
 * renewed separately.
 */
#include "Runtime/Dynamics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "External/physicskit/Actor.h"
#include "External/physicskit/Scene.h"
#include "External/physicskit/Shape.h"
#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/KitPose.h"
#include "Runtime/Dynamics/KitVector.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/GameCode/RigidbodyAccess.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Matrix3x3.h"
#include "Runtime/Geometry/Rotation.h"
#include "Runtime/Graphics/Transform/Transform.h"

namespace {

// Floor that CheckConsistency applies to the stored mass; SetMass rejects zero and negative values
// instead of raising them to it.
constexpr float kMinimumMass = 1e-7f;
constexpr float kWakeCounter = 0.4f;
constexpr float kExplosionEpsilon = 1e-5f;
constexpr std::uint32_t kConstraintFlags = Rigidbody::kAllConstraints;

void OnTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Rigidbody*>(receiver)->TransformChanged(data.GetInt());
}

bool TransformMessagesEnabled()
{
    // Without a manager there is no write-back to guard against, so messages count as enabled.
    PhysicsManager* manager = GetPhysicsManager();
    return manager == nullptr || manager->GetTransformMessagesEnabled();
}

physicskit::Mat33 ToKitMatrix(const Quaternionf& rotation)
{
    // Goes through a pose at the origin and keeps its rotation part.
    return ToKitPose(Vector3f(0, 0, 0), rotation).M;
}

Quaternionf FromKitMatrix(const physicskit::Mat33& kit)
{
    Matrix3x3f matrix;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            matrix.Get(row, column) = kit.m[row][column];
    Quaternionf rotation;
    MatrixToQuaternion(matrix, rotation);
    return rotation;
}

// The colliders of the actor's shapes, gathered before any of them changes
// the shape list. A few hundred fit on the stack; more go to the heap.
template <class Visit> void ForEachShapeCollider(physicskit::Actor& actor, Visit visit)
{
    // With 8-byte pointers this is 1984 / 8 = 248 colliders before the heap is used.
    constexpr std::size_t kOnStack = (2000 - 15 - 1) / sizeof(Collider*);
    const std::size_t count = actor.getNbShapes();
    Collider* onStack[kOnStack];
    std::vector<Collider*> onHeap;
    Collider** colliders = onStack;
    if (count > kOnStack)
    {
        onHeap.resize(count);
        colliders = onHeap.data();
    }
    // Relies on the userData of each shape on a body's actor pointing to its live Collider; there
    // is no null check.
    for (std::size_t i = 0; i < count; ++i)
        colliders[i] = static_cast<Collider*>(actor.getShapes()[i]->userData);
    for (std::size_t i = 0; i < count; ++i)
        visit(*colliders[i]);
}

// Audio asks bodies for their velocity (the Doppler effect of a moving source).
class BodyVelocities final : public RigidbodyAccess
{
public:
    Vector3f GetVelocity(const Component& rigidbody) const override
    {
        return static_cast<const Rigidbody&>(rigidbody).GetVelocity();
    }
};
BodyVelocities gBodyVelocities;
}  // namespace

Rigidbody::Rigidbody(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

Rigidbody::~Rigidbody()
{
    // Passing false cleans the colliders up without rebuilding them, since the body they would
    // look for is going away.
    ReleaseActor(false);
    m_DepthNode.Unlink();
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->ForgetObject(*this);
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody)

void Rigidbody::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChanged, kIntMessageParameter);
    // The access object is a static of this file, so registering its address hands over no
    // ownership; CleanupClass takes the pointer back out.
    SetRigidbodyAccess(&gBodyVelocities);
}

void Rigidbody::CleanupClass()
{
    SetRigidbodyAccess(nullptr);
}

Transform& Rigidbody::GetTransform() const
{
    return *GetGameObject()->QueryComponent<Transform>();
}

void Rigidbody::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    const bool active = IsActive();
    // Must come before the setters and the pose sync, which reach the kit through m_Actor.
    Create(active);
    // A body fresh from disk had its actor built from these same fields. On other awakes the actor
    // may already exist with older values, and Create does not refresh it, so the fields are
    // pushed through the setters.
    if ((awakeMode & kDidLoadFromDisk) == 0)
    {
        SetIsKinematic(m_IsKinematic);
        SetMass(m_Mass);
        SetDrag(m_Drag);
        SetAngularDrag(m_AngularDrag);
        SetUseGravity(m_UseGravity);
        SetCollisionDetectionMode(m_CollisionDetection);
        SetConstraints(m_Constraints);
    }
    UpdateInterpolationRegistration();
    // Runs after SetIsKinematic, which clears m_KinematicTargetSet; in the other order the target
    // set here would be forgotten.
    if (active)
        SyncPoseFromTransform();
    if (!IsKinematic())
        m_KinematicTargetSet = false;
    if ((awakeMode & kActivateAwakeFromLoad) != 0)
    {
        // Every collider of the hierarchy rebuilds its shape onto this body.
        MessageData none;
        GetTransform().BroadcastMessageToHierarchy(kForceRecreateCollider, none);
    }
    // Last, because Create may have released an actor and so unlinked the depth node, and Create
    // itself does not link it again.
    UpdateDepthRegistration();
}

void Rigidbody::Create(bool active)
{
    // Repeated calls for the same scene cost nothing and keep the actor, so callers can use this
    // just to make sure it exists.
    if (m_Actor != nullptr && m_InDynamicsScene == active)
        return;
    physicskit::Scene* scene = active ? GetDynamicsScene() : GetDisabledScene();
    // Checked before anything is released: if the wanted scene is missing, an existing actor stays
    // where it is.
    if (scene == nullptr)
        return;
    physicskit::BodyDesc body;
    if (PhysicsManager* manager = GetPhysicsManager())
        body.solverIterationCount = static_cast<std::uint32_t>(manager->GetSolverIterationCount());
    if (m_Actor != nullptr)
    {
        // The state has to be read before the release destroys it. It comes from the actor rather
        // than the fields, so values that live only in the kit's body, such as velocities, move
        // along.
        m_Actor->saveBodyToDesc(body);
        ReleaseActor(true);
    }
    else
    {
        // Unit inertia is a starting value for a body without shapes, the same one
        // UpdateMassDistribution falls back to when no shape carries mass.
        body.massSpaceInertia = {1, 1, 1};
        body.mass = m_Mass;
        body.linearDamping = m_Drag;
        body.angularDamping = m_AngularDrag;
        if (!m_UseGravity)
            body.flags |= physicskit::BodyFlagDisableGravity;
        if (m_IsKinematic)
            body.flags |= physicskit::BodyFlagKinematic;
        body.flags |= static_cast<std::uint32_t>(m_Constraints);
    }
    physicskit::ActorDesc desc;
    desc.body = &body;
    desc.userData = this;
    m_Actor = scene->createActor(desc);
    m_InDynamicsScene = active;
    // A new actor does not know its contact report group yet; it is derived again from the
    // messages the game object supports.
    if (m_Actor != nullptr && active)
        SupportedMessagesDidChange(static_cast<int>(GetGameObject()->GetSupportedMessages()));
    // ReleaseActor dropped the old interpolation record, so a body entering the dynamics scene
    // needs a new one and a parked one stays without.
    UpdateInterpolationRegistration();
}

void Rigidbody::ReleaseActor(bool reattachColliders)
{
    if (m_Actor == nullptr)
        return;
    // Remembers the colliders outside the actor, because its shape list is gone by the time they
    // are rebuilt.
    std::vector<Collider*> colliders;
    ForEachShapeCollider(*m_Actor, [&](Collider& collider) {
        collider.Cleanup();
        if (reattachColliders)
            colliders.push_back(&collider);
    });
    // The order matters: the colliders let go of their shapes while the actor still exists, and
    // m_Actor is null before they are recreated, so none of them can find the released actor
    // through this body.
    m_Actor->getScene().releaseActor(*m_Actor);
    m_Actor = nullptr;
    for (Collider* collider : colliders)
        collider->ReCreateIgnoring(this);
    m_InterpolationRecord.reset();
    // With the old shapes gone, the current mode counts as applied, and a later
    // SetCollisionDetectionMode with the same value does not rebuild the colliders again.
    m_AppliedCollisionDetection = m_CollisionDetection;
    m_DepthNode.Unlink();
}

void Rigidbody::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    // A destroyed game object takes its colliders along; anything else parks the body.
    if (deactivateMode != GameObject::kWillDestroyGameObjectDeactivate)
        Create(false);
    // Still needed when the game object is being destroyed: Create is skipped then, so nothing
    // else here takes the body out of the depth list.
    m_DepthNode.Unlink();
}

void Rigidbody::SupportedMessagesDidChange(int supportedMessages)
{
    Super::SupportedMessagesDidChange(supportedMessages);
    // The group depends on the messages the object can receive, so it has to follow each change of
    // them.
    if (m_Actor != nullptr)
        m_Actor->setGroup(Collider::ContactReportGroup(supportedMessages));
}

void Rigidbody::TransformChanged(int changeMask)
{
    if (m_Actor == nullptr)
        return;
    const bool kinematic = m_Actor->readBodyFlag(physicskit::BodyFlagKinematic);
    // During write-back an awake body is the one being written; a sleeping
    // one still follows its moved parent.
    if (!TransformMessagesEnabled() && !kinematic && !m_Actor->isSleeping())
        return;
    // Changes made by physics-driven animation are left as motion towards a target; any other
    // change counts as a jump.
    const bool teleport = (changeMask & Transform::ChangedByAnimatedPhysics) == 0;
    const Transform& transform = GetTransform();
    // A scale change rewrites the whole pose even when neither of the two low bits is set. The
    // branches below write just the part that changed, so a pure rotation leaves the actor's
    // simulated position alone, and the reverse.
    if ((changeMask & 3) == 3 || (changeMask & Transform::ChangedScale) != 0)
    {
        Vector3f position;
        Quaternionf rotation;
        transform.GetPositionAndRotation(position, rotation);
        const physicskit::Mat34 pose = ToKitPose(position, rotation);
        PlaceActor(kinematic, teleport, [&] { m_Actor->setGlobalPose(pose); }, [&] { m_Actor->moveGlobalPose(pose); });
    }
    else if ((changeMask & Transform::ChangedRotation) != 0)
    {
        const physicskit::Quat rotation = ToKitQuaternion(transform.GetRotation());
        PlaceActor(kinematic, teleport, [&] { m_Actor->setGlobalOrientationQuat(rotation); },
                   [&] { m_Actor->moveGlobalOrientationQuat(rotation); });
    }
    else if ((changeMask & Transform::ChangedPosition) != 0)
    {
        const physicskit::Vec3 position = ToKitVector(transform.GetPosition());
        PlaceActor(kinematic, teleport, [&] { m_Actor->setGlobalPosition(position); },
                   [&] { m_Actor->moveGlobalPosition(position); });
    }
}

// A kinematic body takes the Transform as its target (teleported there first
// unless animation drives it); any other body is placed and skips the next
// interpolation.
template <class SetPose, class MovePose>
void Rigidbody::PlaceActor(bool kinematic, bool teleport, SetPose set, MovePose move)
{
    if (kinematic)
    {
        if (teleport)
            set();
        move();
        // Records that the present target came from the Transform. SetPosition, SetRotation,
        // MovePosition and MoveRotation clear it when a caller supplies the target.
        m_KinematicTargetSet = true;
        return;
    }
    set();
    // Tells the interpolation record that the pose jumped, so the body is not blended between the
    // old place and the new one.
    MarkPoseSet();
}

void Rigidbody::SyncPoseFromTransform()
{
    if (m_Actor == nullptr)
        return;
    Vector3f position;
    Quaternionf rotation;
    GetTransform().GetPositionAndRotation(position, rotation);
    const physicskit::Mat34 pose = ToKitPose(position, rotation);
    // Unlike PlaceActor this does not mark the pose as set. A kinematic actor also gets the pose
    // as its target, so that both agree.
    m_Actor->setGlobalPose(pose);
    if (m_Actor->readBodyFlag(physicskit::BodyFlagKinematic))
    {
        m_Actor->moveGlobalPose(pose);
        m_KinematicTargetSet = true;
    }
}

void Rigidbody::MarkPoseSet()
{
    if (m_InterpolationRecord != nullptr)
        m_InterpolationRecord->poseSet = true;
}

void Rigidbody::UpdateMassDistribution()
{
    if (m_Actor == nullptr || !m_AutomaticMassProperties)
        return;
    const auto& shapes = m_Actor->getShapes();
    // An actor without shapes gives false here too and takes the fallback below, with its mass
    // centre at the actor's origin.
    const bool anyCarriesMass = std::any_of(shapes.begin(), shapes.end(), [](const auto& shape) { return shape->carriesMass(); });
    if (anyCarriesMass)
    {
        // The arguments are a density and a total mass, with zero for the one not in use;
        // SetDensity passes them the other way round.
        m_Actor->updateMassFromShapes(0.0f, m_Mass);
        return;
    }
    m_Actor->setMass(m_Mass);
    m_Actor->setCMassOffsetLocalPosition({0, 0, 0});
    m_Actor->setMassSpaceInertiaTensor({1, 1, 1});
}

void Rigidbody::SetCollisionDetectionMode(int mode)
{
    // Compares with the applied mode, not the stored one. Loading fills m_CollisionDetection
    // directly, and FinishLoad then passes that field to this method: stored 1 and applied 0 still
    // rebuilds the shapes.
    if (mode == m_AppliedCollisionDetection)
        return;
    m_CollisionDetection = mode;
    m_AppliedCollisionDetection = mode;
    if (m_Actor != nullptr)
        ForEachShapeCollider(*m_Actor, [](Collider& collider) { collider.ReCreate(); });
}

void Rigidbody::UpdateInterpolationRegistration()
{
    // A record exists just while interpolation is on and the actor is in the dynamics scene. Call
    // this after changing any of the three conditions.
    if (m_Interpolate == kNoInterpolation || m_Actor == nullptr || !m_InDynamicsScene)
    {
        m_InterpolationRecord.reset();
        return;
    }
    // Keeps the existing record, and with it the state it has gathered, when nothing relevant
    // changed.
    if (m_InterpolationRecord != nullptr)
        return;
    m_InterpolationRecord = std::make_unique<RigidbodyInterpolationRecord>(*this);
    // The manager gets a reference; ownership stays with m_InterpolationRecord, so resetting that
    // pointer ends the record.
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->AddInterpolationRecord(*m_InterpolationRecord);
}

void Rigidbody::UpdateDepthRegistration()
{
    // Unlinking first lets the body move to another depth, and leaves it out of the list when it
    // no longer qualifies.
    m_DepthNode.Unlink();
    PhysicsManager* manager = GetPhysicsManager();
    if (manager != nullptr && m_Actor != nullptr && m_InDynamicsScene)
        manager->AddRigidbodyToDepthList(m_DepthNode, GetTransform().GetDepth());
}

void Rigidbody::Reset()
{
    Super::Reset();
    // With an actor the setters bring fields and kit to the defaults together. Automatic mass
    // properties that an explicit setter switched off stay off after a reset.
    if (m_Actor != nullptr)
    {
        SetMass(1.0f);
        SetAngularDrag(0.05f);
        SetDrag(0.0f);
        SetConstraints(0);
        SetIsKinematic(false);
        SetUseGravity(true);
        SetCollisionDetectionMode(0);
    }
    else
    {
        m_Mass = 1.0f;
        m_AngularDrag = 0.05f;
        m_Drag = 0.0f;
        m_Constraints = 0;
        m_IsKinematic = false;
        m_UseGravity = true;
        m_CollisionDetection = 0;
        m_AppliedCollisionDetection = 0;
    }
    m_Interpolate = kNoInterpolation;
}

void Rigidbody::CheckConsistency()
{
    Super::CheckConsistency();
    // Loaded data bypasses SetMass, so a stored mass of 0 or -5 is raised to the minimum here
    // before it reaches the kit.
    m_Mass = std::max(m_Mass, kMinimumMass);
}

// Settings. The kit refuses values it cannot take (with an error) and keeps
// the old ones; a mass it would refuse is not stored either.

void Rigidbody::SetMass(float mass)
{
    // The negated comparison also catches NaN, which fails every comparison; infinity passes it
    // and needs the second test. The bad value still goes to the kit, so that its error is
    // reported.
    if (!(mass > 0.0f) || !std::isfinite(mass))
    {
        if (m_Actor != nullptr)
            m_Actor->setMass(mass);
        return;
    }
    m_Mass = mass;
    // In automatic mode a new mass also means a new inertia, so it is spread over the shapes;
    // otherwise the explicit centre and inertia are kept and just the mass changes.
    if (m_AutomaticMassProperties)
        UpdateMassDistribution();
    else if (m_Actor != nullptr)
        m_Actor->setMass(mass);
}

// The actor is asked first because SetDensity changes its mass without touching m_Mass.
float Rigidbody::GetMass() const { return m_Actor != nullptr ? m_Actor->getMass() : m_Mass; }

void Rigidbody::SetDensity(float density)
{
    // The resulting mass is not stored. The next UpdateMassDistribution in automatic mode spreads
    // m_Mass again and replaces it.
    if (m_Actor != nullptr)
        m_Actor->updateMassFromShapes(density, 0.0f);
}

void Rigidbody::SetDrag(float drag)
{
    m_Drag = drag;
    if (m_Actor != nullptr)
        m_Actor->setLinearDamping(drag);
}

float Rigidbody::GetDrag() const { return m_Actor != nullptr ? m_Actor->getLinearDamping() : m_Drag; }

void Rigidbody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    if (m_Actor != nullptr)
        m_Actor->setAngularDamping(drag);
}

float Rigidbody::GetAngularDrag() const { return m_Actor != nullptr ? m_Actor->getAngularDamping() : m_AngularDrag; }

void Rigidbody::SetUseGravity(bool useGravity)
{
    if (m_Actor != nullptr)
    {
        if (useGravity)
        {
            m_Actor->clearBodyFlag(physicskit::BodyFlagDisableGravity);
            // A sleeping body would not notice that gravity is back and would hang in the air.
            // Switching gravity off needs no wake-up.
            m_Actor->wakeUp(kWakeCounter);
        }
        else
        {
            m_Actor->raiseBodyFlag(physicskit::BodyFlagDisableGravity);
        }
    }
    m_UseGravity = useGravity;
}

bool Rigidbody::GetUseGravity() const
{
    return m_Actor != nullptr ? !m_Actor->readBodyFlag(physicskit::BodyFlagDisableGravity) : m_UseGravity;
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    if (m_Actor != nullptr)
    {
        if (kinematic)
            m_Actor->raiseBodyFlag(physicskit::BodyFlagKinematic);
        else
            m_Actor->clearBodyFlag(physicskit::BodyFlagKinematic);
    }
    m_IsKinematic = kinematic;
    UpdateInterpolationRegistration();
    // A target set under the previous state no longer counts; a Transform change or
    // SyncPoseFromTransform sets the flag again.
    m_KinematicTargetSet = false;
}

bool Rigidbody::IsKinematic() const
{
    return m_Actor != nullptr ? m_Actor->readBodyFlag(physicskit::BodyFlagKinematic) : m_IsKinematic;
}

void Rigidbody::SetConstraints(int constraints)
{
    // Drops bits that are not freeze bits, so that a caller cannot switch other body flags such as
    // the kinematic one: 127 becomes 126.
    const std::uint32_t flags = static_cast<std::uint32_t>(constraints) & kConstraintFlags;
    if (m_Actor != nullptr)
    {
        // Raising a flag only adds bits, so the old ones go first. Otherwise a change from 14
        // (position) to 112 (rotation) would leave all 126 frozen.
        m_Actor->clearBodyFlag(kConstraintFlags);
        m_Actor->raiseBodyFlag(flags);
    }
    m_Constraints = static_cast<int>(flags);
}

int Rigidbody::GetConstraints() const
{
    if (m_Actor == nullptr)
        return m_Constraints;
    int constraints = 0;
    // Relies on the six freeze flags being consecutive bits from 2 to 64, and rebuilds the mask
    // from the ones the actor reports.
    for (std::uint32_t bit = physicskit::BodyFlagFrozenPosX; bit <= physicskit::BodyFlagFrozenRotZ; bit <<= 1)
        if (m_Actor->readBodyFlag(bit))
            constraints |= static_cast<int>(bit);
    return constraints;
}

void Rigidbody::SetFreezeRotation(bool freeze)
{
    // Position bits survive in both directions: 2 becomes 114 when freezing and 2 again when
    // released.
    SetConstraints(freeze ? GetConstraints() | kFreezeRotation : GetConstraints() & ~kFreezeRotation);
}

void Rigidbody::SetInterpolation(int interpolation)
{
    m_Interpolate = static_cast<std::uint8_t>(interpolation);
    UpdateInterpolationRegistration();
}

void Rigidbody::SetDetectCollisions(bool detect)
{
    // Collision detection has no serialized field. Without an actor the call is dropped and
    // GetDetectCollisions answers true.
    if (m_Actor == nullptr)
        return;
    if (detect)
        m_Actor->clearActorFlag(physicskit::ActorFlagDisableCollision);
    else
        m_Actor->raiseActorFlag(physicskit::ActorFlagDisableCollision);
}

bool Rigidbody::GetDetectCollisions() const
{
    return m_Actor == nullptr || !m_Actor->readActorFlag(physicskit::ActorFlagDisableCollision);
}

void Rigidbody::SetUseConeFriction(bool coneFriction)
{
    if (m_Actor == nullptr)
        return;
    if (coneFriction)
        m_Actor->clearActorFlag(physicskit::ActorFlagConeFriction);
    else
        m_Actor->raiseActorFlag(physicskit::ActorFlagConeFriction);
}

bool Rigidbody::GetUseConeFriction() const
{
    return m_Actor == nullptr || !m_Actor->readActorFlag(physicskit::ActorFlagConeFriction);
}

void Rigidbody::SetVelocity(const Vector3f& velocity)
{
    // Velocities, sleep thresholds and the solver count live in the actor alone. Without one,
    // these setters are lost and the getters return fixed values, mostly zero.
    if (m_Actor != nullptr)
        m_Actor->setLinearVelocity(ToKitVector(velocity));
}

void Rigidbody::SetAngularVelocity(const Vector3f& velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setAngularVelocity(ToKitVector(velocity));
}

Vector3f Rigidbody::GetAngularVelocity() const
{
    return m_Actor != nullptr ? FromKitVector(m_Actor->getAngularVelocity()) : Vector3f(0, 0, 0);
}

void Rigidbody::SetMaxAngularVelocity(float velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setMaxAngularVelocity(velocity);
}

float Rigidbody::GetMaxAngularVelocity() const { return m_Actor != nullptr ? m_Actor->getMaxAngularVelocity() : 0.0f; }

void Rigidbody::SetSleepVelocity(float velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setSleepLinearVelocity(velocity);
}

float Rigidbody::GetSleepVelocity() const { return m_Actor != nullptr ? m_Actor->getSleepLinearVelocity() : 0.0f; }

void Rigidbody::SetSleepAngularVelocity(float velocity)
{
    if (m_Actor != nullptr)
        m_Actor->setSleepAngularVelocity(velocity);
}

float Rigidbody::GetSleepAngularVelocity() const
{
    return m_Actor != nullptr ? m_Actor->getSleepAngularVelocity() : 0.0f;
}

void Rigidbody::SetSolverIterationCount(int count)
{
    // Clamped before the cast, since -1 would otherwise turn into 4294967295 iterations.
    if (m_Actor != nullptr)
        m_Actor->setSolverIterationCount(static_cast<std::uint32_t>(std::max(count, 0)));
}

int Rigidbody::GetSolverIterationCount() const
{
    return m_Actor != nullptr ? static_cast<int>(m_Actor->getSolverIterationCount()) : 0;
}

void Rigidbody::SetCenterOfMass(const Vector3f& center)
{
    // From here on UpdateMassDistribution returns early, so later shape or mass changes cannot
    // overwrite the explicit value. The flag changes even without an actor; the centre itself is
    // then not kept. The two inertia setters work the same way.
    m_AutomaticMassProperties = false;
    if (m_Actor != nullptr)
        m_Actor->setCMassOffsetLocalPosition(ToKitVector(center));
}

Vector3f Rigidbody::GetCenterOfMass() const
{
    return m_Actor != nullptr ? FromKitVector(m_Actor->getCMassLocalPosition()) : Vector3f(0, 0, 0);
}

Vector3f Rigidbody::GetWorldCenterOfMass() const
{
    // Without an actor no mass centre is known, and the object's own position stands in for it.
    return m_Actor != nullptr ? FromKitVector(m_Actor->getCMassGlobalPosition()) : GetTransform().GetPosition();
}

void Rigidbody::SetInertiaTensor(const Vector3f& inertia)
{
    m_AutomaticMassProperties = false;
    if (m_Actor != nullptr)
        m_Actor->setMassSpaceInertiaTensor(ToKitVector(inertia));
}

Vector3f Rigidbody::GetInertiaTensor() const
{
    return m_Actor != nullptr ? FromKitVector(m_Actor->getMassSpaceInertiaTensor()) : Vector3f(1, 1, 1);
}

void Rigidbody::SetInertiaTensorRotation(const Quaternionf& rotation)
{
    m_AutomaticMassProperties = false;
    if (m_Actor != nullptr)
        m_Actor->setCMassOffsetLocalOrientation(ToKitMatrix(rotation));
}

Quaternionf Rigidbody::GetInertiaTensorRotation() const
{
    return m_Actor != nullptr ? FromKitMatrix(m_Actor->getCMassLocalOrientation()) : Quaternionf(0, 0, 0, 1);
}

// Pose.

Vector3f Rigidbody::GetPosition() const
{
    return m_Actor != nullptr ? FromKitVector(m_Actor->getGlobalPosition()) : GetTransform().GetPosition();
}

Quaternionf Rigidbody::GetRotation() const
{
    return m_Actor != nullptr ? FromKitQuaternion(m_Actor->getGlobalOrientationQuat()) : GetTransform().GetRotation();
}

void Rigidbody::SetPosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    m_Actor->setGlobalPosition(ToKitVector(position));
    if (m_Actor->readBodyFlag(physicskit::BodyFlagKinematic))
    {
        // The target moves along with the jump; otherwise the kinematic body would still be
        // heading for its former target.
        m_Actor->moveGlobalPosition(ToKitVector(position));
        m_KinematicTargetSet = false;
    }
    else
    {
        MarkPoseSet();
    }
}

void Rigidbody::SetRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    m_Actor->setGlobalOrientationQuat(ToKitQuaternion(rotation));
    if (m_Actor->readBodyFlag(physicskit::BodyFlagKinematic))
    {
        m_Actor->moveGlobalOrientationQuat(ToKitQuaternion(rotation));
        m_KinematicTargetSet = false;
    }
    else
    {
        MarkPoseSet();
    }
}

void Rigidbody::MovePosition(const Vector3f& position)
{
    if (m_Actor == nullptr)
        return;
    // A body that is not kinematic jumps at once, as in SetPosition, but the pose is not marked as
    // set, so interpolation is not told about a jump.
    if (!m_Actor->readBodyFlag(physicskit::BodyFlagKinematic))
        return m_Actor->setGlobalPosition(ToKitVector(position));
    m_Actor->moveGlobalPosition(ToKitVector(position));
    m_KinematicTargetSet = false;
}

void Rigidbody::MoveRotation(const Quaternionf& rotation)
{
    if (m_Actor == nullptr)
        return;
    if (!m_Actor->readBodyFlag(physicskit::BodyFlagKinematic))
        return m_Actor->setGlobalOrientation(ToKitMatrix(rotation));
    m_Actor->moveGlobalOrientation(ToKitMatrix(rotation));
    m_KinematicTargetSet = false;
}

// Forces.

void Rigidbody::AddForce(const Vector3f& force, int mode)
{
    if (m_Actor != nullptr && !IsKinematic())
        m_Actor->addForce(ToKitVector(force), static_cast<physicskit::ForceMode>(mode), true);
}

void Rigidbody::AddRelativeForce(const Vector3f& force, int mode)
{
    if (m_Actor != nullptr && !IsKinematic())
        m_Actor->addLocalForce(ToKitVector(force), static_cast<physicskit::ForceMode>(mode), true);
}

void Rigidbody::AddTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !IsKinematic())
        m_Actor->addTorque(ToKitVector(torque), static_cast<physicskit::ForceMode>(mode), true);
}

void Rigidbody::AddRelativeTorque(const Vector3f& torque, int mode)
{
    if (m_Actor != nullptr && !IsKinematic())
        m_Actor->addLocalTorque(ToKitVector(torque), static_cast<physicskit::ForceMode>(mode), true);
}

void Rigidbody::AddForceAtPosition(const Vector3f& force, const Vector3f& position, int mode)
{
    if (m_Actor != nullptr && !IsKinematic())
        m_Actor->addForceAtPos(ToKitVector(force), ToKitVector(position), static_cast<physicskit::ForceMode>(mode), true);
}

void Rigidbody::AddExplosionForce(float force, const Vector3f& position, float radius, float upwardsModifier, int mode)
{
    // Lowering the centre makes the push point more upwards: a modifier of 2 with the explosion at
    // y 0 pushes from y -2.
    const Vector3f centre(position.x, position.y - upwardsModifier, position.z);
    float sqrDistance = 0.0f;
    Vector3f closest = ClosestPointOnBounds(position, sqrDistance);
    if (upwardsModifier != 0.0f)
    {
        float unused = 0.0f;
        // Only the point of application and the direction use the lowered centre; the distance for
        // the falloff stays measured from the real position.
        closest = ClosestPointOnBounds(centre, unused);
    }
    // Linear falloff: force 100, radius 10 and a nearest point 4 away give 1 - 0.4 = 0.6, so 60.
    // At the radius and beyond the result is 0, while a radius of almost zero means full force at
    // any distance.
    const float falloff =
        radius <= kExplosionEpsilon ? 1.0f : 1.0f - std::clamp(std::sqrt(sqrDistance) / radius, 0.0f, 1.0f);
    const Vector3f offset = closest - centre;
    const float length = Magnitude(offset);
    // When the centre coincides with the closest point there is no direction to normalise, so the
    // push goes straight up instead of dividing by zero.
    const Vector3f direction = length > kExplosionEpsilon ? offset / length : Vector3f(0, 1, 0);
    AddForceAtPosition(direction * (force * falloff), closest, mode);
}

Vector3f Rigidbody::ClosestPointOnBounds(const Vector3f& position, float& outSqrDistance) const
{
    // Without shapes there are no bounds to search, so the centre of mass serves as the closest
    // point.
    if (m_Actor == nullptr || m_Actor->getNbShapes() == 0)
    {
        const Vector3f centre = GetWorldCenterOfMass();
        outSqrDistance = SqrMagnitude(centre - position);
        return centre;
    }
    constexpr float kHuge = std::numeric_limits<float>::max();
    Vector3f best;
    outSqrDistance = std::numeric_limits<float>::infinity();
    for (const auto& shape : m_Actor->getShapes())
    {
        physicskit::Vec3 min{kHuge, kHuge, kHuge};
        physicskit::Vec3 max{-kHuge, -kHuge, -kHuge};
        shape->getWorldBounds(min, max);
        // Turns the kit's corners into centre and half size: y from 1 to 3 becomes centre 2 and
        // extent 1.
        const AABB bounds((FromKitVector(min) + FromKitVector(max)) * 0.5f, (FromKitVector(max) - FromKitVector(min)) * 0.5f);
        Vector3f closest;
        float sqrDistance = 0.0f;
        BoxClosestPoint(position, bounds, closest, sqrDistance);
        // Starting from infinity lets the first finite distance win; on a tie the earlier shape is
        // kept.
        if (sqrDistance < outSqrDistance)
        {
            outSqrDistance = sqrDistance;
            best = closest;
        }
    }
    return best;
}

Vector3f Rigidbody::GetPointVelocity(const Vector3f& worldPoint) const
{
    return m_Actor != nullptr ? FromKitVector(m_Actor->getPointVelocity(ToKitVector(worldPoint))) : Vector3f(0, 0, 0);
}

Vector3f Rigidbody::GetRelativePointVelocity(const Vector3f& localPoint) const
{
    return m_Actor != nullptr ? FromKitVector(m_Actor->getLocalPointVelocity(ToKitVector(localPoint))) : Vector3f(0, 0, 0);
}

void Rigidbody::WakeUp()
{
    if (m_Actor != nullptr)
        m_Actor->wakeUp(kWakeCounter);
}

void Rigidbody::Sleep()
{
    if (m_Actor != nullptr)
        m_Actor->putToSleep();
}

bool Rigidbody::IsSleeping() const { return m_Actor != nullptr && m_Actor->isSleeping(); }
