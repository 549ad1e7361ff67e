/*
 * Keeps one kit joint matching the component's bodies, frame and break values while the component
 * is active. CreateKitJoint is the main path: a derived class supplies the descriptor and its
 * settings, FinalizeDescriptor adds bodies and frames, and the result updates the existing joint
 * or creates a new one. ApplySettings and ApplyFrame are shorter paths that change a live joint in
 * place. ReleaseKitJoint can be called repeatedly, so deactivation, failed builds and destruction
 * all use it.
 */
#include "Runtime/Dynamics/Joint.h"

#include "External/physicskit/Joint.h"
#include "External/physicskit/Scene.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/KitPose.h"
#include "Runtime/Dynamics/KitVector.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/MeshRendererAccess.h"
#include "Runtime/Geometry/VectorInterpolation.h"
#include "Runtime/Graphics/Transform/Transform.h"

namespace {

// Compared with a squared length, so axes shorter than about 0.0032 count as zero.
constexpr float kZeroAxis = 1e-5f;

// Break values reach the kit finite: +infinity becomes the largest float.
float KitBreakValue(float value)
{
    return value == std::numeric_limits<float>::infinity() ? physicskit::kUnlimited : value;
}

Transform& TransformOf(const Component& component)
{
    // Both pointers are used directly: the component must be on a game object that has a
    // Transform.
    return *component.GetGameObject()->QueryComponent<Transform>();
}

// The body's actor made sure of and placed where its Transform is.
physicskit::Actor* ReadyActor(Rigidbody& body)
{
    body.Create(body.IsActive());
    body.SyncPoseFromTransform();
    return body.GetActor();
}

}  // namespace

Joint::Joint(MemLabelId label, ObjectCreationMode mode) : Super(label, mode) {}

Joint::~Joint()
{
    ReleaseKitJoint();
}

IMPLEMENT_OBJECT_SERIALIZE(Joint)

void Joint::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    if (IsActive())
        CreateKitJoint();
    else
        ReleaseKitJoint();
}

void Joint::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    ReleaseKitJoint();
}

void Joint::Reset()
{
    Super::Reset();
    AABB bounds;
    const bool hasBounds = GetGameObject() != nullptr && GetMeshRendererAccess().CalculateObjectBounds(*GetGameObject(), bounds);
    // Puts the anchor at the top of the object's bounds: centre y 0.5 and extent y 0.5 give (0, 1,
    // 0). Without bounds it is the origin.
    m_Anchor = hasBounds ? Vector3f(0, bounds.m_Center.y + bounds.m_Extent.y, 0) : Vector3f(0, 0, 0);
    m_Axis = Vector3f(1, 0, 0);
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* gameObject = GetGameObject();
    Rigidbody* own = gameObject != nullptr ? gameObject->QueryComponent<Rigidbody>() : nullptr;
    // A body cannot be joined to itself, so a reference to the joint's own body is cleared.
    // Comparing IDs avoids resolving the reference.
    if (own != nullptr && m_ConnectedBody.GetInstanceID() == own->GetInstanceID())
        m_ConnectedBody = nullptr;
}

Rigidbody* Joint::GetConnectedBody() const
{
    return m_ConnectedBody.Resolve();
}

void Joint::SetConnectedBody(Rigidbody* body)
{
    // A null body counts as ID 0, so clearing an empty connection rebuilds nothing.
    if (m_ConnectedBody.GetInstanceID() == (body != nullptr ? body->GetInstanceID() : 0))
        return;
    m_ConnectedBody = body;
    if (IsActive())
        CreateKitJoint();
}

void Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    // The kit takes both break values in one call, so the unchanged one is sent along.
    if (m_KitJoint != nullptr)
        m_KitJoint->setBreakable(KitBreakValue(m_BreakForce), KitBreakValue(m_BreakTorque));
}

void Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    if (m_KitJoint != nullptr)
        m_KitJoint->setBreakable(KitBreakValue(m_BreakForce), KitBreakValue(m_BreakTorque));
}

