#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Geometry/Vector3.h"

namespace physicskit {
class CCDSkeleton;
}

// Hands a small closed mesh in a shape's local frame to the kit as the shape's
// swept-collision skeleton; null while physics is unavailable.
physicskit::CCDSkeleton* CreateSkeletonFromMesh(const std::vector<Vector3f>& vertices,
                                                const std::vector<std::uint32_t>& triangleIndices);
