/*
 * Works out how many particles a system emits in one step, from a continuous rate and from timed
 * bursts. EmissionModule passes the call on to its EmissionData while enabled. The caller's
 * accumulator carries the fractional particle from step to step, so the same one must be passed
 * each time for low rates to emit at all.
 */
#include "Runtime/Graphics/ParticleSystem/EmissionModule.h"

#include <algorithm>

#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"

namespace
{
constexpr float kSmallestCount = 0.0001f;
// A burst timed exactly at the cycle's end still fires when the cycle wraps.
constexpr float kCycleEndTolerance = 0.0001f;
} // namespace

float EmissionData::RateCount(float time, float length, float lengthInSec) const
{
    // The curve is read at the normalized cycle time, and a negative rate counts as 0.
    return length * std::max(rate.Evaluate(time / lengthInSec, 1.0f), 0.0f);
}

// The half-open range makes a burst on the border of two steps fire once: one at 0.5 is left out
// of [0.4, 0.5) and counted in [0.5, 0.6).
int EmissionData::CountBursts(float from, float to) const
{
    int total = 0;
    for (int i = 0; i < std::min<int>(burstCount, kMaxBursts); ++i)
        if (from <= burstTimes[i] && burstTimes[i] < to)
            total += burstParticleCounts[i];
    return total;
}

EmissionCount EmissionData::CountParticles(EmissionAccumulator& accumulator, const Vector3f& emitterVelocity, float t0,
                                           float t1, float interval, float lengthInSec) const
{
    float n = 0.0f;
    // Time before 0 emits nothing: a step from -0.1 to 0.05 counts as 0.05 long.
    float a = std::max(t0, 0.0f);
    float b = std::max(t1, 0.0f);
    const bool wrapped = type == kEmitOverTime && a > b;
    const float wrappedEnd = b;
    if (type == kEmitOverDistance)
        n = RateCount(t1, interval, lengthInSec) * Magnitude(emitterVelocity);
    else
    {
        float beforeWrap = 0.0f;
        if (wrapped)
        {
            // This is the part from the new cycle's start. In a cycle of 5, a step from 4.9 to 0.1
            // at a constant rate of 10 gives 1 here and 1 for the stretch from 4.9 to 5.
            beforeWrap = RateCount(b, b, lengthInSec);
            b = lengthInSec;
        }
        n = RateCount(b, b - a, lengthInSec) + beforeWrap;
    }

    accumulator.spacing = n >= kSmallestCount ? 1.0f / n : 1.0f;
    // At 0.4 particles a step, the fraction goes 0.4, 0.8, 1.2; the third step emits one and keeps
    // 0.2.
    accumulator.fraction += n;
    EmissionCount count;
    count.rateCount = static_cast<int>(accumulator.fraction);
    accumulator.fraction -= static_cast<float>(count.rateCount);
    count.total = count.rateCount;

    // Emission over distance has no bursts.
    if (type == kEmitOverDistance)
        return count;
    if (wrapped)
        count.total += CountBursts(0.0f, wrappedEnd) + CountBursts(a, lengthInSec + kCycleEndTolerance);
    else
        count.total += CountBursts(a, b);
    return count;
}

void EmissionModule::CheckConsistency()
{
    m_Data.rate.SetScalar(std::max(m_Data.rate.GetScalar(), 0.0f));
    // Only four burst slots exist.
    m_Data.burstCount = std::min<std::uint8_t>(m_Data.burstCount, EmissionData::kMaxBursts);
    // CountParticles never looks before 0, so a burst with a negative time would not fire.
    for (int i = 0; i < m_Data.burstCount; ++i)
        m_Data.burstTimes[i] = std::max(m_Data.burstTimes[i], 0.0f);
}

EmissionCount EmissionModule::CountParticles(EmissionAccumulator& accumulator, const Vector3f& emitterVelocity, float t0,
                                             float t1, float interval, float lengthInSec) const
{
    if (!m_Enabled)
        return EmissionCount();
    return m_Data.CountParticles(accumulator, emitterVelocity, t0, t1, interval, lengthInSec);
}
