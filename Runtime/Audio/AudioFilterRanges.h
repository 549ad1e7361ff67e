#pragma once

// The pass filters' shared settings: the cutoff spans the audible range and
// the resonance stays gentle.
constexpr float kDefaultCutoffFrequency = 5000.0f;
constexpr float kMinimumCutoffFrequency = 10.0f;
constexpr float kMaximumCutoffFrequency = 22000.0f;
constexpr float kDefaultResonanceQ = 1.0f;
constexpr float kMinimumResonanceQ = 1.0f;
constexpr float kMaximumResonanceQ = 10.0f;
