/*
 * Normalises quaternions and blends between two rotations, with Slerp passing close ones to Nlerp.
 */
#include "Runtime/Geometry/Quaternion.h"

namespace
{
const float kQuaternionSafeLength = 1e-5f;
const float kSlerpNlerpThreshold = 0.95f;
}

Quaternionf QuaternionNormalize(const Quaternionf& q)
{
    return q / Magnitude(q);
}

Quaternionf QuaternionNormalizeSafe(const Quaternionf& q)
{
    const float length = Magnitude(q);
    if (length < kQuaternionSafeLength)
        return Quaternionf::identity;
    return q / length;
}

Quaternionf QuaternionNlerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    // q and -q are the same rotation, so b is negated when that makes the path shorter.
    const Quaternionf target = Dot(a, b) < 0.0f ? -b : b;
    return QuaternionNormalize(a + t * (target - a));
}

Quaternionf QuaternionSlerp(const Quaternionf& a, const Quaternionf& b, float t)
{
    float cosine = Dot(a, b);
    Quaternionf target = b;
    if (cosine < 0.0f)
    {
        cosine = -cosine;
        target = -b;
    }

    if (cosine >= kSlerpNlerpThreshold)
        return QuaternionNlerp(a, target, t);

    // The cosine is now between 0 and 0.95, so for unit inputs the sine divided by is at least
    // about 0.31.
    const float angle = std::acos(cosine);
    return (a * std::sin((1.0f - t) * angle) + target * std::sin(t * angle)) / std::sin(angle);
}
