/*
 * Checks how many particles an emission step yields. CountParticles takes the emitter velocity,
 * the start and end time of the step, its duration and the cycle length, and adds the rate's share
 * to any bursts the step crosses. The accumulator belongs to the caller and carries the unspent
 * fraction from one step to the next, so the same one has to be passed each time.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/ParticleSystem/EmissionModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"

namespace
{
void SetRate(EmissionModule& emission, float rate) { emission.GetData().rate.SetScalar(rate); }

void AddBurst(EmissionModule& emission, float time, int count)
{
    // Fills the next free slot without a bounds check, so callers stay within the four bursts that
    // CheckConsistency keeps.
    EmissionData& data = emission.GetData();
    data.burstTimes[data.burstCount] = time;
    data.burstParticleCounts[data.burstCount] = static_cast<std::uint16_t>(count);
    ++data.burstCount;
}
} // namespace

TEST(EmissionModuleTest, AWrappedIntervalCountsBothPartsAndTheBurstAtTheCycleStart)
{
    EmissionModule emission;
    SetRate(emission, 8.0f);
    AddBurst(emission, 0.0f, 30);
    EmissionAccumulator accumulator;
    // The step runs from 3.875 over the end at 4 to 0.125. The rate gives 8 * 0.25 = 2, and the
    // burst at 0 lies in the part after the wrap, for 2 + 30 = 32.
    const EmissionCount count = emission.CountParticles(accumulator, Vector3f::zero, 3.875f, 0.125f, 0.25f, 4.0f);
    EXPECT_EQ(count.rateCount, 2);
    EXPECT_EQ(count.total, 32);
    EXPECT_FLOAT_EQ(accumulator.spacing, 0.5f);
}

TEST(EmissionModuleTest, ABurstAtTheCycleEndFiresOnlyWhenTheIntervalWraps)
{
    EmissionModule emission;
    SetRate(emission, 0.0f);
    AddBurst(emission, 4.0f, 5);
    EmissionAccumulator accumulator;
    EXPECT_EQ(emission.CountParticles(accumulator, Vector3f::zero, 3.875f, 0.125f, 0.25f, 4.0f).total, 5);
    // The end of a step is exclusive: 3.5 to 4.0 stops short of the burst at 4.0.
    EXPECT_EQ(emission.CountParticles(accumulator, Vector3f::zero, 3.5f, 4.0f, 0.5f, 4.0f).total, 0);
}

TEST(EmissionModuleTest, TheFractionCarriesAcrossSteps)
{
    EmissionModule emission;
    SetRate(emission, 0.5f);
    EmissionAccumulator accumulator;
    // Each step adds 0.5 / 32 = 1/64, which floats hold exactly, so the sum reaches 1 on step 64
    // without rounding drift.
    const float step = 1.0f / 32.0f;
    int firstAt = 0;
    int secondAt = 0;
    for (int i = 1; i <= 128; ++i)
    {
        const float t1 = step * static_cast<float>(i);
        if (emission.CountParticles(accumulator, Vector3f::zero, t1 - step, t1, step, 16.0f).total == 1)
            (firstAt == 0 ? firstAt : secondAt) = i;
    }
    EXPECT_EQ(firstAt, 64);
    EXPECT_EQ(secondAt, 128);
}

TEST(EmissionModuleTest, DistanceEmissionCountsTheEmittersTravelWithoutBursts)
{
    EmissionModule emission;
    SetRate(emission, 1000.0f);
    emission.GetData().type = kEmitOverDistance;
    AddBurst(emission, 0.0f, 30);
    EmissionAccumulator accumulator;
    EXPECT_EQ(emission.CountParticles(accumulator, Vector3f::zero, 0.0f, 0.5f, 0.5f, 5.0f).total, 0);
    // Speed 2 for 0.5 seconds is 1 unit of travel, times 1000 per unit. The burst at 0 lies inside
    // the step yet adds nothing.
    EXPECT_EQ(emission.CountParticles(accumulator, Vector3f(0, 2, 0), 0.0f, 0.5f, 0.5f, 5.0f).total, 1000);
}

TEST(EmissionModuleTest, ADisabledModuleCountsNothingAndKeepsTheAccumulator)
{
    EmissionModule emission;
    SetRate(emission, 10.0f);
    emission.SetEnabled(false);
    EmissionAccumulator accumulator;
    accumulator.fraction = 0.5f;
    // Enabled, the same step would count 10 * 1 = 10 particles.
    EXPECT_EQ(emission.CountParticles(accumulator, Vector3f::zero, 0.0f, 1.0f, 1.0f, 5.0f).total, 0);
    EXPECT_EQ(accumulator.fraction, 0.5f);
}

TEST(EmissionModuleTest, TheCheckRaisesTheRateAndBurstTimesAndKeepsFourBursts)
{
    EmissionModule emission;
    SetRate(emission, -3.0f);
    emission.GetData().burstTimes[0] = -1.0f;
    emission.GetData().burstCount = 9;
    emission.CheckConsistency();
    EXPECT_EQ(emission.GetData().rate.GetScalar(), 0.0f);
    EXPECT_EQ(emission.GetData().burstTimes[0], 0.0f);
    EXPECT_EQ(emission.GetData().burstCount, 4);
}
