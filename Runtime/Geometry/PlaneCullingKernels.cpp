#include "Runtime/Geometry/PlaneCullingKernels.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// The boxes of [begin, count) one at a time; returns the new written count.
int AppendIntersectingOneByOne(const AABB* boxes, int begin, int count, const Plane* planes, int planeCount,
                               std::int32_t* outIndices, int written)
{
    for (int i = begin; i < count; ++i)
    {
        if (IntersectAABBPlanes(boxes[i], planes, planeCount))
            outIndices[written++] = i;
    }
    return written;
}
} // namespace

int SelectAABBsIntersectingPlanesPortable(const AABB* boxes, int count, const Plane* planes, int planeCount,
                                          std::int32_t* outIndices)
{
    return AppendIntersectingOneByOne(boxes, 0, count, planes, planeCount, outIndices, 0);
}

#if defined(__SSE2__)
namespace
{
// Boxes are read as six consecutive floats each: centre, then extent.
static_assert(sizeof(AABB) == 6 * sizeof(float), "a box is six floats");

constexpr int kLanes = 4;

// One plane in every lane; the absolute normal weighs the boxes' extents.
struct PlaneLanes
{
    __m128 nx, ny, nz, distance, ax, ay, az;
};

PlaneLanes BroadcastPlane(const Plane& plane)
{
    return {_mm_set1_ps(plane.normal.x),           _mm_set1_ps(plane.normal.y),
            _mm_set1_ps(plane.normal.z),           _mm_set1_ps(plane.distance),
            _mm_set1_ps(std::fabs(plane.normal.x)), _mm_set1_ps(std::fabs(plane.normal.y)),
            _mm_set1_ps(std::fabs(plane.normal.z))};
}

// Four boxes, one per lane of each component.
struct BoxLanes
{
    __m128 cx, cy, cz, ex, ey, ez;
};

// Two boxes' twelve floats in three loads, regrouped as (c0x c0y c1x c1y),
// (c0z e0x c1z e1x) and (e0y e0z e1y e1z).
struct BoxPair
{
    __m128 xy, zx, yz;
};

BoxPair LoadBoxPair(const float* floats)
{
    const __m128 a = _mm_loadu_ps(floats);     // c0x c0y c0z e0x
    const __m128 b = _mm_loadu_ps(floats + 4); // e0y e0z c1x c1y
    const __m128 c = _mm_loadu_ps(floats + 8); // c1z e1x e1y e1z
    return {_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 2, 1, 0)), _mm_shuffle_ps(a, c, _MM_SHUFFLE(1, 0, 3, 2)),
            _mm_shuffle_ps(b, c, _MM_SHUFFLE(3, 2, 1, 0))};
}

BoxLanes LoadFourBoxes(const AABB* boxes)
{
    const float* floats = &boxes->m_Center.x;
    const BoxPair first = LoadBoxPair(floats);
    const BoxPair second = LoadBoxPair(floats + 12);
    constexpr int kEven = _MM_SHUFFLE(2, 0, 2, 0);
    constexpr int kOdd = _MM_SHUFFLE(3, 1, 3, 1);
    return {_mm_shuffle_ps(first.xy, second.xy, kEven), _mm_shuffle_ps(first.xy, second.xy, kOdd),
            _mm_shuffle_ps(first.zx, second.zx, kEven), _mm_shuffle_ps(first.zx, second.zx, kOdd),
            _mm_shuffle_ps(first.yz, second.yz, kEven), _mm_shuffle_ps(first.yz, second.yz, kOdd)};
}

// The lanes whose box lies wholly behind the plane, summed as the scalar
// test sums: ((n.x c.x + n.y c.y) + n.z c.z) + d, plus
// (|n.x| e.x + |n.y| e.y) + |n.z| e.z.
__m128 BehindLanes(const PlaneLanes& plane, const BoxLanes& boxes)
{
    __m128 distance = _mm_add_ps(_mm_mul_ps(plane.nx, boxes.cx), _mm_mul_ps(plane.ny, boxes.cy));
    distance = _mm_add_ps(distance, _mm_mul_ps(plane.nz, boxes.cz));
    distance = _mm_add_ps(distance, plane.distance);
    __m128 reach = _mm_add_ps(_mm_mul_ps(plane.ax, boxes.ex), _mm_mul_ps(plane.ay, boxes.ey));
    reach = _mm_add_ps(reach, _mm_mul_ps(plane.az, boxes.ez));
    return _mm_cmplt_ps(_mm_add_ps(distance, reach), _mm_setzero_ps());
}
} // namespace

int SelectAABBsIntersectingPlanesSSE2(const AABB* boxes, int count, const Plane* planes, int planeCount,
                                      std::int32_t* outIndices)
{
    assert(planeCount <= kMaxLanePlanes);
    PlaneLanes lanes[kMaxLanePlanes];
    std::transform(planes, planes + planeCount, lanes, BroadcastPlane);

    // Every index is written and only a kept box moves past it, so whether a
    // box is kept costs no branch.
    int written = 0;
    int first = 0;
    for (; first + kLanes <= count; first += kLanes)
    {
        const BoxLanes four = LoadFourBoxes(boxes + first);
        __m128 behind = _mm_setzero_ps();
        for (int plane = 0; plane < planeCount; ++plane)
            behind = _mm_or_ps(behind, BehindLanes(lanes[plane], four));
        const int outside = _mm_movemask_ps(behind);
        for (int lane = 0; lane < kLanes; ++lane)
        {
            outIndices[written] = first + lane;
            written += ((outside >> lane) & 1) ^ 1;
        }
    }
    // The last few boxes, fewer than the lanes.
    return AppendIntersectingOneByOne(boxes, first, count, planes, planeCount, outIndices, written);
}
#endif

int SelectAABBsIntersectingPlanes(const AABB* boxes, int count, const Plane* planes, int planeCount,
                                  std::int32_t* outIndices)
{
#if defined(__SSE2__)
    if (planeCount <= kMaxLanePlanes)
        return SelectAABBsIntersectingPlanesSSE2(boxes, count, planes, planeCount, outIndices);
#endif
    return SelectAABBsIntersectingPlanesPortable(boxes, count, planes, planeCount, outIndices);
}
