#pragma once

#include <algorithm>
#include <cmath>

#include "Runtime/Geometry/Vector3.h"

// Scaled sphere and capsule sizes never fall below this, so the kit accepts them.
constexpr float kMinimumPrimitiveSize = 1e-5f;

// An upright capsule of the given total height (caps included) under a world
// scale: the kit's radius and the length between its cap centres.
inline void ScaledCapsuleExtents(float radius, float height, const Vector3f& scale, float& outRadius, float& outHeight)
{
    outRadius = std::max(radius * std::max(std::abs(scale.x), std::abs(scale.z)), kMinimumPrimitiveSize);
    const float total = std::max(std::abs(height * scale.y), kMinimumPrimitiveSize);
    outHeight = std::max(total - 2.0f * outRadius, kMinimumPrimitiveSize);
}
