/*
 * Tests boxes, spheres and rays against planes and each other, and derives triangle areas and
 * frustum corners. The plane tests reject a volume once it lies wholly behind a single plane, so
 * one just outside a corner of the frustum can still pass. The frustum forms hand six planes to
 * the general ones, and TestPlanesAABB goes through the mask form. Sphere tests add the radius to
 * the plane distance and so need unit normals, which NormalizePlane produces; the box tests work
 * with normals of other lengths too.
 */
#include "Runtime/Geometry/Intersection.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Ray.h"

namespace
{
constexpr int kFrustumPlaneCount = 6;

bool IsBoxBehind(const AABB& box, const Plane& plane)
{
    const Vector3f n = plane.normal;
    // How far the box extends from its centre along the normal. With n = (0, 1, 0), extent y 2,
    // centre y -5 and distance 0, the sum is -5 + 2 = -3, so even the nearest corner is behind.
    const float reach = std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y +
                        std::fabs(n.z) * box.m_Extent.z;
    return Dot(n, box.m_Center) + plane.distance + reach < 0.0f;
}
} // namespace

void NormalizePlane(Plane& plane)
{
    // The normal must not have zero length, as this divides by it.
    const float inverseLength = 1.0f / Magnitude(plane.normal);
    plane.normal = plane.normal * inverseLength;
    plane.distance *= inverseLength;
}

bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count)
{
    return std::none_of(planes, planes + count, [&](const Plane& plane) { return IsBoxBehind(box, plane); });
}

bool IntersectAABBFrustum(const AABB& box, const Plane planes[6])
{
    return IntersectAABBPlanes(box, planes, kFrustumPlaneCount);
}

bool IntersectAABBPlaneMask(const AABB& box, const Plane* planes, std::uint32_t mask)
{
    for (int i = 0; mask != 0; ++i, mask >>= 1)
        if ((mask & 1u) != 0 && IsBoxBehind(box, planes[i]))
            return false;
    return true;
}

bool TestPlanesAABB(const Plane* planes, int count, const AABB& box)
{
    // One bit per plane: a count of 3 gives 8 - 1 = 7, bits 0 to 2. The shift needs a count below
    // 32.
    const std::uint32_t mask = count == kFrustumPlaneCount ? 63u : (1u << count) - 1u;
    return IntersectAABBPlaneMask(box, planes, mask);
}

bool IntersectSpherePlanes(const Vector3f& center, float radius, const Plane* planes, int count)
{
    return std::none_of(planes, planes + count, [&](const Plane& plane) {
        return Dot(plane.normal, center) + plane.distance + radius < 0.0f;
    });
}

bool IntersectSphereFrustum(const Vector3f& center, float radius, const Plane planes[6])
{
    return IntersectSpherePlanes(center, radius, planes, kFrustumPlaneCount);
}

bool IntersectSphereAABB(const AABB& box, const Vector3f& center, float radius)
{
    const Vector3f lower = box.GetMin();
    const Vector3f upper = box.GetMax();
    // A centre inside the box is its own closest point, at distance 0. The strict comparison below
    // leaves out a sphere that only touches.
    const Vector3f closest(std::clamp(center.x, lower.x, upper.x), std::clamp(center.y, lower.y, upper.y),
                           std::clamp(center.z, lower.z, upper.z));
    return SqrMagnitude(closest - center) < radius * radius;
}

bool IntersectAABBAABB(const AABB& a, const AABB& b)
{
    const Vector3f gap = Abs(b.m_Center - a.m_Center);
    const Vector3f reach = a.m_Extent + b.m_Extent;
    return gap.x < reach.x && gap.y < reach.y && gap.z < reach.z;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float& outNear, float& outFar)
{
    float nearT = -std::numeric_limits<float>::infinity();
    float farT = std::numeric_limits<float>::infinity();
    const Vector3f toCenter = box.m_Center - ray.GetOrigin();
    const float offsets[3] = {toCenter.x, toCenter.y, toCenter.z};
    const float extents[3] = {box.m_Extent.x, box.m_Extent.y, box.m_Extent.z};
    const Vector3f direction = ray.GetDirection();
    const float directions[3] = {direction.x, direction.y, direction.z};
    // Scripts see these bits: one reciprocal per axis, and a miss ends the test at its axis.
    for (int axis = 0; axis < 3; ++axis)
    {
        const float inverse = 1.0f / directions[axis];
        const float t1 = inverse * (offsets[axis] + extents[axis]);
        const float t2 = inverse * (offsets[axis] - extents[axis]);
        // Sorts the slab's entry and exit. Offset 5, extent 1 and direction 1 give t1 = 6 and t2 =
        // 4, so the ray enters at 4 and leaves at 6; a negative direction reverses the roles.
        if (t1 < t2)
        {
            nearT = std::max(nearT, t1);
            farT = std::min(farT, t2);
        }
        else
        {
            nearT = std::max(nearT, t2);
            farT = std::min(farT, t1);
        }
        // An origin inside the box passes, with a negative nearT. On a miss the outputs are left
        // unwritten.
        if (nearT > farT || farT < 0.0f)
            return false;
    }
    outNear = nearT;
    outFar = farT;
    return true;
}

bool IntersectRayAABB(const Ray& ray, const AABB& box, float& outNear)
{
    float farT = 0.0f;
    return IntersectRayAABB(ray, box, outNear, farT);
}

float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    return 0.5f * Magnitude(Cross(b - a, c - a));
}

void GetFrustumCorners(const Matrix4x4f& inverseViewProjection, Vector3f outCorners[8])
{
    static const Vector3f kClipCorners[8] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                             {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    for (int i = 0; i < 8; ++i)
        inverseViewProjection.MultiplyPointProjective(kClipCorners[i], outCorners[i]);
}