void Joint::ReleaseKitJoint()
{
    if (m_KitJoint == nullptr)
        return;
    if (physicskit::Scene* scene = GetDynamicsScene())
        scene->releaseJoint(*m_KitJoint);
    m_KitJoint = nullptr;
}

std::unique_ptr<physicskit::JointDesc> Joint::NewKitDescriptor() const
{
    // The base class has no kit type; a null descriptor makes CreateKitJoint stop before touching
    // anything.
    return nullptr;
}

void Joint::WriteSettings(physicskit::JointDesc&) const {}

std::unique_ptr<physicskit::JointDesc> Joint::ReadKitDescriptor() const
{
    // A fresh descriptor is overwritten with the live joint's state, so callers can change a few
    // fields and load it back without losing the rest.
    std::unique_ptr<physicskit::JointDesc> desc = NewKitDescriptor();
    if (desc != nullptr && m_KitJoint != nullptr)
        m_KitJoint->saveToDesc(*desc);
    return desc;
}

void Joint::CreateKitJoint()
{
    physicskit::Scene* scene = GetDynamicsScene();
    std::unique_ptr<physicskit::JointDesc> desc = NewKitDescriptor();
    if (scene == nullptr || desc == nullptr)
        return;
    // Only a simulating joint is worth reading back; otherwise the descriptor keeps its defaults.
    // Settings are written afterwards so that the stored fields win over what was read.
    if (m_KitJoint != nullptr && m_KitJoint->getState() == physicskit::JointStateSimulating)
        m_KitJoint->saveToDesc(*desc);
    WriteSettings(*desc);
    if (!FinalizeDescriptor(*desc))
        return;
    // FinalizeDescriptor may have released the joint, so the pointer is tested again here. A joint
    // that survived is updated in place.
    if (m_KitJoint != nullptr)
    {
        m_KitJoint->loadFromDesc(*desc);
        if (m_KitJoint->getState() != physicskit::JointStateBroken)
            return;
        // A broken kit joint never comes back: a new one takes its place.
        ReleaseKitJoint();
    }
    m_KitJoint = scene->createJoint(*desc);
}

void Joint::ApplySettings()
{
    // A broken joint stays broken here; only CreateKitJoint replaces it. Bodies and frames are
    // left as the live joint has them.
    if (m_KitJoint == nullptr || m_KitJoint->getState() == physicskit::JointStateBroken)
        return;
    std::unique_ptr<physicskit::JointDesc> desc = ReadKitDescriptor();
    if (desc == nullptr)
        return;
    WriteSettings(*desc);
    m_KitJoint->loadFromDesc(*desc);
}

bool Joint::FinalizeDescriptor(physicskit::JointDesc& desc)
{
    desc.maxForce = KitBreakValue(m_BreakForce);
    desc.maxTorque = KitBreakValue(m_BreakTorque);
    // Lets code that holds only the kit joint find this component.
    desc.userData = this;
    Rigidbody* own = GetGameObject()->QueryComponent<Rigidbody>();
    if (own == nullptr)
    {
        ReleaseKitJoint();
        return false;
    }
    // The two actor slots are always used as a pair: the own body takes slot 0 and the connected
    // one slot 1, or the reverse when SwapsBodies is true.
    const int ownSlot = SwapsBodies() ? 1 : 0;
    physicskit::Actor* ownActor = ReadyActor(*own);
    Rigidbody* connected = GetConnectedBody();
    // An absent or inactive connected body gives a null actor, which ties the joint to the world.
    physicskit::Actor* connectedActor = connected != nullptr && connected != own && connected->IsActive() ? ReadyActor(*connected) : nullptr;
    const bool changed = desc.actor[ownSlot] != ownActor || desc.actor[1 - ownSlot] != connectedActor;
    desc.actor[ownSlot] = ownActor;
    desc.actor[1 - ownSlot] = connectedActor;
    // A joint between other actors is dropped, which makes CreateKitJoint create a new one instead
    // of reloading the old.
    if (changed)
        ReleaseKitJoint();
    // Frames of a surviving joint are kept. Computing them again from the current poses would take
    // any drift between the bodies as the new rest position.
    if (!m_FramesWritten || m_KitJoint == nullptr)
    {
        WriteLocalFrames(desc, kAxisFrames | kAnchorFrames);
        m_FramesWritten = true;
    }
    return ownActor != nullptr;
}

