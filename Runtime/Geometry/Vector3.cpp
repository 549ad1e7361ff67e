/*
 * Normalises vectors by dividing out the largest component before any squaring, so that large
 * inputs do not overflow. The shorter overload calls the longer one and combines its two outputs
 * into an inverse length.
 */
#include "Runtime/Geometry/Vector3.h"

namespace
{
const float kRobustZeroThreshold = 0.00001f;

float ZeroIfTiny(float value)
{
    return std::fabs(value) < kRobustZeroThreshold ? 0.0f : value;
}
}

Vector3f NormalizeRobust(const Vector3f& v, float& outInverseScale, float& outLargestMagnitude)
{
    const float c[3] = {ZeroIfTiny(v.x), ZeroIfTiny(v.y), ZeroIfTiny(v.z)};
    const float magnitude[3] = {std::fabs(c[0]), std::fabs(c[1]), std::fabs(c[2])};

    // Ties go to the earlier axis so that the result does not depend on
    // rounding noise between equal components.
    int largest;
    if (magnitude[0] >= magnitude[1] && magnitude[0] >= magnitude[2])
        largest = 0;
    else if (magnitude[1] >= magnitude[2])
        largest = 1;
    else
        largest = 2;

    const float largestMagnitude = magnitude[largest];
    // An exact test is enough, since tiny components have already been set to 0.
    if (largestMagnitude == 0.0f)
    {
        outInverseScale = 0.0f;
        outLargestMagnitude = 1.0f;
        return Vector3f::yAxis;
    }

    const int other1 = (largest + 1) % 3;
    const int other2 = (largest + 2) % 3;
    // Both ratios lie within [-1, 1], so the sum under the root is between 1 and 3.
    const float a = c[other1] / largestMagnitude;
    const float b = c[other2] / largestMagnitude;
    const float k = 1.0f / std::sqrt(a * a + b * b + 1.0f);

    float result[3];
    result[other1] = a * k;
    result[other2] = b * k;
    // The largest ratio is ±1, so only its sign is needed. For (0, 3, -4), k is 0.8 and the result
    // (0, 0.6, -0.8).
    result[largest] = c[largest] < 0.0f ? -k : k;

    outInverseScale = k;
    outLargestMagnitude = largestMagnitude;
    return Vector3f(result[0], result[1], result[2]);
}

Vector3f NormalizeRobust(const Vector3f& v, float& outInverseLength)
{
    float inverseScale;
    float largestMagnitude;
    const Vector3f result = NormalizeRobust(v, inverseScale, largestMagnitude);
    // For (0, 3, -4) this is 0.8 / 4 = 0.2, or 1 / 5. The zero case gives 0 / 1, with no division
    // by zero.
    outInverseLength = inverseScale / largestMagnitude;
    return result;
}
