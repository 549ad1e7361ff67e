/*
 * Ties a collider component to its kit shape and keeps that shape in step with the component's
 * state. FinalizeCreate takes a filled shape descriptor and either adds the shape to the actor of
 * the nearest active body at or above the object, or makes a static actor for it. The actor's user
 * data tells the two apart later: the body, or null for a static one. A null m_Shape means there
 * is nothing in the kit, so methods that touch the shape test it first. Loading, enabling and
 * messages lead to a cleanup, a rebuild or an update of the live shape.
 */
#include "Runtime/Dynamics/Collider.h"

#include <limits>

#include "External/physicskit/Actor.h"
#include "External/physicskit/SDK.h"
#include "External/physicskit/Scene.h"
#include "External/physicskit/Shape.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/KitPose.h"
#include "Runtime/Dynamics/KitVector.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PhysicsQueries.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace {

// Actors report contacts by group: 2 with stay reports, 1 with enter and exit only.
constexpr std::uint16_t kReportsStayGroup = 2;
constexpr std::uint16_t kReportsEnterExitGroup = 1;
constexpr std::uint16_t kSilentGroup = 0;
constexpr std::uint32_t kAllRaycastHints = 0xFFFFFFFFu;
// Colliders on a body that detects collisions continuously carry a skeleton of this scale.
constexpr float kCCDSkeletonScale = 0.5f;

bool RaycastsHitTriggers()
{
    PhysicsManager* manager = GetPhysicsManager();
    // Counts as true without a manager, so triggers then stay open to raycasts.
    return manager == nullptr || manager->GetRaycastsHitTriggers();
}

void OnLayersChanged(Object* receiver, int, MessageData&)
{
    auto* collider = static_cast<Collider*>(receiver);
    // The shape's group is the object's layer, as FinalizeCreate sets it, so a live shape has to
    // follow a layer change.
    if (physicskit::Shape* shape = collider->GetShape())
        shape->setGroup(static_cast<std::uint16_t>(collider->GetGameObject()->GetLayer()));
}

// Sent down a hierarchy that got a body: every collider that should have a
// shape builds it anew, so it lands on the nearest body. Disabled colliders
// and those on inactive objects stay without one.
void OnForceRecreateCollider(Object* receiver, int, MessageData&)
{
    auto* collider = static_cast<Collider*>(receiver);
    collider->Cleanup();
    collider->CreateIfNeeded();
}

void OnTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Collider*>(receiver)->TransformChanged(data.GetInt());
}

}  // namespace

Collider::Collider(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

Collider::~Collider()
{
    // The shape's user data points at this collider, so the shape must be gone before the object
    // is.
    Cleanup();
    if (PhysicsManager* manager = GetPhysicsManager())
        manager->ForgetObject(*this);
}

IMPLEMENT_OBJECT_SERIALIZE(Collider)

void Collider::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnLayersChanged, &OnLayersChanged);
    RegisterMessageHandler(kClassID, kForceRecreateCollider, &OnForceRecreateCollider);
    // The change mask travels as an int, which OnTransformChanged reads back with GetInt; the
    // other two handlers ignore their data.
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChanged, kIntMessageParameter);
}

Transform& Collider::GetTransform() const
{
    return *GetGameObject()->QueryComponent<Transform>();
}

void Collider::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    if (!IsActive() || !m_Enabled)
    {
        Cleanup();
        return;
    }
    // Loading may have changed the material and trigger fields under a live shape, so both are
    // pushed to it. CreateIfNeeded then has nothing to do for it.
    if (m_Shape != nullptr)
    {
        SetMaterial(m_Material);
        ApplyTriggerFlags();
    }
    CreateIfNeeded();
}

// Still returns null when the collider is inactive or disabled, or when creation failed, so
// callers have to test the result.
physicskit::Shape* Collider::CreateIfNeeded()
{
    if (m_Shape == nullptr && IsActive() && m_Enabled)
        Create(nullptr);
    return m_Shape;
}

void Collider::ReCreateIgnoring(Rigidbody* ignoreBody)
{
    if (IsActive() && m_Enabled)
        Create(ignoreBody);
}

// Walks from the collider's own object up to the root and takes the first body that is on an
// active object and is not ignoreBody. With bodies on both a child and the root, ignoring the
// child's yields the root's.
Rigidbody* Collider::FindAttachedRigidbody(Rigidbody* ignoreBody) const
{
    for (const Transform* transform = &GetTransform(); transform != nullptr; transform = transform->GetParent())
    {
        GameObject* gameObject = transform->GetGameObject();
        auto* body = gameObject != nullptr ? gameObject->QueryComponent<Rigidbody>() : nullptr;
        if (body != nullptr && body != ignoreBody && gameObject->IsActive())
            return body;
    }
    return nullptr;
}

