/*
 * Moves, turns and orthonormalises vectors, with a fallback where a direction or rotation axis is
 * not defined. SlerpVector and RotateTowards treat direction and length separately: they rotate a
 * unit vector about an axis, then scale it. When the vectors are too short or nearly parallel,
 * they change to straight-line movement. When they are nearly opposite, the axis comes from
 * OrthogonalUnitVector, which the orthonormalising functions also use to replace a lost second
 * vector.
 */
#include "Runtime/Geometry/VectorInterpolation.h"

#include "Runtime/Geometry/Matrix3x3.h"

#include <algorithm>

namespace
{
const float kOrthogonalAxisSwitch = 0.70710677f;
const float kVectorMinLength = 0.00001f;
// About 0.26° from parallel or opposite; closer than that, the cross product is too short to give
// a reliable axis.
const float kVectorParallelCosine = 0.99999f;
const float kVectorPi = 3.14159265f;

Vector3f RotateAboutAxis(const Vector3f& v, const Vector3f& axis, float angle)
{
    Matrix3x3f rotation;
    SetAxisAngleMatrix3x3(rotation, axis, angle);
    return rotation.MultiplyVector3(v);
}

// Normalises v in place when it is longer than minLength; returns whether it was.
bool NormalizeIfLongerThan(Vector3f& v, float minLength)
{
    const float length = Magnitude(v);
    // The negated test also turns away a NaN length.
    if (!(length > minLength))
        return false;
    v /= length;
    return true;
}

// u must be a unit vector before the projection, or the wrong amount is taken off v. v is left
// unnormalised and may be nearly zero, which the callers handle.
void OrthoNormalizePair(Vector3f& u, Vector3f& v)
{
    if (!NormalizeIfLongerThan(u, kVectorMinLength))
        u = Vector3f::xAxis;
    v -= Dot(v, u) * u;
}
}

// Expects a unit n. Either branch then has at least about 0.5 under its root, so the division is
// well conditioned. (0, 0, 1) gives (0, -1, 0).
Vector3f OrthogonalUnitVector(const Vector3f& n)
{
    if (std::fabs(n.z) > kOrthogonalAxisSwitch)
    {
        const float k = 1.0f / std::sqrt(n.y * n.y + n.z * n.z);
        return Vector3f(0.0f, -n.z * k, n.y * k);
    }
    const float k = 1.0f / std::sqrt(n.x * n.x + n.y * n.y);
    return Vector3f(-n.y * k, n.x * k, 0.0f);
}

// The step is capped by the remaining gap, so it does not overshoot: from 5 towards 2 by at most 1
// gives 4.
float MoveTowardsFloat(float current, float target, float maxDelta)
{
    if (target > current)
        return current + std::min(maxDelta, target - current);
    return current - std::min(maxDelta, current - target);
}

Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance)
{
    const Vector3f delta = target - current;
    const float sqrDistance = SqrMagnitude(delta);
    // A distance that is not a number is no reason to move: the target is kept.
    if (!(sqrDistance > maxDistance * maxDistance))
        return target;
    const float distance = std::sqrt(sqrDistance);
    if (distance > kVectorMinLength)
        return current + delta / distance * maxDistance;
    return current;
}

Vector3f SlerpVector(const Vector3f& a, const Vector3f& b, float t)
{
    const float lengthA = Magnitude(a);
    const float lengthB = Magnitude(b);
    if (lengthA < kVectorMinLength || lengthB < kVectorMinLength)
        return a * (1.0f - t) + b * t;

    const float cosine = Dot(a, b) / (lengthA * lengthB);
    // Besides avoiding a poor axis, this and the opposite case below keep a cosine rounded
    // slightly past ±1 away from acos.
    if (cosine > kVectorParallelCosine)
        return a * (1.0f - t) + b * t;

    const Vector3f unitA = a / lengthA;
    Vector3f axis;
    float angle;
    if (cosine < -kVectorParallelCosine)
    {
        // Opposite directions: every perpendicular axis is as short a way round as any other.
        axis = OrthogonalUnitVector(unitA);
        angle = t * kVectorPi;
    }
    else
    {
        axis = Normalize(Cross(a, b));
        angle = t * std::acos(cosine);
    }
    // Length is interpolated linearly, apart from the angle. Halfway from (1, 0, 0) to (0, 3, 0)
    // is a turn of 45° with length 2, about (1.41, 1.41, 0).
    return RotateAboutAxis(unitA, axis, angle) * (t * lengthB + (1.0f - t) * lengthA);
}

Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadians, float maxMagnitude)
{
    const float currentLength = Magnitude(current);
    const float targetLength = Magnitude(target);
    if (currentLength > kVectorMinLength && targetLength > kVectorMinLength)
    {
        const float cosine = Dot(current, target) / (currentLength * targetLength);
        if (!(cosine > kVectorParallelCosine))
        {
            const Vector3f unitCurrent = current / currentLength;
            Vector3f axis;
            float angle;
            if (cosine < -kVectorParallelCosine)
            {
                axis = OrthogonalUnitVector(unitCurrent);
                angle = maxRadians;
            }
            else
            {
                // Taking the smaller angle makes the turn stop at the target direction.
                angle = std::min(std::acos(cosine), maxRadians);
                axis = Normalize(Cross(current, target));
            }
            return RotateAboutAxis(unitCurrent, axis, angle)
                * MoveTowardsFloat(currentLength, targetLength, maxMagnitude);
        }
    }
    // Reached for nearly parallel or very short vectors. Only maxMagnitude limits this step;
    // maxRadians plays no part.
    return MoveTowards(current, target, maxMagnitude);
}

void OrthoNormalize(Vector3f& u, Vector3f& v)
{
    OrthoNormalizePair(u, v);
    const float length = Magnitude(v);
    // v was parallel to u or nearly zero, so any perpendicular direction will do.
    if (length < kVectorMinLength)
        v = OrthogonalUnitVector(u);
    else
        v /= length;
}

// Earlier vectors take priority: u keeps its direction, v gives way to u, and w to both.
void OrthoNormalize3(Vector3f& u, Vector3f& v, Vector3f& w)
{
    OrthoNormalizePair(u, v);
    if (!NormalizeIfLongerThan(v, kVectorMinLength))
        v = OrthogonalUnitVector(u);

    // Both projections are taken from the original w.
    w -= Dot(u, w) * u + Dot(v, w) * v;
    // u and v are perpendicular unit vectors here, so the cross product already has unit length. A
    // w that survives the projection keeps its own side, so the three may form a left-handed set.
    if (!NormalizeIfLongerThan(w, kVectorMinLength))
        w = Cross(u, v);
}
