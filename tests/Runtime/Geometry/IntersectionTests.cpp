#include "Runtime/Geometry/Intersection.h"

#include <gtest/gtest.h>

#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Ray.h"

namespace
{
const AABB kIntersectionBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

// The six inward planes of the box from -2 to 2 on every axis.
void CubePlanes(Plane planes[6])
{
    const Vector3f normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane{normals[i], 2.0f};
}
} // namespace

TEST(Intersection, BoxesAndSpheresAgainstPlanes)
{
    Plane planes[6];
    CubePlanes(planes);
    EXPECT_TRUE(IntersectAABBFrustum(kIntersectionBox, planes));
    // Overlapping the +x face still counts; wholly past it does not.
    EXPECT_TRUE(IntersectAABBFrustum(AABB(Vector3f(2.5f, 0, 0), Vector3f(1, 1, 1)), planes));
    const AABB outside(Vector3f(3.5f, 0, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(IntersectAABBFrustum(outside, planes));
    // Plane 1 (-x facing, keeps x <= 2) is the one it lies behind.
    EXPECT_TRUE(IntersectAABBPlaneMask(outside, planes, 63u & ~(1u << 1)));
    EXPECT_FALSE(TestPlanesAABB(planes, 6, outside));
    EXPECT_TRUE(TestPlanesAABB(planes, 1, outside));

    EXPECT_TRUE(IntersectSphereFrustum(Vector3f(2.9f, 0, 0), 1.0f, planes));
    EXPECT_FALSE(IntersectSphereFrustum(Vector3f(3.1f, 0, 0), 1.0f, planes));
}

TEST(Intersection, BoxAgainstBoxAndSphere)
{
    EXPECT_TRUE(IntersectAABBAABB(kIntersectionBox, AABB(Vector3f(1.5f, 0, 0), Vector3f(1, 1, 1))));
    EXPECT_FALSE(IntersectAABBAABB(kIntersectionBox, AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)))) << "touching";
    EXPECT_TRUE(IntersectSphereAABB(kIntersectionBox, Vector3f(1.5f, 0, 0), 0.6f));
    EXPECT_FALSE(IntersectSphereAABB(kIntersectionBox, Vector3f(2, 2, 0), 1.0f));
}

TEST(Intersection, RaySlabTestWithZeroDirectionComponents)
{
    float nearT = 0.0f;
    float farT = 0.0f;
    ASSERT_TRUE(IntersectRayAABB(Ray(Vector3f(-5, 0, 0), Vector3f(1, 0, 0)), kIntersectionBox, nearT, farT));
    EXPECT_FLOAT_EQ(nearT, 4.0f);
    EXPECT_FLOAT_EQ(farT, 6.0f);
    // Parallel to the slabs: inside them it passes, outside it misses.
    EXPECT_FALSE(IntersectRayAABB(Ray(Vector3f(-5, 3, 0), Vector3f(1, 0, 0)), kIntersectionBox, nearT, farT));
    // Behind the origin.
    EXPECT_FALSE(IntersectRayAABB(Ray(Vector3f(5, 0, 0), Vector3f(1, 0, 0)), kIntersectionBox, nearT));
    // Starting inside: the near distance is negative.
    ASSERT_TRUE(IntersectRayAABB(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), kIntersectionBox, nearT));
    EXPECT_FLOAT_EQ(nearT, -1.0f);
}

TEST(Intersection, TriangleAreaAndFrustumCorners)
{
    EXPECT_FLOAT_EQ(TriangleArea3D(Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(0, 3, 0)), 3.0f);

    Matrix4x4f scale;
    scale.SetScale(Vector3f(2, 3, 4));
    Vector3f corners[8];
    GetFrustumCorners(scale, corners);
    EXPECT_EQ(corners[0], Vector3f(-2, -3, -4));
    EXPECT_EQ(corners[2], Vector3f(2, 3, -4));
    EXPECT_EQ(corners[7], Vector3f(-2, 3, 4));
}