Rigidbody* Collider::GetAttachedRigidbody() const
{
    // Reads the body the shape is really on, which after a change of parent can differ from what
    // FindAttachedRigidbody finds. ReattachIfParentChanged relies on that difference.
    return m_Shape != nullptr ? static_cast<Rigidbody*>(m_Shape->getActor().userData) : nullptr;
}

void Collider::UpdateMassDistribution()
{
    if (Rigidbody* body = GetAttachedRigidbody())
        body->UpdateMassDistribution();
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    // Stored before the rebuild because CreateIfNeeded reads it: disabling ends with the cleanup,
    // enabling goes on to create.
    m_Enabled = enabled;
    Cleanup();
    CreateIfNeeded();
}

void Collider::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    Cleanup();
}

void Collider::ReCreate()
{
    // A collider without a shape stays without one, so callers can use this to refresh without
    // checking the active or enabled state.
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create(nullptr);
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
    // Skeleton and actor are fetched first, as the shape cannot be asked once it is released. The
    // skeleton itself is released last, after the shape that refers to it.
    physicskit::CCDSkeleton* skeleton = m_Shape->getCCDSkeleton();
    physicskit::Actor& actor = m_Shape->getActor();
    if (actor.userData != nullptr)
        actor.releaseShape(*m_Shape);
    else
        actor.getScene().releaseActor(actor);  // the static actor goes with its only shape
    if (skeleton != nullptr)
        GetDynamicsSDK()->releaseCCDSkeleton(*skeleton);
    m_Shape = nullptr;
}

void Collider::LogColliderError(const char* message) const
{
    LogConsoleMessage(message, 0, __FILE__, __LINE__, kLogError, GetInstanceID());
}

void Collider::FinalizeCreate(physicskit::ShapeDesc& desc, bool setMaterial, Rigidbody* ignoreBody)
{
    if (m_IsTrigger)
    {
        desc.shapeFlags |= physicskit::ShapeFlagTrigger;
        if (!RaycastsHitTriggers())
            desc.shapeFlags |= physicskit::ShapeFlagDisableRaycasting;
    }
    Rigidbody* body = FindAttachedRigidbody(ignoreBody);
    desc.userData = this;
    // When false, the material index the caller put in the descriptor stands.
    if (setMaterial)
        desc.materialIndex = GetMaterialIndex();
    desc.group = static_cast<std::uint16_t>(GetGameObject()->GetLayer());
    // Checked before a skeleton or an actor is made, so a refusal leaves nothing to release.
    if (!desc.isValid())
    {
        LogColliderError("This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.");
        return;
    }
    if (body != nullptr)
        CreateOnBody(desc, *body);
    else
        CreateStatic(desc);
}

void Collider::CreateOnBody(physicskit::ShapeDesc& desc, Rigidbody& body)
{
    const int detection = body.GetCollisionDetectionMode();
    // Mode 0 adds nothing, any other mode asks for a skeleton, and mode 2 also sets the
    // dynamic-against-dynamic flag.
    if (detection != 0)
    {
        if (detection == 2)
            desc.shapeFlags |= physicskit::ShapeFlagDynamicDynamicCCD;
        desc.ccdSkeleton = CreateCCDSkeleton(kCCDSkeletonScale);
    }
    // The body may not have its actor yet, so it is asked to create one before GetActor is read.
    body.Create(true);
    physicskit::Actor* actor = body.GetActor();
    Matrix4x4f pose;
    // A missing actor, a relative pose that is not finite or a refused shape all skip or fail the
    // assignment of m_Shape, and the test below handles them together. GetRelativePose logs its
    // own error.
    if (actor == nullptr)
        LogColliderError("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?");
    else if (GetRelativePose(body.GetTransform(), pose))
    {
        desc.localPose = ToKitPose(pose);
        m_Shape = actor->createShape(desc);
    }
    if (m_Shape == nullptr)
    {
        // No shape took the skeleton.
        if (desc.ccdSkeleton != nullptr)
            GetDynamicsSDK()->releaseCCDSkeleton(*desc.ccdSkeleton);
        return;
    }
    // Adding a shape keeps the body's mass and only spreads it anew, unless
    // the body's mass properties were set by hand. Triggers, probes and
    // wheels have no volume that could carry mass.
    if (!m_Shape->carriesMass() || !body.HasAutomaticMassProperties())
        return;
    actor->updateMassFromShapes(0.0f, actor->getMass());
}

