/*
 * Keeps a thin capsule shape in the physics kit matched to a segment hanging below a point of the
 * game object. Create builds the shape from the centre and length; the setters store a new value
 * and, once a shape exists, pass it on through TransformChanged. That method places the shape
 * relative to the attached body, or moves a static actor when there is no body, and resizes the
 * capsule when the scale changed.
 */
#include "Runtime/Dynamics/RaycastCollider.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "External/physicskit/PrimitiveShapes.h"
#include "Runtime/Dynamics/KitPose.h"
#include "Runtime/Dynamics/PrimitiveColliderSizes.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/GameCode/MeshRendererAccess.h"
#include "Runtime/Graphics/Transform/Transform.h"

namespace {

// A trigger probe is thick enough to be noticed; a solid one is a line.
constexpr float kTriggerProbeRadius = 0.05f;

}  // namespace

IMPLEMENT_OBJECT_SERIALIZE(RaycastCollider)

void RaycastCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0, 0, 0);
    m_Length = 1.0f;
}

void RaycastCollider::ContextReset()
{
    AABB bounds;
    if (!GetMeshRendererAccess().CalculateObjectBounds(*GetGameObject(), bounds))
        bounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 1, 0));
    // m_Extent is half the size, so the probe runs from the middle of the bounds to their bottom:
    // bounds 2 high give length 1.
    SetLength(bounds.m_Extent.y);
    SetCenter(bounds.m_Center);
}

void RaycastCollider::FinishLoad(int awakeMode)
{
    if (GetShape() != nullptr)
    {
        ScaleChanged();
        TransformChanged(Transform::ChangedPosition | Transform::ChangedRotation);
    }
    Super::FinishLoad(awakeMode);
}

float RaycastCollider::GetScaledLength() const
{
    // The absolute value keeps a mirrored object valid: length 1 under a Y scale of -2 gives 2.
    return std::max(std::abs(m_Length * GetTransform().GetLossyScale().y), kMinimumPrimitiveSize);
}

void RaycastCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (GetShape() != nullptr)
        TransformChanged(Transform::ChangedPosition | Transform::ChangedRotation);
}

void RaycastCollider::SetLength(float length)
{
    if (length == m_Length)
        return;
    m_Length = length;
    // The segment keeps hanging from m_Center: its middle moves with its length.
    if (GetShape() != nullptr)
        TransformChanged(Transform::ChangedPosition | Transform::ChangedRotation | Transform::ChangedScale);
}

void RaycastCollider::Create(Rigidbody* ignoreBody)
{
    Cleanup();
    physicskit::CapsuleShapeDesc desc;
    desc.radius = GetIsTrigger() ? kTriggerProbeRadius : kMinimumPrimitiveSize;
    desc.height = GetScaledLength();
    desc.flags |= physicskit::CapsuleFlagSwept;
    FinalizeCreate(desc, true, ignoreBody);
}

void RaycastCollider::ScaleChanged()
{
    GetShape()->isCapsule()->setHeight(GetScaledLength());
}

void RaycastCollider::GetShapeWorldPose(Vector3f& outPosition, Quaternionf& outRotation) const
{
    const Transform& transform = GetTransform();
    // m_Length goes in unscaled because TransformPoint applies the scale: centre 0 and length 1
    // give local y -0.5, which is 1 below an unrotated object at scale 2.
    outPosition = transform.TransformPoint(Vector3f(m_Center.x, m_Center.y - 0.5f * m_Length, m_Center.z));
    outRotation = transform.GetRotation() * AxisAngleToQuaternion(Vector3f(1, 0, 0), std::numbers::pi_v<float>);
}

void RaycastCollider::SetPoseFromTransform()
{
    Vector3f position;
    Quaternionf rotation;
    GetShapeWorldPose(position, rotation);
    MoveStaticActor(position, rotation);
}

void RaycastCollider::TransformChanged(int changeMask)
{
    if (GetShape() == nullptr)
        return;
    if (Rigidbody* body = GetAttachedRigidbody())
    {
        Matrix4x4f pose;
        // If GetRelativePose fails, the shape keeps the local pose it had.
        if (GetRelativePose(body->GetTransform(), pose))
            GetShape()->setLocalPose(ToKitPose(pose));
    }
    else
    {
        SetPoseFromTransform();
    }
    if ((changeMask & Transform::ChangedScale) != 0)
        ScaleChanged();
}
