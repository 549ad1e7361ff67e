#pragma once

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioFilterRanges.h"

// Passes what lies below the cutoff frequency. A source on the same game
// object may drive the cutoff by distance through the level curve.
class AudioLowPassFilter final : public AudioFilter
{
public:
    using Super = AudioFilter;
    static constexpr int kClassID = 169;
    static constexpr const char* kClassName = "AudioLowPassFilter";
    static constexpr bool kIsAbstract = false;

    AudioLowPassFilter(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    // A curve without keys gets one holding the level of the cutoff.
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    void SetCutoffFrequency(float value) { StoreAndPush(m_CutoffFrequency, value); }
    float GetLowpassResonanceQ() const { return m_LowpassResonanceQ; }
    void SetLowpassResonanceQ(float value) { StoreAndPush(m_LowpassResonanceQ, value); }
    AnimationCurve& GetCustomLowpassLevelCurve() { return m_LowpassLevelCustomCurve; }

private:
    AnimationCurve m_LowpassLevelCustomCurve;
    float m_CutoffFrequency = kDefaultCutoffFrequency;
    float m_LowpassResonanceQ = kDefaultResonanceQ;
};

template <class TransferFunction> void AudioLowPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
    transfer.Transfer(m_LowpassLevelCustomCurve, "lowpassLevelCustomCurve");
}
