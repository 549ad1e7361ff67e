/*
 * Tests axis-aligned boxes against other boxes, points and sets of planes, keeping no state
 * between calls.
 */
#include "External/occlusionkit/Geometry.h"

#include <cmath>

namespace occlusionkit
{
bool BoxesOverlap(const Box& first, const Box& second)
{
    // A flat box still overlaps one it lies strictly inside: 1 to 1 against 0 to 2 passes on that
    // axis.
    return first.min.x < second.max.x && second.min.x < first.max.x && first.min.y < second.max.y &&
           second.min.y < first.max.y && first.min.z < second.max.z && second.min.z < first.max.z;
}

bool BoxContainsPoint(const Box& box, const Vec3& point)
{
    return point.x >= box.min.x && point.x <= box.max.x && point.y >= box.min.y && point.y <= box.max.y &&
           point.z >= box.min.z && point.z <= box.max.z;
}

bool BoxIntersectsPlanes(const Box& box, const Plane* planes, int planeCount)
{
    const Vec3 center {(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f, (box.min.z + box.max.z) * 0.5f};
    const Vec3 extent {(box.max.x - box.min.x) * 0.5f, (box.max.y - box.min.y) * 0.5f, (box.max.z - box.min.z) * 0.5f};
    for (int i = 0; i < planeCount; ++i)
    {
        const Plane& p = planes[i];
        const float distance = p.a * center.x + p.b * center.y + p.c * center.z + p.d;
        // The box's reach from its centre along the normal, so distance + radius is the plane
        // value at the foremost corner. For the plane x >= 0 and a box from x -3 to -1, that is -2
        // + 1 = -1: wholly behind.
        const float radius = std::fabs(p.a) * extent.x + std::fabs(p.b) * extent.y + std::fabs(p.c) * extent.z;
        if (distance + radius < 0)
            return false;
    }
    // The planes are tested one at a time, so a box outside their common region can still pass if
    // no single plane excludes it.
    return true;
}
} // namespace occlusionkit
