#pragma once

#include <cstdint>

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Intersection.h"

// Box-against-planes selection over whole arrays of boxes, for culls that
// test every box of a scene. Each box is kept when IntersectAABBPlanes holds
// for it; the vector form tests four boxes at once, plane by plane, with
// the same sums in the same order, so every form keeps the same boxes,
// borderline ones included.

// Writes the index of every box of boxes[0, count) that intersects the
// planes to outIndices, in ascending order, and returns how many it wrote.
// outIndices has room for count indices.
int SelectAABBsIntersectingPlanesPortable(const AABB* boxes, int count, const Plane* planes, int planeCount,
                                          std::int32_t* outIndices);
#if defined(__SSE2__)
// Each plane is spread over a register's lanes once per call: at most
// kMaxLanePlanes planes.
constexpr int kMaxLanePlanes = 12;
int SelectAABBsIntersectingPlanesSSE2(const AABB* boxes, int count, const Plane* planes, int planeCount,
                                      std::int32_t* outIndices);
#endif
// The vector form where the build has it and the planes fit its lanes.
int SelectAABBsIntersectingPlanes(const AABB* boxes, int count, const Plane* planes, int planeCount,
                                  std::int32_t* outIndices);
