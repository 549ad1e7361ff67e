/*
 * Declares a filter component with two stored settings, a cutoff and a resonance. A setter goes
 * through the base's StoreAndPush, which calls this class's Update and so sends both settings, not
 * just the changed one.
 */
#pragma once

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioFilterRanges.h"

// Passes what lies above the cutoff frequency.
class AudioHighPassFilter final : public AudioFilter
{
public:
    using Super = AudioFilter;
    static constexpr int kClassID = 165;
    static constexpr const char* kClassName = "AudioHighPassFilter";
    static constexpr bool kIsAbstract = false;

    AudioHighPassFilter(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void CheckConsistency() override;
    void Reset() override;
    void Update() override;

    float GetCutoffFrequency() const { return m_CutoffFrequency; }
    // Not clamped here: 30000 is stored and pushed as 30000, and becomes 22000 once
    // CheckConsistency runs.
    void SetCutoffFrequency(float value) { StoreAndPush(m_CutoffFrequency, value); }
    float GetHighpassResonanceQ() const { return m_HighpassResonanceQ; }
    void SetHighpassResonanceQ(float value) { StoreAndPush(m_HighpassResonanceQ, value); }

private:
    // These initial values match what Reset restores.
    float m_CutoffFrequency = kDefaultCutoffFrequency;
    float m_HighpassResonanceQ = kDefaultResonanceQ;
};

template <class TransferFunction> void AudioHighPassFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
    transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
}
