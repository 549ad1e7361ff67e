#include "Runtime/Camera/LightAttenuationCurve.h"

namespace
{
// Where the curve starts bending down towards 0 at the range.
constexpr float kFadeStart = 0.64f;
constexpr float kFadeLength = 1.0f - kFadeStart;
} // namespace

float LightAttenuationCurve(float x)
{
    const float attenuation = 1.0f / (1.0f + 25.0f * x);
    if (x < kFadeStart)
        return attenuation;
    if (x > 1.0f)
        return 0.0f;
    return attenuation * (1.0f - (x - kFadeStart) / kFadeLength);
}
