/*
 * Ties each CharacterController to a capsule controller of the physics kit and carries positions
 * both ways between it and the Transform. A shared ControllerSet holds the kit's manager, the list
 * of live controllers and the one hit report they use; the manager has to exist before Create can
 * build anything. Move pushes the capsule through the kit, hands the touched shapes to scripts and
 * then writes the new position to the Transform, and SimpleMove adds gravity on top of Move.
 * UpdateControllers lets the kit update and sets the Transforms from their controllers, while a
 * Transform moved from elsewhere teleports the capsule through TransformChanged.
 */
#include "Runtime/Dynamics/CharacterController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "External/physicskit/Actor.h"
#include "External/physicskit/Controller.h"
#include "External/physicskit/Shape.h"
#include "External/physicskit/UserAllocator.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/KitPose.h"
#include "Runtime/Dynamics/KitVector.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliderSizes.h"
#include "Runtime/Dynamics/StillAliveWalk.h"
#include "Runtime/GameCode/MeshRendererAccess.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace {

// The kit's controller library allocates straight from the system heap.
class ControllerManagerAllocator final : public physicskit::UserAllocator
{
public:
    void* malloc(std::size_t size) override { return std::malloc(size); }
    void* realloc(void* memory, std::size_t size) override { return std::realloc(memory, size); }
    void free(void* memory) override { std::free(memory); }
};

// Hits are gathered while the kit is still moving the capsule and delivered afterwards, so their
// values are copied instead of keeping the kit's hit object. The collider stays a raw pointer and
// relies on Move locking immediate destruction during delivery.
struct PendingHit
{
    Collider* collider;
    Vector3f point;
    Vector3f normal;
    Vector3f moveDirection;
    float moveLength;
};

// Collects what a kit move touched, for the objects that want to hear of it.
class ControllerHitReport final : public physicskit::UserControllerHitReport
{
public:
    physicskit::ControllerAction onShapeHit(const physicskit::ControllerShapeHit& hit) override
    {
        // Create stores a CharacterController pointer in the controller's userData, so this cast
        // has to name the same type.
        auto* owner = static_cast<CharacterController*>(hit.controller->userData);
        GameObject* gameObject = owner != nullptr ? owner->GetGameObject() : nullptr;
        // Objects that do not handle the message are filtered out here, so the list grows only for
        // hits somebody listens to.
        if (gameObject != nullptr && gameObject->WillHandleMessage(kOnControllerColliderHit))
        {
            pending.push_back({static_cast<Collider*>(hit.shape->userData),
                               Vector3f(float(hit.worldPos.x), float(hit.worldPos.y), float(hit.worldPos.z)),
                               FromKitVector(hit.worldNormal), FromKitVector(hit.dir), hit.length});
        }
        return physicskit::ControllerActionNone;
    }
    physicskit::ControllerAction onControllerHit(const physicskit::ControllersHit&) override
    {
        return physicskit::ControllerActionNone;
    }

    std::vector<PendingHit> pending;
};

struct ControllerSet
{
    // The manager is created with this allocator's address, so the allocator has to live at least
    // as long as the manager.
    ControllerManagerAllocator allocator;
    physicskit::ControllerManager* manager = nullptr;
    IntrusiveList<CharacterController> controllers;
    // The controllers an update walks, kept so an update allocates nothing for them.
    std::vector<int> walked;
    ControllerHitReport hitReport;
};

// Built on first use, so no start-up order between source files matters.
ControllerSet& Controllers()
{
    static ControllerSet set;
    return set;
}

physicskit::ExtendedVec3 ToExtended(const Vector3f& v)
{
    return {double(v.x), double(v.y), double(v.z)};
}

Vector3f FromExtended(const physicskit::ExtendedVec3& v)
{
    return Vector3f(float(v.x), float(v.y), float(v.z));
}

// A missing time manager counts as paused time: Move then reports no velocity and SimpleMove gains
// no speed.
float CurrentDeltaTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

}  // namespace

void CreateCharacterControllerManager()
{
    ControllerSet& set = Controllers();
    set.manager = physicskit::CreateControllerManager(&set.allocator);
}

