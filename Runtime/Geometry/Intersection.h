#pragma once

#include <cstdint>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Vector3.h"

class Matrix4x4f;
class Ray;

// A plane n . p + d = 0; the inside is where n . p + d >= 0.
struct Plane
{
    Vector3f normal;
    float distance = 0.0f;

    // The plane through point whose normal is normal (not normalized here).
    void SetNormalAndPosition(const Vector3f& inNormal, const Vector3f& point)
    {
        normal = inNormal;
        distance = -Dot(inNormal, point);
    }
};

// Divides all four terms by the normal's length, so distance becomes the
// signed distance of the origin.
void NormalizePlane(Plane& plane);

// Bounding-volume and ray tests for culling, lights, projectors and scripts.
// A box is outside as soon as it lies wholly behind one plane.
bool IntersectAABBPlanes(const AABB& box, const Plane* planes, int count);
bool IntersectAABBFrustum(const AABB& box, const Plane planes[6]);
// Only the planes whose bit is set in mask (bit 0 for plane 0) are tested.
bool IntersectAABBPlaneMask(const AABB& box, const Plane* planes, std::uint32_t mask);
// The script form: every one of the count planes is tested.
bool TestPlanesAABB(const Plane* planes, int count, const AABB& box);
bool IntersectSpherePlanes(const Vector3f& center, float radius, const Plane* planes, int count);
bool IntersectSphereFrustum(const Vector3f& center, float radius, const Plane planes[6]);
bool IntersectSphereAABB(const AABB& box, const Vector3f& center, float radius);
// Touching boxes do not intersect.
bool IntersectAABBAABB(const AABB& a, const AABB& b);
// Slab test; a zero direction component leaves that axis unbounded inside
// the slab and empty outside it. False when the box lies behind the origin.
bool IntersectRayAABB(const Ray& ray, const AABB& box, float& outNear, float& outFar);
bool IntersectRayAABB(const Ray& ray, const AABB& box, float& outNear);
float TriangleArea3D(const Vector3f& a, const Vector3f& b, const Vector3f& c);
// The eight corners of the clip cube mapped back to world space: the near
// face (-1,-1), (1,-1), (1,1), (-1,1), then the far face in the same order.
void GetFrustumCorners(const Matrix4x4f& inverseViewProjection, Vector3f outCorners[8]);
