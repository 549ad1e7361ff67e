/*
 * Measures, grows and moves axis-aligned boxes. Growing goes through the corner form, distance
 * queries clamp the point's offset from the centre, and transforms map centre and extent
 * separately. A transformed box encloses the turned original, so it can be larger than the
 * original, and repeated transforms can keep enlarging it.
 */
#include "Runtime/Geometry/AABB.h"

#include "Runtime/Geometry/Matrix3x3.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Rotation.h"

#include <algorithm>

namespace
{
// Clamps one axis of the offset from the centre into the box and returns the
// squared distance that axis adds.
float ClampAxisToExtent(float& offset, float extent)
{
    if (offset < -extent)
    {
        // With offset -5 and extent 2, outside is -3: the offset becomes -2 and 9 is returned.
        const float outside = offset + extent;
        offset = -extent;
        return outside * outside;
    }
    if (offset > extent)
    {
        const float outside = offset - extent;
        offset = extent;
        return outside * outside;
    }
    return 0.0f;
}

// Changes offset in place; the axes are independent, so their squared distances simply add up.
float ClampOffsetIntoBox(Vector3f& offset, const Vector3f& extent)
{
    return ClampAxisToExtent(offset.x, extent.x) + ClampAxisToExtent(offset.y, extent.y)
        + ClampAxisToExtent(offset.z, extent.z);
}

// Extent of the box around a box of the given extent after the linear map m:
// each axis takes the absolute row of m times the extent.
template <class Matrix>
Vector3f RotatedExtent(const Matrix& m, const Vector3f& extent)
{
    Vector3f result;
    float* axes[3] = {&result.x, &result.y, &result.z};
    // Absolute values keep terms of opposite sign from cancelling, as some corner reaches their
    // full sum. A quarter turn about z takes extent (2, 1, 3) to (1, 2, 3).
    for (int row = 0; row < 3; ++row)
    {
        *axes[row] = std::fabs(m.Get(row, 0) * extent.x) + std::fabs(m.Get(row, 1) * extent.y)
            + std::fabs(m.Get(row, 2) * extent.z);
    }
    return result;
}
}

void MinMaxAABB::Init()
{
    *this = MinMaxAABB();
}

bool MinMaxAABB::IsValid() const
{
    // Looks only for the empty state's infinities; min and max are not compared with each other.
    return !(m_Min == Vector3f::infinityVec || m_Max == -Vector3f::infinityVec);
}

void MinMaxAABB::EncapsulateAABB(const AABB& box)
{
    Encapsulate(box.GetMax());
    Encapsulate(box.GetMin());
}

AABB MinMaxToAABB(const MinMaxAABB& box)
{
    // Corners 1 and 5 on an axis give centre 3 and extent 2. The box must not be empty: adding its
    // opposite infinities gives a non-number.
    return AABB((box.m_Min + box.m_Max) * 0.5f, (box.m_Max - box.m_Min) * 0.5f);
}

void BoxEncapsulatePoint(AABB& box, const Vector3f& point)
{
    // A new point can shift both centre and extent: an axis from 0 to 2 that takes in 6 ends with
    // centre 3 and extent 3.
    MinMaxAABB corners(box.GetMin(), box.GetMax());
    corners.Encapsulate(point);
    box = MinMaxToAABB(corners);
}

bool BoxContainsPoint(const AABB& box, const Vector3f& point)
{
    const Vector3f min = box.GetMin();
    const Vector3f max = box.GetMax();
    return min.x <= point.x && point.x <= max.x && min.y <= point.y && point.y <= max.y && min.z <= point.z
        && point.z <= max.z;
}

float SqrDistancePointAABB(const Vector3f& point, const AABB& box)
{
    Vector3f offset = point - box.m_Center;
    return ClampOffsetIntoBox(offset, box.m_Extent);
}

void BoxClosestPoint(const Vector3f& point, const AABB& box, Vector3f& outClosest, float& outSqrDistance)
{
    Vector3f offset = point - box.m_Center;
    outSqrDistance = ClampOffsetIntoBox(offset, box.m_Extent);
    // Inside, the point itself is exact; rebuilding it from the centre could round.
    outClosest = outSqrDistance == 0.0f ? point : box.m_Center + offset;
}

AABB BoxTransformedByPose(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix3x3f m;
    QuaternionToMatrix3x3(rotation, m);
    return AABB(m.MultiplyVector3(box.m_Center) + position, RotatedExtent(m, box.m_Extent));
}

AABB BoxInPoseSpace(const AABB& box, const Vector3f& position, const Quaternionf& rotation)
{
    Matrix3x3f m;
    // The conjugate undoes a rotation of unit length. The position is subtracted before turning,
    // the reverse of the order in BoxTransformedByPose.
    QuaternionToMatrix3x3(Conjugate(rotation), m);
    return AABB(m.MultiplyVector3(box.m_Center - position), RotatedExtent(m, box.m_Extent));
}

AABB BoxTransformedByMatrix(const AABB& box, const Matrix4x4f& m)
{
    // Only the centre takes the translation; the extent is a size and needs just the linear part.
    return AABB(m.MultiplyPoint3(box.m_Center), RotatedExtent(m, box.m_Extent));
}
