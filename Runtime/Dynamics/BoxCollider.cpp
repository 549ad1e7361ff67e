/*
 * Keeps a physics kit box in step with the stored centre and size and with the Transform's scale.
 * Size and scale reach the kit as half extents from GetGlobalExtents, both at creation and in
 * ScaleChanged, while the centre acts through the pose from GetShapeWorldPose. The setters always
 * store the value but touch the kit only when a shape exists.
 */
#include "Runtime/Dynamics/BoxCollider.h"

#include "External/physicskit/PrimitiveShapes.h"
#include "Runtime/Dynamics/CCDSkeletonMesh.h"
#include "Runtime/Dynamics/KitPose.h"
#include "Runtime/Dynamics/KitVector.h"
#include "Runtime/GameCode/MeshRendererAccess.h"
#include "Runtime/Graphics/Transform/Transform.h"

IMPLEMENT_OBJECT_SERIALIZE(BoxCollider)

void BoxCollider::Reset()
{
    Super::Reset();
    m_Center = Vector3f(0, 0, 0);
    m_Size = Vector3f(1, 1, 1);
}

// Bounds hold half sizes, so they are doubled: the fallback of 0.5 gives a size of 1. Going
// through the setters lets an existing shape follow.
void BoxCollider::ContextReset()
{
    AABB bounds;
    if (!GetMeshRendererAccess().CalculateObjectBounds(*GetGameObject(), bounds))
        bounds = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    SetSize(bounds.m_Extent * 2.0f);
    SetCenter(bounds.m_Center);
}

void BoxCollider::FinishLoad(int awakeMode)
{
    // A shape that already exists may predate the loaded values, so its size and pose are both
    // refreshed.
    if (GetShape() != nullptr)
    {
        ScaleChanged();
        TransformChanged(kForceMassUpdate | Transform::ChangedPosition | Transform::ChangedRotation);
    }
    Super::FinishLoad(awakeMode);
}

Vector3f BoxCollider::GetGlobalExtents() const
{
    const Vector3f scale = GetTransform().GetLossyScale();
    // A size of 2 under a scale of -3 gives 3.
    return Abs(Vector3f(scale.x * m_Size.x, scale.y * m_Size.y, scale.z * m_Size.z) * 0.5f);
}

void BoxCollider::SetCenter(const Vector3f& center)
{
    if (center == m_Center)
        return;
    m_Center = center;
    if (GetShape() != nullptr)
        TransformChanged(kForceMassUpdate | Transform::ChangedPosition | Transform::ChangedRotation);
}

void BoxCollider::SetSize(const Vector3f& size)
{
    if (size == m_Size)
        return;
    m_Size = size;
    if (GetShape() != nullptr)
        ScaleChanged();
}

void BoxCollider::Create(Rigidbody* ignoreBody)
{
    Cleanup();
    physicskit::BoxShapeDesc desc;
    desc.dimensions = ToKitVector(GetGlobalExtents());
    FinalizeCreate(desc, true, ignoreBody);
}

// Needs an existing shape; the callers here check for one first.
void BoxCollider::ScaleChanged()
{
    GetShape()->isBox()->setDimensions(ToKitVector(GetGlobalExtents()));
}

void BoxCollider::GetShapeWorldPose(Vector3f& outPosition, Quaternionf& outRotation) const
{
    const Transform& transform = GetTransform();
    outPosition = transform.TransformPoint(m_Center);
    outRotation = transform.GetRotation();
}

physicskit::CCDSkeleton* BoxCollider::CreateCCDSkeleton(float scale)
{
    // Half sizes in local space: size 2 with scale 0.5 gives 0.5. The centre is added afterwards
    // and is not scaled.
    const Vector3f a = m_Size * (scale * 0.5f);
    std::vector<Vector3f> vertices;
    for (int i = 0; i < 8; ++i)
    {
        // Numbers the corners: 0 to 3 lie on +x, odd ones on +z, and those with bit 1 set on +y,
        // so 6 is (-x, +y, -z). The index list below, two triangles per face, depends on this
        // order.
        const bool upper = i == 2 || i == 3 || i == 6 || i == 7;
        vertices.push_back(Vector3f(i < 4 ? a.x : -a.x, upper ? a.y : -a.y, (i & 1) != 0 ? a.z : -a.z) + m_Center);
    }
    return CreateSkeletonFromMesh(vertices, {0, 1, 3, 0, 3, 2, 3, 7, 6, 3, 6, 2, 1, 5, 7, 1, 7, 3,
                                             4, 6, 7, 4, 7, 5, 1, 0, 4, 5, 1, 4, 4, 0, 2, 4, 2, 6});
}
