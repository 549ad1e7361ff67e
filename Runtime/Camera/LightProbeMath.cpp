#include "Runtime/Camera/LightProbeMath.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kQuadraticEpsilon = 0.00001f;
} // namespace

double SolveOuterCellCubic(double a, double b, double c)
{
    const double s = a / 3.0;
    const double q = b / 3.0 - s * s;
    const double r = s * s * s - b * s / 2.0 + c / 2.0;
    const double d = q * q * q + r * r;
    if (d >= 0.0)
    {
        const double k = std::cbrt(std::sqrt(d) - r);
        // k is 0 only when q is: then t^3 = -2r around the shift.
        if (k == 0.0)
            return std::cbrt(-2.0 * r) - s;
        return k - q / k - s;
    }
    const double m = std::sqrt(-q * q * q);
    const double k = std::cbrt(m);
    // Rounding can carry the ratio a hair past 1, where arccos has no value.
    const double cosine = std::clamp(-r / m, -1.0, 1.0);
    return std::cos(std::acos(cosine) / 3.0) * (k - q / k) - s;
}

float SolveOuterCellQuadratic(float a, float b, float c)
{
    if (std::fabs(a) < kQuadraticEpsilon)
        return std::fabs(b) > kQuadraticEpsilon ? -c / b : 0.0f;
    const float d = b * b - 4.0f * a * c;
    if (d < 0.0f)
        return 0.0f;
    return (std::sqrt(d) - b) / (2.0f * a);
}
