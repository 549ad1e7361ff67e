#pragma once

#include <algorithm>

#include "Runtime/Geometry/Vector3.h"

class Matrix4x4f;
struct Quaternionf;

// Centre and half-size; the extent is never negative for a valid box.
struct AABB
{
    Vector3f m_Center;
    Vector3f m_Extent;

    constexpr AABB() = default;
    constexpr AABB(const Vector3f& center, const Vector3f& extent) : m_Center(center), m_Extent(extent) {}

    Vector3f GetMin() const { return m_Center - m_Extent; }
    Vector3f GetMax() const { return m_Center + m_Extent; }

    friend constexpr bool operator==(const AABB&, const AABB&) = default;

    static const AABB zero;
};

inline constexpr AABB AABB::zero {Vector3f::zero, Vector3f::zero};

// Corner form, convenient for growing a box point by point. The empty box has
// min at +infinity and max at -infinity, so the first point makes it valid.
struct MinMaxAABB
{
    Vector3f m_Min = Vector3f::infinityVec;
    Vector3f m_Max = -Vector3f::infinityVec;

    constexpr MinMaxAABB() = default;
    constexpr MinMaxAABB(const Vector3f& min, const Vector3f& max) : m_Min(min), m_Max(max) {}

    void Init();
    bool IsValid() const;
    // Inline: bounds are grown once per index over whole meshes.
    void Encapsulate(const Vector3f& point)
    {
        m_Min = Vector3f(std::min(m_Min.x, point.x), std::min(m_Min.y, point.y), std::min(m_Min.z, point.z));
        m_Max = Vector3f(std::max(m_Max.x, point.x), std::max(m_Max.y, point.y), std::max(m_Max.z, point.z));
    }
    void EncapsulateAABB(const AABB& box);
};

AABB MinMaxToAABB(const MinMaxAABB& box);

void BoxEncapsulatePoint(AABB& box, const Vector3f& point);
// The faces belong to the box.
bool BoxContainsPoint(const AABB& box, const Vector3f& point);
// 0 inside or on the box.
float SqrDistancePointAABB(const Vector3f& point, const AABB& box);
// A point inside the box is its own closest point, at squared distance 0.
void BoxClosestPoint(const Vector3f& point, const AABB& box, Vector3f& outClosest, float& outSqrDistance);

// The boxes around a box moved into, or out of, a pose or an affine matrix. The
// rotation is used as given, not normalised.
AABB BoxTransformedByPose(const AABB& box, const Vector3f& position, const Quaternionf& rotation);
AABB BoxInPoseSpace(const AABB& box, const Vector3f& position, const Quaternionf& rotation);
AABB BoxTransformedByMatrix(const AABB& box, const Matrix4x4f& m);
