#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "Runtime/Geometry/PlaneCullingKernels.h"

namespace
{
using SelectKernel = int (*)(const AABB*, int, const Plane*, int, std::int32_t*);

std::vector<std::int32_t> Select(SelectKernel kernel, const std::vector<AABB>& boxes, const Plane* planes, int planeCount)
{
    std::vector<std::int32_t> indices(boxes.size());
    indices.resize(static_cast<std::size_t>(
        kernel(boxes.data(), static_cast<int>(boxes.size()), planes, planeCount, indices.data())));
    return indices;
}

// Straight from the box test, one box at a time.
std::vector<std::int32_t> Expected(const std::vector<AABB>& boxes, const Plane* planes, int planeCount)
{
    std::vector<std::int32_t> indices;
    for (std::size_t i = 0; i < boxes.size(); ++i)
    {
        if (IntersectAABBPlanes(boxes[i], planes, planeCount))
            indices.push_back(static_cast<std::int32_t>(i));
    }
    return indices;
}

std::vector<SelectKernel> Kernels()
{
    std::vector<SelectKernel> kernels = {SelectAABBsIntersectingPlanesPortable, SelectAABBsIntersectingPlanes};
#if defined(__SSE2__)
    kernels.push_back(SelectAABBsIntersectingPlanesSSE2);
#endif
    return kernels;
}

// The slab 0 <= x <= 10.
const Plane kSlab[2] = {{Vector3f(1, 0, 0), 0}, {Vector3f(-1, 0, 0), 10}};
} // namespace

TEST(SelectAABBsIntersectingPlanes, KeepsTouchingBoxesAndNonNumbersAndDropsBoxesWhollyBehind)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Nine boxes: two full groups of four and one left over.
    const std::vector<AABB> boxes = {
        AABB(Vector3f(5, 0, 0), Vector3f(1, 1, 1)),          // inside
        AABB(Vector3f(-1, 0, 0), Vector3f(1, 1, 1)),         // touches x = 0 from behind: kept
        AABB(Vector3f(-1.0001f, 0, 0), Vector3f(1, 1, 1)),   // just behind x = 0
        AABB(Vector3f(11, 0, 0), Vector3f(1, 0, 0)),         // touches x = 10
        AABB(Vector3f(20, 0, 0), Vector3f(0, 0, 0)),         // a point beyond x = 10
        AABB(Vector3f(nan, 0, 0), Vector3f(1, 1, 1)),        // not a number is never below 0
        AABB(Vector3f(-50, 0, 0), Vector3f(infinity, 1, 1)), // reaches everywhere
        AABB(Vector3f(5, 1e30f, -1e30f), Vector3f(0, 0, 0)), // far off along the slab
        AABB(Vector3f(-3, 0, 0), Vector3f(2, 5, 5)),         // the left-over box, behind
    };
    const std::vector<std::int32_t> kept = {0, 1, 3, 5, 6, 7};
    for (SelectKernel kernel : Kernels())
    {
        for (int count = 0; count <= static_cast<int>(boxes.size()); ++count)
        {
            const std::vector<AABB> first(boxes.begin(), boxes.begin() + count);
            EXPECT_EQ(Select(kernel, first, kSlab, 2), Expected(first, kSlab, 2)) << "count " << count;
        }
        EXPECT_EQ(Select(kernel, boxes, kSlab, 2), kept);
        // No planes keep every box.
        EXPECT_EQ(Select(kernel, boxes, kSlab, 0).size(), boxes.size());
    }
}

// Sums close to 0 at mixed magnitudes: any other order of the additions, or
// a fused multiply-add, would round some of them to the other side. Each
// plane in turn is the one the boxes sit on, the others lying far off.
TEST(SelectAABBsIntersectingPlanes, EveryFormKeepsTheSameBoxesAsTheBoxTest)
{
    std::mt19937 random(31);
    std::uniform_real_distribution<float> unit(0.5f, 1.0f);
    std::uniform_int_distribution<int> exponent(-12, 12);
    std::bernoulli_distribution negative;
    auto scaled = [&] { return std::ldexp(negative(random) ? -unit(random) : unit(random), exponent(random)); };
    for (int planeCount : {1, 5, 6, 10, 12, 13})
    {
        for (int onPlane = 0; onPlane < planeCount; ++onPlane)
        {
            std::vector<Plane> planes(static_cast<std::size_t>(planeCount));
            for (Plane& plane : planes)
                plane = {Vector3f(scaled(), scaled(), scaled()), 1e30f};
            Plane& plane = planes[static_cast<std::size_t>(onPlane)];
            plane.distance = scaled();
            std::vector<AABB> boxes;
            for (int i = 0; i < 403; ++i)
            {
                const Vector3f center(scaled(), scaled(), scaled());
                const Vector3f extent(std::fabs(scaled()), std::fabs(scaled()), 0.0f);
                const float reach = std::fabs(plane.normal.x) * extent.x + std::fabs(plane.normal.y) * extent.y;
                const float offset = (Dot(plane.normal, center) + plane.distance + reach) / plane.normal.z;
                boxes.push_back(AABB(Vector3f(center.x, center.y, center.z - offset), extent));
            }
            const std::vector<std::int32_t> expected = Expected(boxes, planes.data(), planeCount);
            ASSERT_GT(expected.size(), 0u);
            ASSERT_LT(expected.size(), boxes.size());
            for (SelectKernel kernel : Kernels())
            {
#if defined(__SSE2__)
                if (kernel == SelectAABBsIntersectingPlanesSSE2 && planeCount > kMaxLanePlanes)
                    continue;
#endif
                EXPECT_EQ(Select(kernel, boxes, planes.data(), planeCount), expected)
                    << planeCount << " planes, boxes on plane " << onPlane;
            }
        }
    }
}
