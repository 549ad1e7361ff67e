/*
 * Keeps a kit sphere shape in step with a local centre and radius. Create builds the shape; after
 * that a radius or scale change goes through ScaleChanged, while a centre change goes through
 * TransformChanged, since it moves the shape without resizing it. The setters only store the value
 * while no shape exists, and Create picks it up later.
 */
#include "Runtime/Dynamics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "External/physicskit/PrimitiveShapes.h"
#include "Runtime/Dynamics/CCDSkeletonMesh.h"
#include "Runtime/Dynamics/KitPose.h"
#include "Runtime/Dynamics/PrimitiveColliderSizes.h"
#include "Runtime/GameCode/MeshRendererAccess.h"
#include "Runtime/Graphics/Transform/Transform.h"

IMPLEMENT_OBJECT_SERIALIZE(SphereCollider)

void SphereCollider::Reset()
{
    Super::Reset();
    m_Radius = 0.5f;
    m_Center = Vector3f(0, 0, 0);
}

void SphereCollider::ContextReset()
{
    AABB bounds;
    if (!GetMeshRendererAccess().CalculateObjectBounds(*GetGameObject(), bounds))
        bounds = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    // The largest half extent is taken: extents 1, 2 and 0.5 give radius 2.
    SetRadius(std::max({bounds.m_Extent.x, bounds.m_Extent.y, bounds.m_Extent.z}));
    SetCenter(bounds.m_Center);
}

void SphereCollider::FinishLoad(int awakeMode)
{
    // An existing shape still has its old size and pose, so both are brought up to the loaded
    // values before the base class finishes.
    if (GetShape() != nullptr)
    {
        ScaleChanged();
        TransformChanged(kForceMassUpdate | Transform::ChangedPosition | Transform::ChangedRotation);
    }
    Super::FinishLoad(awakeMode);
}

float SphereCollider::GetGlobalRadius() const
{
    const Vector3f scale = Abs(GetTransform().GetLossyScale());
    // Mirrored scales and negative radii count by their size: radius 0.5 under scale (1, -3, 2)
    // gives 1.5. The minimum keeps a zero scale from giving an empty sphere.
    return std::max(std::abs(m_Radius * std::max({scale.x, scale.y, scale.z})), kMinimumPrimitiveSize);
}

void SphereCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (GetShape() != nullptr)
        TransformChanged(kForceMassUpdate | Transform::ChangedPosition | Transform::ChangedRotation);
}

void SphereCollider::SetRadius(float radius)
{
    if (radius == m_Radius)
        return;
    m_Radius = radius;
    if (GetShape() != nullptr)
        ScaleChanged();
}

void SphereCollider::Create(Rigidbody* ignoreBody)
{
    Cleanup();
    physicskit::SphereShapeDesc desc;
    desc.radius = GetGlobalRadius();
    FinalizeCreate(desc, true, ignoreBody);
}

// Needs an existing shape; the callers here check for one first.
void SphereCollider::ScaleChanged()
{
    GetShape()->isSphere()->setRadius(GetGlobalRadius());
}

void SphereCollider::GetShapeWorldPose(Vector3f& outPosition, Quaternionf& outRotation) const
{
    const Transform& transform = GetTransform();
    outPosition = transform.TransformPoint(m_Center);
    outRotation = transform.GetRotation();
}

AABB SphereCollider::GetBounds()
{
    if (GetShape() == nullptr)
        return Super::GetBounds();
    const float radius = GetGlobalRadius();
    // Rotation does not matter to a sphere's box, so the radius serves on each axis.
    return AABB(GetTransform().TransformPoint(m_Center), Vector3f(radius, radius, radius));
}

physicskit::CCDSkeleton* SphereCollider::CreateCCDSkeleton(float scale)
{
    // An octahedron stands in for the sphere: six points at distance r from the centre, in local
    // space without the Transform's scale. Points 0 and 5 are the bottom and top, and the index
    // order makes all eight faces point outward by the right-hand rule.
    const float r = scale * m_Radius;
    std::vector<Vector3f> vertices = {Vector3f(0, -r, 0), Vector3f(-r, 0, 0), Vector3f(0, 0, -r),
                                      Vector3f(r, 0, 0),  Vector3f(0, 0, r),  Vector3f(0, r, 0)};
    for (Vector3f& vertex : vertices)
        vertex = vertex + m_Center;
    return CreateSkeletonFromMesh(vertices, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1, 5, 2, 1, 5, 3, 2, 5, 4, 3, 5, 1, 4});
}
