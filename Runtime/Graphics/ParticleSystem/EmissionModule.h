#pragma once

#include <cstdint>

#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Graphics/ParticleSystem/MinMaxCurve.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModule.h"

struct EmissionAccumulator;

enum ParticleSystemEmissionType
{
    kEmitOverTime = 0,
    kEmitOverDistance = 1
};

struct EmissionCount
{
    int total = 0;
    // Particles from the rate alone; the rest of the total are bursts.
    int rateCount = 0;
};

// The emission settings, which a parent system also keeps a copy of for
// each of its sub-emitters.
struct EmissionData
{
    static constexpr int kMaxBursts = 4;

    int type = kEmitOverTime;
    MinMaxCurve rate;
    std::uint16_t burstParticleCounts[kMaxBursts] = {30, 30, 30, 30};
    float burstTimes[kMaxBursts] = {};
    std::uint8_t burstCount = 0;

    // Particles born over [t0, t1] of a cycle of lengthInSec (t0 > t1: the
    // interval wrapped over the cycle's end), or, by distance, while the
    // emitter moved at emitterVelocity for interval seconds. The rate is taken
    // at the interval's end with random 1, so a random rate uses its maximum.
    EmissionCount CountParticles(EmissionAccumulator& accumulator, const Vector3f& emitterVelocity, float t0, float t1,
                                 float interval, float lengthInSec) const;

private:
    float RateCount(float time, float length, float lengthInSec) const;
    // Adds the bursts timed in [from, to).
    int CountBursts(float from, float to) const;
};

class EmissionModule final : public ParticleSystemModule
{
public:
    DECLARE_PARTICLE_MODULE(EmissionModule)
    EmissionModule() : ParticleSystemModule(true) {}

    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    void CheckConsistency() override;
    bool IsProcedural() const override { return true; }

    // Counts nothing, and leaves the accumulator alone, while disabled.
    EmissionCount CountParticles(EmissionAccumulator& accumulator, const Vector3f& emitterVelocity, float t0, float t1,
                                 float interval, float lengthInSec) const;

    EmissionData& GetData() { return m_Data; }
    const EmissionData& GetData() const { return m_Data; }

private:
    EmissionData m_Data;
};

template <class TransferFunction> void EmissionModule::Transfer(TransferFunction& transfer)
{
    static const char* const kCountNames[EmissionData::kMaxBursts] = {"cnt0", "cnt1", "cnt2", "cnt3"};
    static const char* const kTimeNames[EmissionData::kMaxBursts] = {"time0", "time1", "time2", "time3"};
    TransferEnabled(transfer);
    transfer.Transfer(m_Data.type, "m_Type");
    transfer.Transfer(m_Data.rate, "rate");
    for (int i = 0; i < EmissionData::kMaxBursts; ++i)
        transfer.Transfer(m_Data.burstParticleCounts[i], kCountNames[i]);
    for (int i = 0; i < EmissionData::kMaxBursts; ++i)
        transfer.Transfer(m_Data.burstTimes[i], kTimeNames[i]);
    transfer.Transfer(m_Data.burstCount, "m_BurstCount");
    transfer.Align();
}