void Collider::CreateStatic(physicskit::ShapeDesc& desc)
{
    physicskit::Scene* scene = GetDynamicsScene();
    physicskit::ActorDesc actorDesc;
    actorDesc.shapes.push_back(&desc);
    physicskit::Actor* actor = scene != nullptr ? scene->createActor(actorDesc) : nullptr;
    // An actor that came out without shapes counts as a failure too, and is released so that it
    // does not stay behind in the scene.
    if (actor == nullptr || actor->getNbShapes() == 0)
    {
        if (actor != nullptr)
            scene->releaseActor(*actor);
        LogColliderError("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?");
        return;
    }
    m_Shape = actor->getShapes().front().get();
    // Both calls return early or do nothing while m_Shape is null, so they have to follow the
    // assignment. The second gives the new actor its contact report group.
    SetPoseFromTransform();
    SupportedMessagesDidChange(static_cast<int>(GetGameObject()->GetSupportedMessages()));
}

// Null is a normal answer: CreateOnBody then builds the shape without a skeleton.
physicskit::CCDSkeleton* Collider::CreateCCDSkeleton(float)
{
    return nullptr;
}

std::uint16_t Collider::GetMaterialIndex() const
{
    const PhysicMaterial* material = m_Material.Resolve();
    // A negative index falls back to 0 like a missing material, as the cast below would turn -1
    // into 65535.
    if (material == nullptr || material->GetMaterialIndex() < 0)
        return 0;
    return static_cast<std::uint16_t>(material->GetMaterialIndex());
}

void Collider::SetMaterial(PPtr<PhysicMaterial> material)
{
    m_Material = material;
    if (m_Shape != nullptr)
        m_Shape->setMaterial(GetMaterialIndex());
}

void Collider::SetIsTrigger(bool trigger)
{
    m_IsTrigger = trigger;
    // The flags go first so that the mass is spread with the shape's new trigger state.
    ApplyTriggerFlags();
    UpdateMassDistribution();
}

void Collider::ApplyTriggerFlags()
{
    if (m_Shape == nullptr)
        return;
    // Both flags are written whether on or off, so a collider that stops being a trigger also
    // becomes visible to raycasts again.
    m_Shape->setFlag(physicskit::ShapeFlagTrigger, m_IsTrigger);
    m_Shape->setFlag(physicskit::ShapeFlagDisableRaycasting, m_IsTrigger && !RaycastsHitTriggers());
}

void Collider::SupportedMessagesDidChange(int supportedMessages)
{
    Super::SupportedMessagesDidChange(supportedMessages);
    // An actor with a body can carry shapes of several colliders, so one collider's messages do
    // not decide its group here.
    if (m_Shape == nullptr || m_Shape->getActor().userData != nullptr)
        return;
    m_Shape->getActor().setGroup(ContactReportGroup(supportedMessages));
}

std::uint16_t Collider::ContactReportGroup(int supportedMessages)
{
    // Stay is tested first and wins when an object supports both kinds, giving group 2.
    if ((supportedMessages & GameObject::kSupportsCollisionStay) != 0)
        return kReportsStayGroup;
    if ((supportedMessages & GameObject::kSupportsCollisionEnterExit) != 0)
        return kReportsEnterExitGroup;
    return kSilentGroup;
}

AABB Collider::GetBounds()
{
    // Without a shape the bounds shrink to a box of zero size at the transform's position.
    if (m_Shape == nullptr)
        return AABB(GetTransform().GetPosition(), Vector3f(0, 0, 0));
    constexpr float kHuge = std::numeric_limits<float>::max();
    physicskit::Vec3 min{kHuge, kHuge, kHuge};
    physicskit::Vec3 max{-kHuge, -kHuge, -kHuge};
    m_Shape->getWorldBounds(min, max);
    // The box is stored as centre and half size: a minimum of 2 and a maximum of 6 on an axis give
    // centre 4 and extent 2.
    return AABB((FromKitVector(min) + FromKitVector(max)) * 0.5f, (FromKitVector(max) - FromKitVector(min)) * 0.5f);
}

Vector3f Collider::ClosestPointOnBounds(const Vector3f& position, float& outSqrDistance)
{
    if (m_Shape == nullptr)
    {
        Vector3f own = GetTransform().GetPosition();
        // The distance is squared: a transform at (3, 4, 0) seen from the origin gives 25, not 5.
        outSqrDistance = SqrMagnitude(own - position);
        return own;
    }
    Vector3f closest;
    BoxClosestPoint(position, GetBounds(), closest, outSqrDistance);
    return closest;
}

