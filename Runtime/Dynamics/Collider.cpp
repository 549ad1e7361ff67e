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
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace {

// Static actors report contacts by group: 2 with stay reports, 1 with enter and exit only.
constexpr std::uint16_t kStaticReportsStayGroup = 2;
constexpr std::uint16_t kStaticReportsEnterExitGroup = 1;
constexpr std::uint16_t kStaticSilentGroup = 0;
constexpr std::uint32_t kAllRaycastHints = 0xFFFFFFFFu;

bool RaycastsHitTriggers()
{
    PhysicsManager* manager = GetPhysicsManager();
    return manager == nullptr || manager->GetRaycastsHitTriggers();
}

void OnLayersChanged(Object* receiver, int, MessageData&)
{
    auto* collider = static_cast<Collider*>(receiver);
    if (physicskit::Shape* shape = collider->GetShape())
        shape->setGroup(static_cast<std::uint16_t>(collider->GetGameObject()->GetLayer()));
}

void OnForceRecreateCollider(Object* receiver, int, MessageData&)
{
    static_cast<Collider*>(receiver)->ReCreate();
}

void OnTransformChanged(Object* receiver, int, MessageData& data)
{
    static_cast<Collider*>(receiver)->TransformChanged(data.GetInt());
}

}  // namespace

Collider::Collider(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

Collider::~Collider()
{
    Cleanup();
}

IMPLEMENT_OBJECT_SERIALIZE(Collider)

void Collider::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnLayersChanged, &OnLayersChanged);
    RegisterMessageHandler(kClassID, kForceRecreateCollider, &OnForceRecreateCollider);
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
    if (m_Shape != nullptr)
    {
        SetMaterial(m_Material);
        ApplyTriggerFlags();
    }
    CreateIfNeeded();
}

physicskit::Shape* Collider::CreateIfNeeded()
{
    if (m_Shape == nullptr && IsActive() && m_Enabled)
        Create();
    return m_Shape;
}

void Collider::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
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
    if (m_Shape == nullptr)
        return;
    Cleanup();
    Create();
}

void Collider::Cleanup()
{
    if (m_Shape == nullptr)
        return;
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

void Collider::FinalizeCreate(physicskit::ShapeDesc& desc, bool setMaterial)
{
    if (m_IsTrigger)
    {
        desc.shapeFlags |= physicskit::ShapeFlagTrigger;
        if (!RaycastsHitTriggers())
            desc.shapeFlags |= physicskit::ShapeFlagDisableRaycasting;
    }
    desc.userData = this;
    if (setMaterial)
        desc.materialIndex = GetMaterialIndex();
    desc.group = static_cast<std::uint16_t>(GetGameObject()->GetLayer());
    if (!desc.isValid())
    {
        LogColliderError("This collider has some illegal parameters. Choose 'Reset' in the component popup menu to fix it.");
        return;
    }
    physicskit::Scene* scene = GetDynamicsScene();
    physicskit::ActorDesc actorDesc;
    actorDesc.shapes.push_back(&desc);
    physicskit::Actor* actor = scene != nullptr ? scene->createActor(actorDesc) : nullptr;
    if (actor == nullptr || actor->getNbShapes() == 0)
    {
        if (actor != nullptr)
            scene->releaseActor(*actor);
        LogColliderError("Could not create actor. Maybe you are using too many colliders or rigidbodies in your scene?");
        return;
    }
    m_Shape = actor->getShapes().front().get();
    SetPoseFromTransform();
    SupportedMessagesDidChange(static_cast<int>(GetGameObject()->GetSupportedMessages()));
}

physicskit::CCDSkeleton* Collider::CreateCCDSkeleton(float)
{
    return nullptr;
}

std::uint16_t Collider::GetMaterialIndex() const
{
    const PhysicMaterial* material = m_Material.Resolve();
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
    ApplyTriggerFlags();
}

void Collider::ApplyTriggerFlags()
{
    if (m_Shape == nullptr)
        return;
    m_Shape->setFlag(physicskit::ShapeFlagTrigger, m_IsTrigger);
    m_Shape->setFlag(physicskit::ShapeFlagDisableRaycasting, m_IsTrigger && !RaycastsHitTriggers());
}

void Collider::SupportedMessagesDidChange(int supportedMessages)
{
    Super::SupportedMessagesDidChange(supportedMessages);
    if (m_Shape == nullptr || m_Shape->getActor().userData != nullptr)
        return;
    std::uint16_t group = kStaticSilentGroup;
    if ((supportedMessages & GameObject::kSupportsCollisionStay) != 0)
        group = kStaticReportsStayGroup;
    else if ((supportedMessages & GameObject::kSupportsCollisionEnterExit) != 0)
        group = kStaticReportsEnterExitGroup;
    m_Shape->getActor().setGroup(group);
}

AABB Collider::GetBounds()
{
    if (m_Shape == nullptr)
        return AABB(GetTransform().GetPosition(), Vector3f(0, 0, 0));
    constexpr float kHuge = std::numeric_limits<float>::max();
    physicskit::Vec3 min{kHuge, kHuge, kHuge};
    physicskit::Vec3 max{-kHuge, -kHuge, -kHuge};
    m_Shape->getWorldBounds(min, max);
    return AABB((FromKitVector(min) + FromKitVector(max)) * 0.5f, (FromKitVector(max) - FromKitVector(min)) * 0.5f);
}

Vector3f Collider::ClosestPointOnBounds(const Vector3f& position, float& outSqrDistance)
{
    if (m_Shape == nullptr)
    {
        Vector3f own = GetTransform().GetPosition();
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
    const float distance = maxDistance == std::numeric_limits<float>::infinity() ? kHuge : maxDistance;
    physicskit::RaycastHit kitHit;
    if (!m_Shape->raycast({ToKitVector(origin), ToKitVector(direction)}, distance, kAllRaycastHints, kitHit, false))
        return false;
    outHit.point = FromKitVector(kitHit.worldImpact);
    outHit.normal = FromKitVector(kitHit.worldNormal);
    outHit.faceID = kitHit.faceID;
    outHit.distance = kitHit.distance;
    outHit.barycentricCoordinate = Vector2f(kitHit.u, kitHit.v);
    outHit.collider = static_cast<Collider*>(kitHit.shape->userData);
    return true;
}

void Collider::SetPoseFromTransform()
{
    Vector3f position;
    Quaternionf rotation;
    GetTransform().GetPositionAndRotation(position, rotation);
    SetStaticPose(ToKitPose(position, rotation));
}

void Collider::SetStaticPose(const physicskit::Mat34& pose)
{
    if (m_Shape != nullptr && m_Shape->getActor().userData == nullptr)
        m_Shape->setGlobalPose(pose);
}

void Collider::TransformChanged(int changeMask)
{
    if (m_Shape == nullptr)
        return;
    SetPoseFromTransform();
    if ((changeMask & Transform::ChangedScale) != 0)
        ScaleChanged();
}
