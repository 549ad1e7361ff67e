/*
 * Keeps a physics kit capsule in step with the stored radius, height, direction and centre and
 * with the Transform's scale. Radius and height pass through GetGlobalExtents, which creation,
 * ScaleChanged and GetBounds share, so shape and bounds use the same figures. Direction and centre
 * exist for the kit only in the pose from GetShapeWorldPose. That is why some setters call
 * ScaleChanged and others TransformChanged, in both cases only once a shape exists.
 */
#include "Runtime/Dynamics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "External/physicskit/Actor.h"
#include "External/physicskit/PrimitiveShapes.h"
#include "Runtime/Dynamics/CCDSkeletonMesh.h"
#include "Runtime/Dynamics/KitPose.h"
#include "Runtime/Dynamics/KitVector.h"
#include "Runtime/Dynamics/PrimitiveColliderSizes.h"
#include "Runtime/GameCode/MeshRendererAccess.h"
#include "Runtime/Graphics/Transform/Transform.h"

namespace {

constexpr float kQuarterTurn = std::numbers::pi_v<float> * 0.5f;

// Turns the kit capsule's own y axis onto the chosen local axis.
Quaternionf DirectionRotation(int direction)
{
    // A quarter turn about x takes y to z, and one about z takes y to -x; the sign does not matter
    // because a capsule is the same from both ends. The default, which also catches values other
    // than 0 to 2, is a half turn that leaves the capsule along y.
    switch (direction)
    {
    case 2:
        return AxisAngleToQuaternion(Vector3f(1, 0, 0), kQuarterTurn);
    case 0:
        return AxisAngleToQuaternion(Vector3f(0, 0, 1), kQuarterTurn);
    default:
        return AxisAngleToQuaternion(Vector3f(1, 0, 0), 2.0f * kQuarterTurn);
    }
}

}  // namespace

IMPLEMENT_OBJECT_SERIALIZE(CapsuleCollider)

void CapsuleCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Height = 1.0f;
    m_Direction = 1;
    m_Center = Vector3f(0, 0, 0);
}

// The fit takes y as the long axis and leaves m_Direction as it is: half extents (0.5, 1, 0.3)
// give radius 0.5 and height 2. The wider of x and z is used so that the capsule is not narrower
// than the bounds on either axis.
void CapsuleCollider::ContextReset()
{
    AABB bounds;
    if (!GetMeshRendererAccess().CalculateObjectBounds(*GetGameObject(), bounds))
        bounds = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    SetRadius(std::max(bounds.m_Extent.x, bounds.m_Extent.z));
    SetHeight(2.0f * bounds.m_Extent.y);
    SetCenter(bounds.m_Center);
}

void CapsuleCollider::FinishLoad(int awakeMode)
{
    // An existing shape may still carry its earlier dimensions and pose, so both are refreshed
    // before the base class finishes.
    if (GetShape() != nullptr)
    {
        ScaleChanged();
        TransformChanged(kForceMassUpdate | Transform::ChangedPosition | Transform::ChangedRotation);
    }
    Super::FinishLoad(awakeMode);
}

void CapsuleCollider::GetGlobalExtents(float& outRadius, float& outHeight) const
{
    ScaledCapsuleExtents(m_Radius, m_Height, GetTransform().GetLossyScale(), outRadius, outHeight);
}

void CapsuleCollider::GetShapeWorldPose(Vector3f& outPosition, Quaternionf& outRotation) const
{
    const Transform& transform = GetTransform();
    outPosition = transform.TransformPoint(m_Center);
    // The right-hand rotation applies first: the capsule is laid along its local axis, then turned
    // with the object. Swapping the factors would turn it about world axes instead.
    outRotation = transform.GetRotation() * DirectionRotation(m_Direction);
}

void CapsuleCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (GetShape() != nullptr)
        TransformChanged(kForceMassUpdate | Transform::ChangedPosition | Transform::ChangedRotation);
}

void CapsuleCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    if (GetShape() != nullptr)
        ScaleChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    if (height == m_Height)
        return;
    m_Height = height;
    if (GetShape() != nullptr)
        ScaleChanged();
}

// The kit capsule has no axis setting of its own, so a new direction changes the pose and not the
// dimensions.
void CapsuleCollider::SetDirection(int direction)
{
    if (direction == m_Direction)
        return;
    m_Direction = direction;
    if (GetShape() != nullptr)
        TransformChanged(kForceMassUpdate);
}

void CapsuleCollider::Create(Rigidbody* ignoreBody)
{
    Cleanup();
    physicskit::CapsuleShapeDesc desc;
    GetGlobalExtents(desc.radius, desc.height);
    FinalizeCreate(desc, true, ignoreBody);
}

// Sets both dimensions even if only one changed. The shape must exist, which the callers here
// check.
void CapsuleCollider::ScaleChanged()
{
    float radius = 0.0f;
    float height = 0.0f;
    GetGlobalExtents(radius, height);
    physicskit::CapsuleShape& capsule = *GetShape()->isCapsule();
    capsule.setRadius(radius);
    capsule.setHeight(height);
}

void CapsuleCollider::SetPoseFromTransform()
{
    Vector3f position;
    Quaternionf rotation;
    GetShapeWorldPose(position, rotation);
    // The static actor holds only this shape, so the actor itself moves.
    MoveStaticActor(position, rotation);
}

// Without a shape the base class answers; otherwise the box is worked out from the current
// Transform and fields instead of being read from the kit.
AABB CapsuleCollider::GetBounds()
{
    if (GetShape() == nullptr)
        return Super::GetBounds();
    float radius = 0.0f;
    float height = 0.0f;
    GetGlobalExtents(radius, height);
    Vector3f position;
    Quaternionf rotation;
    GetShapeWorldPose(position, rotation);
    Matrix4x4f pose;
    pose.SetTR(position, rotation);
    // The cap centres sit half the kit height from the middle along the capsule's own y axis,
    // which the pose has already turned to the chosen direction.
    const Vector3f top = pose.MultiplyPoint3(Vector3f(0, height * 0.5f, 0));
    const Vector3f bottom = pose.MultiplyPoint3(Vector3f(0, -height * 0.5f, 0));
    // The box around the segment between the cap centres, grown by the radius on every side,
    // encloses the capsule tightly at any angle. Upright at the origin with kit height 2 and
    // radius 0.5, the half extents are (0, 1, 0) + 0.5 = (0.5, 1.5, 0.5).
    return AABB((top + bottom) * 0.5f, Abs(top - bottom) * 0.5f + Vector3f(radius, radius, radius));
}

// Approximates the capsule with ten points: 0 is the bottom tip, 1 to 4 the lower ring, 5 to 8 the
// upper ring in the same order, and 9 the top tip. The sixteen triangles are four at each tip and
// eight between the rings, so the point order and the index list must change together.
physicskit::CCDSkeleton* CapsuleCollider::CreateCCDSkeleton(float scale)
{
    const float r = scale * m_Radius;
    const float h = scale * m_Height * 0.5f;
    return CreateSkeletonFromMesh(
        {Vector3f(0, -(r + h), 0), Vector3f(-r, -h, 0), Vector3f(0, -h, -r), Vector3f(r, -h, 0), Vector3f(0, -h, r),
         Vector3f(-r, h, 0), Vector3f(0, h, -r), Vector3f(r, h, 0), Vector3f(0, h, r), Vector3f(0, r + h, 0)},
        {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7, 2, 7, 3,
         3, 7, 8, 3, 8, 4, 4, 8, 5, 4, 5, 1, 9, 6, 5, 9, 7, 6, 9, 8, 7, 9, 5, 8});
}