bool Collider::Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& outHit) const
{
    if (m_Shape == nullptr)
        return false;
    constexpr float kHuge = std::numeric_limits<float>::max();
    // Infinity is replaced by the largest finite float; other lengths pass through unchanged.
    const float distance = maxDistance == std::numeric_limits<float>::infinity() ? kHuge : maxDistance;
    physicskit::RaycastHit kitHit;
    // On a miss outHit is left untouched, so callers must look at the return value first.
    if (!m_Shape->raycast({ToKitVector(origin), ToKitVector(direction)}, distance, kAllRaycastHints, kitHit, false))
        return false;
    outHit = ConvertRaycastHit(kitHit);
    return true;
}

// Feeds both the static pose and the pose relative to a body, so a change here moves colliders of
// both kinds.
void Collider::GetShapeWorldPose(Vector3f& outPosition, Quaternionf& outRotation) const
{
    GetTransform().GetPositionAndRotation(outPosition, outRotation);
}

void Collider::SetPoseFromTransform()
{
    Vector3f position;
    Quaternionf rotation;
    GetShapeWorldPose(position, rotation);
    SetStaticPose(ToKitPose(position, rotation));
}

void Collider::SetStaticPose(const physicskit::Mat34& pose)
{
    // A shape on a body is skipped, since its place is kept as a local pose by
    // ApplyTransformChange.
    if (m_Shape != nullptr && m_Shape->getActor().userData == nullptr)
        m_Shape->setGlobalPose(pose);
}

void Collider::MoveStaticActor(const Vector3f& position, const Quaternionf& rotation)
{
    if (m_Shape == nullptr || m_Shape->getActor().userData != nullptr)
        return;
    // Moves the whole actor and leaves the shape's pose within it alone, whereas SetStaticPose
    // places the shape itself.
    m_Shape->getActor().setGlobalPosition(ToKitVector(position));
    m_Shape->getActor().setGlobalOrientationQuat(ToKitQuaternion(rotation));
}

bool Collider::GetRelativePose(const Transform& bodyTransform, Matrix4x4f& outPose) const
{
    Vector3f position;
    Quaternionf rotation;
    GetShapeWorldPose(position, rotation);
    Vector3f bodyPosition;
    Quaternionf bodyRotation;
    bodyTransform.GetPositionAndRotation(bodyPosition, bodyRotation);
    // Equal poses, as for a collider placed without offset on the body's own object, give an
    // identity free of rounding.
    if (position == bodyPosition && rotation == bodyRotation)
    {
        outPose.SetIdentity();
        return true;
    }
    Matrix4x4f toBody;
    toBody.SetTRInverse(bodyPosition, bodyRotation);
    Matrix4x4f shapePose;
    shapePose.SetTR(position, rotation);
    // The inverse body pose times the shape pose: without rotation, a body at x = 5 and a shape at
    // x = 7 give x = 2. Neither matrix includes scale.
    MultiplyMatrices3x4(toBody, shapePose, outPose);
    if (IsFiniteMatrix(outPose))
        return true;
    LogConsoleMessage("Invalid parameter because it was infinity or nan.", 0, __FILE__, __LINE__, kLogError);
    return false;
}

void Collider::ReattachIfParentChanged(int changeMask)
{
    // The parent bit is tested before the walk up the hierarchy. A new parent under the same body
    // keeps the shape; only a different nearest body, or gaining or losing one, forces a rebuild.
    if (m_Shape != nullptr && (changeMask & Transform::ChangedParent) != 0 &&
        FindAttachedRigidbody(nullptr) != GetAttachedRigidbody())
        ReCreate();
}

void Collider::TransformChanged(int changeMask)
{
    ApplyTransformChange(changeMask, Transform::ChangedScale | kForceMassUpdate);
}

void Collider::ApplyTransformChange(int changeMask, int massUpdateBits)
{
    // Comes first because it may replace the shape, or fail to build a new one, which is why
    // m_Shape is tested only afterwards.
    ReattachIfParentChanged(changeMask);
    if (m_Shape == nullptr)
        return;
    if (Rigidbody* body = GetAttachedRigidbody())
    {
        Matrix4x4f pose;
        // If the new pose is not finite, the shape keeps its last local pose.
        if (GetRelativePose(body->GetTransform(), pose))
            m_Shape->setLocalPose(ToKitPose(pose));
        // A collider on a child object can shift relative to the body, so any change it reports
        // spreads the mass anew. On the body's own object a plain move changes nothing, and only
        // the bits in massUpdateBits count.
        if (body->GetGameObject() != GetGameObject() || (changeMask & massUpdateBits) != 0)
            UpdateMassDistribution();
    }
    else
    {
        SetPoseFromTransform();
    }
    if ((changeMask & Transform::ChangedScale) != 0)
        ScaleChanged();
}
