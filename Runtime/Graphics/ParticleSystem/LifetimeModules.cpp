#include "Runtime/Graphics/ParticleSystem/LifetimeModules.h"

#include <algorithm>
#include <cmath>

namespace
{
// The least width of a speed range.
constexpr float kSmallestSpeedRange = 0.001f;

void RaiseScalarToZero(MinMaxCurve& curve) { curve.SetScalar(std::max(curve.GetScalar(), 0.0f)); }
} // namespace

void UVModule::CheckConsistency()
{
    animationType = std::clamp(animationType, 0, 1);
    tilesX = std::max(tilesX, 1);
    tilesY = std::max(tilesY, 1);
    cycles = std::max(std::trunc(cycles), 1.0f);
    rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
    frameOverTime.SetScalar(std::clamp(frameOverTime.GetScalar(), 0.0f, 1.0f));
}

void ClampVelocityModule::CheckConsistency()
{
    dampen = std::clamp(dampen, 0.0f, 1.0f);
    for (MinMaxCurve* curve : {&x, &y, &z, &magnitude})
        RaiseScalarToZero(*curve);
}

void SizeBySpeedModule::CheckConsistency() { range.x = std::min(range.x, range.y - kSmallestSpeedRange); }

void RotationBySpeedModule::CheckConsistency() { range.y = std::max(range.y, range.x + kSmallestSpeedRange); }

void ColorBySpeedModule::CheckConsistency() { range.x = std::min(range.x, range.y - kSmallestSpeedRange); }