// Expresses one world-space frame in the space of each body, so both sides describe the same point
// and directions at this moment. With no connected body, that side keeps the world values. The
// mask limits the writing to the anchor or to the axis and normal.
void Joint::WriteLocalFrames(physicskit::JointDesc& desc, int mask) const
{
    Vector3f anchor;
    Vector3f axis;
    Vector3f normal;
    CalculateWorldFrame(anchor, axis, normal);
    const Rigidbody* connected = GetConnectedBody();
    const Transform* frames[2] = {&TransformOf(*this), connected != nullptr ? &TransformOf(*connected) : nullptr};
    const int ownSlot = SwapsBodies() ? 1 : 0;
    for (int side = 0; side < 2; ++side)
    {
        const int slot = side == 0 ? ownSlot : 1 - ownSlot;
        Vector3f position;
        Quaternionf rotation;
        if (frames[side] != nullptr)
            frames[side]->GetPositionAndRotation(position, rotation);
        // The conjugate of a unit quaternion is its inverse, turning world directions into local
        // ones.
        const Quaternionf toLocal = Conjugate(rotation);
        // Only position and rotation are undone, not scale. An anchor (0, 1, 0) on an unrotated
        // object scaled by 2 lies 2 above its position and is written as (0, 2, 0).
        if ((mask & kAnchorFrames) != 0)
            desc.localAnchor[slot] = ToKitVector(frames[side] != nullptr ? RotateVector(toLocal, anchor - position) : anchor);
        if ((mask & kAxisFrames) != 0)
        {
            desc.localAxis[slot] = ToKitVector(frames[side] != nullptr ? RotateVector(toLocal, axis) : axis);
            desc.localNormal[slot] = ToKitVector(frames[side] != nullptr ? RotateVector(toLocal, normal) : normal);
        }
    }
}

Vector3f Joint::GetAxisOrX() const
{
    return SqrMagnitude(m_Axis) < kZeroAxis ? Vector3f(1, 0, 0) : m_Axis;
}

void Joint::CalculateWorldFrame(Vector3f& outAnchor, Vector3f& outAxis, Vector3f& outNormal) const
{
    Vector3f axis = GetAxisOrX();
    // The normal is perpendicular to both the axis and the line to the anchor: anchor (0, 1, 0)
    // with axis (1, 0, 0) gives (0, 0, 1). A zero anchor gives a zero vector, leaving the choice
    // of direction to OrthoNormalize.
    Vector3f normal = Cross(-m_Anchor, axis);
    OrthoNormalize(axis, normal);
    const Transform& transform = TransformOf(*this);
    outAnchor = transform.TransformPoint(m_Anchor);
    const Quaternionf rotation = transform.GetRotation();
    outAxis = RotateVector(rotation, axis);
    outNormal = RotateVector(rotation, normal);
}

void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    ApplyFrame(kAxisFrames);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ApplyFrame(kAnchorFrames);
}

void Joint::ApplyFrame(int mask)
{
    // Without a live joint the stored field is enough, since CreateKitJoint writes both frames for
    // a new joint.
    if (!IsActive() || m_KitJoint == nullptr)
        return;
    std::unique_ptr<physicskit::JointDesc> desc = ReadKitDescriptor();
    if (desc == nullptr)
        return;
    WriteLocalFrames(*desc, mask);
    m_KitJoint->loadFromDesc(*desc);
}