// ReleaseController calls through the manager pointer, so components have to give up their
// controllers before this runs.
void DestroyCharacterControllerManager()
{
    ControllerSet& set = Controllers();
    if (set.manager == nullptr)
        return;
    physicskit::ReleaseControllerManager(*set.manager);
    set.manager = nullptr;
}

CharacterController::CharacterController(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

CharacterController::~CharacterController()
{
    // Inside a destructor the call resolves to this class's Cleanup, so the capsule is released
    // and the list node unlinked before the base parts go.
    Cleanup();
}

IMPLEMENT_OBJECT_SERIALIZE(CharacterController)

void CharacterController::Reset()
{
    Super::Reset();
    // These numbers repeat the member initialisers in the header; change both together, or a new
    // component and a reset one will differ.
    m_MinMoveDistance = 0.0f;
    m_SkinWidth = 0.08f;
    m_SlopeLimit = 45.0f;
    m_StepOffset = 0.3f;
    m_Height = 2.0f;
    m_Radius = 0.3f;
    m_Center = Vector3f(0, 0, 0);
}

void CharacterController::ContextReset()
{
    AABB bounds;
    if (!GetMeshRendererAccess().CalculateObjectBounds(*GetGameObject(), bounds))
    {
        SetRadius(0.5f);
        SetHeight(2.0f);
        return;
    }
    // Measured from the object's origin, not from the middle of the bounds: centre (0, 1, 0) with
    // extent (0.5, 1, 0.5) gives the far side (0.5, 2, 0.5), so radius 0.5 and height 4.
    const Vector3f farSide = bounds.m_Center + bounds.m_Extent;
    SetRadius(std::max(farSide.x, farSide.z));
    SetHeight(2.0f * farSide.y);
}

void CharacterController::FinishLoad(int awakeMode)
{
    if (IsActive())
        Create(nullptr);
    Super::FinishLoad(awakeMode);
}

Vector3f CharacterController::GetWorldCenter() const
{
    return GetTransform().TransformPoint(m_Center);
}

void CharacterController::GetGlobalExtents(float& outRadius, float& outHeight) const
{
    ScaledCapsuleExtents(m_Radius, m_Height, GetTransform().GetLossyScale(), outRadius, outHeight);
}

AABB CharacterController::GetBounds()
{
    if (m_Controller == nullptr)
        return Super::GetBounds();
    const Vector3f scale = Abs(GetTransform().GetLossyScale());
    const float radius = std::max(std::abs(m_Radius * std::max({scale.x, scale.y, scale.z})), kMinimumPrimitiveSize);
    return AABB(GetWorldCenter(), Vector3f(radius, radius, radius));
}

// Builds the capsule from the stored settings and replaces any former one; the body argument plays
// no part. Without a manager or a scene it returns before touching the old controller.
void CharacterController::Create(Rigidbody*)
{
    ControllerSet& set = Controllers();
    physicskit::Scene* scene = GetDynamicsScene();
    if (set.manager == nullptr || scene == nullptr)
        return;
    physicskit::CapsuleControllerDesc desc;
    desc.position = ToExtended(GetWorldCenter());
    // The kit gets the cosine of the angle: 45 degrees becomes about 0.707 and 60 becomes 0.5. An
    // angle such as 120 would give -0.5 and is held at 0.
    desc.slopeLimit = std::max(0.0f, std::cos(m_SlopeLimit * std::numbers::pi_v<float> / 180.0f));
    desc.skinWidth = m_SkinWidth;
    desc.stepOffset = m_StepOffset;
    GetGlobalExtents(desc.radius, desc.height);
    desc.callback = &set.hitReport;
    desc.userData = this;
    desc.interactionMode = 2;
    // The old controller goes first, which also frees the list node for the PushBack below. If
    // creation then fails, the component is left without a controller.
    ReleaseController();
    m_Controller = set.manager->createController(scene, desc);
    if (m_Controller == nullptr)
    {
        LogConsoleMessage(FormatString("Could not create the character controller of '%s'.", GetGameObject()->GetName()).c_str(),
                          0, __FILE__, __LINE__, kLogError, GetInstanceID());
        return;
    }
    physicskit::Shape* shape = m_Controller->getActor()->getShapes().front().get();
    // In a hit the controller's userData names the mover and the shape's names what was touched,
    // so both are set.
    shape->userData = this;
    shape->setGroup(static_cast<std::uint16_t>(GetGameObject()->GetLayer()));
    SetShape(shape);
    // SetDetectCollisions only stores its value while there is no controller, so a new one has to
    // be told here.
    m_Controller->setCollision(m_DetectCollisions);
    set.controllers.PushBack(m_ListNode);
}

void CharacterController::ReleaseController()
{
    if (m_Controller == nullptr)
        return;
    // The controller owns the shape, so the collider lets go of it first; after the release its
    // pointer would dangle.
    SetShape(nullptr);
    Controllers().manager->releaseController(*m_Controller);
    m_Controller = nullptr;
    m_ListNode.Unlink();
}

void CharacterController::Cleanup()
{
    ReleaseController();
}

// Works out both capsule sizes from the fields and the Transform's scale, which is why SetHeight
// and SetRadius just store their value and call it. Without a controller nothing is lost, as
// Create reads the same fields.
void CharacterController::ScaleChanged()
{
    if (m_Controller == nullptr)
        return;
    float radius = 0.0f;
    float height = 0.0f;
    GetGlobalExtents(radius, height);
    m_Controller->setRadius(radius);
    m_Controller->setHeight(height);
}

void CharacterController::TransformChanged(int changeMask)
{
    ReattachIfParentChanged(changeMask);
    if (m_Controller == nullptr)
        return;
    if ((changeMask & Transform::ChangedScale) != 0)
        ScaleChanged();
    if ((changeMask & Transform::ChangedPosition) != 0)
    {
        m_Controller->setPosition(ToExtended(GetWorldCenter()));
        m_VerticalSpeed = 0.0f;
    }
}

// Runs one kit move, delivers its hits, then stores flags, velocity and position. The flags are
// stored only after the callbacks, so a script that asks IsGrounded inside one gets the answer of
// an earlier move.
std::uint32_t CharacterController::Move(const Vector3f& motion)
{
    if (m_Controller == nullptr)
        return 0;
    std::uint32_t flags = 0;
    const physicskit::ExtendedVec3 before = m_Controller->getPosition();
    m_Controller->reportSceneChanged();
    PhysicsManager* manager = GetPhysicsManager();
    // Without a physics manager all bits are set, so no layer is masked out.
    const std::uint32_t groups = manager != nullptr ? manager->GetLayerCollisionMask(static_cast<int>(GetGameObject()->GetLayer()))
                                                    : 0xFFFFFFFFu;
    m_Controller->move(ToKitVector(motion), groups, m_MinMoveDistance, flags, 1.0f);

    // Scripts may not destroy objects at once in the callbacks; each move
    // hands out only its own hits, also when a callback moves again.
    const bool wasLocked = IsImmediateDestructionLocked();
    SetImmediateDestructionLocked(true);
    std::vector<PendingHit> hits;
    hits.swap(Controllers().hitReport.pending);
    for (const PendingHit& hit : hits)
    {
        ControllerColliderHit record{this, hit.collider, hit.point, hit.normal, hit.moveDirection, hit.moveLength, false};
        MessageData data = MessageData::FromPointer(&record, kControllerHitMessageParameter);
        GetGameObject()->SendMessageToComponents(kOnControllerColliderHit, data);
        // A callback can cause the controller to be released. The lock is put back and the flags
        // are returned, but velocity and Transform stay as they are, since there is no capsule
        // left to read.
        if (m_Controller == nullptr)
        {
            SetImmediateDestructionLocked(wasLocked);
            return flags;
        }
    }
    // The former state is restored rather than cleared, so a nested Move does not lift the lock
    // its caller still depends on.
    SetImmediateDestructionLocked(wasLocked);

    m_CollisionFlags = flags;
    // Landing ends the fall; otherwise gravity would pile up while walking and the next ledge
    // would start with a fast drop. Upward speed is kept.
    if ((flags & kCollidedBelow) != 0 && m_VerticalSpeed < 0.0f)
        m_VerticalSpeed = 0.0f;
    const physicskit::ExtendedVec3 after = m_Controller->getPosition();
    const Vector3f moved(float(after.x) - float(before.x), float(after.y) - float(before.y), float(after.z) - float(before.z));
    // Paused time gives no velocity rather than an infinite one.
    const float deltaTime = CurrentDeltaTime();
    m_Velocity = deltaTime > 0.0f ? moved * (1.0f / deltaTime) : Vector3f(0, 0, 0);
    Transform& transform = GetTransform();
    // The capsule's centre lies off the object's origin by the rotated and scaled m_Center. With
    // centre (0, 1, 0), scale 2 and no rotation the offset is (0, 2, 0), so a capsule ending at
    // (5, 2, 0) puts the object at (5, 0, 0).
    const Vector3f centerOffset = GetWorldCenter() - transform.GetPosition();
    transform.SetPositionSilently(FromExtended(after) - centerOffset);
    return flags;
}

bool CharacterController::SimpleMove(const Vector3f& speed)
{
    const float deltaTime = CurrentDeltaTime();
    // Gravity is added on the ground too: with -9.81 and a step of 0.02 s the speed goes from 0 to
    // about -0.196, a push of 0.004 downwards. It keeps the capsule pressed on the ground, so that
    // the move can report contact below again.
    if (const PhysicsManager* manager = GetPhysicsManager())
        m_VerticalSpeed += deltaTime * manager->GetGravity().y;
    Vector3f velocity;
    // Tests the flags of the previous move, as this one has not happened yet. Until a move has
    // touched ground, the given speed has no effect.
    if (IsGrounded())
    {
        velocity = Vector3f(speed.x, m_VerticalSpeed, speed.z);
        m_LastGroundedSpeed = velocity;
    }
    else
    {
        velocity = Vector3f(m_LastGroundedSpeed.x, m_VerticalSpeed, m_LastGroundedSpeed.z);
    }
    Move(velocity * deltaTime);
    return IsGrounded();
}

// Rebuilds the controller, because the limit reaches the kit through the creation descriptor; the
// step offset is changed in place.
void CharacterController::SetSlopeLimit(float degrees)
{
    m_SlopeLimit = degrees;
    if (m_Controller != nullptr)
        Create(nullptr);
}

void CharacterController::SetStepOffset(float offset)
{
    m_StepOffset = offset;
    if (m_Controller != nullptr)
        m_Controller->setStepOffset(offset);
}

void CharacterController::SetCenter(const Vector3f& center)
{
    // Rebuilding places the capsule at the new world centre, which Create derives from this field.
    m_Center = center;
    if (m_Controller != nullptr)
        Create(nullptr);
}

void CharacterController::SetHeight(float height)
{
    m_Height = height;
    ScaleChanged();
}

void CharacterController::SetRadius(float radius)
{
    m_Radius = radius;
    ScaleChanged();
}

void CharacterController::SetDetectCollisions(bool detect)
{
    m_DetectCollisions = detect;
    if (m_Controller != nullptr)
        m_Controller->setCollision(detect);
}

void CharacterController::UpdateControllers()
{
    ControllerSet& set = Controllers();
    if (set.manager == nullptr)
        return;
    // The controllers write their own Transforms: they need not hear of it.
    MessageHandler& handler = GetMessageHandler();
    // If the message came through, TransformChanged would teleport each controller to where it
    // already is and clear its vertical speed, so no fall could build up.
    handler.SetMessageEnabled(kClassID, kOnTransformChanged.messageID, false);
    set.manager->updateControllers();
    // Other components of their objects still hear of it, and may destroy a controller.
    const auto collect = [&set](std::vector<int>& ids) {
        AppendInstanceIDs(set.controllers, ids, [](const CharacterController& controller) {
            return controller.GetInstanceID();
        });
    };
    VisitStillAlive<CharacterController>(set.walked, collect, [](CharacterController& controller) {
        // A component can outlive its controller when a listener called earlier in this walk led
        // to its release.
        if (controller.m_Controller == nullptr)
            return;
        Transform& transform = controller.GetTransform();
        // TransformPoint of the negated centre minus the position leaves just the rotated, scaled
        // offset from the capsule's centre back to the origin, the same correction Move makes.
        const Vector3f position = FromExtended(controller.m_Controller->getPosition()) +
                                  transform.TransformPoint(-controller.m_Center) - transform.GetPosition();
        transform.SetPosition(position);
    });
    // Has to follow the walk; left off, later Transform changes would no longer reach the
    // controllers.
    handler.SetMessageEnabled(kClassID, kOnTransformChanged.messageID, true);
}
