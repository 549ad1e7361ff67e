#pragma once

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"

// Weights at or below this count as zero.
constexpr float kSamplingWeightEpsilon = 1e-4f;

// A state that blends with blendMode (0 blend, 1 additive) in a sample.
inline bool Plays(const AnimationState& state, int blendMode)
{
    return Animation::Contributes(state) && state.GetBlendMode() == blendMode;
}

// The state's bound curve for channel, null where its clip has none.
template <class Curve> Curve* CurveOf(const AnimationState& state, int channel)
{
    void** curves = state.GetCurves();
    return curves != nullptr ? static_cast<Curve*>(curves[channel]) : nullptr;
}
