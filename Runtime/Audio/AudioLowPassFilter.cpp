/*
 * Keeps a cutoff, a resonance and a level curve for a low-pass unit. Update sends only the first
 * two; the curve is handed out through its getter.
 */
#include "Runtime/Audio/AudioLowPassFilter.h"

AudioLowPassFilter::AudioLowPassFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode, audiokit::DSPTypeLowPass)
{
}

void AudioLowPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = kDefaultCutoffFrequency;
    m_LowpassResonanceQ = kDefaultResonanceQ;
    // Emptied so that CheckConsistency builds a new key from the default cutoff set above.
    m_LowpassLevelCustomCurve.RemoveKeys(0, m_LowpassLevelCustomCurve.GetKeyCount());
    CheckConsistency();
}

void AudioLowPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    Clamp(m_CutoffFrequency, kMinimumCutoffFrequency, kMaximumCutoffFrequency);
    Clamp(m_LowpassResonanceQ, kMinimumResonanceQ, kMaximumResonanceQ);
    // Runs after the clamp, so the level stays between 0 and 1: a cutoff of 5000 gives 1 - 5000 /
    // 22000, about 0.77, and 22000 gives 0.
    if (m_LowpassLevelCustomCurve.GetKeyCount() == 0)
        m_LowpassLevelCustomCurve.AddKey(Keyframe(0.0f, 1.0f - m_CutoffFrequency / kMaximumCutoffFrequency));
}

void AudioLowPassFilter::Update()
{
    SetDSPParameter(audiokit::dspparam::LowPassCutoff, m_CutoffFrequency);
    SetDSPParameter(audiokit::dspparam::LowPassResonance, m_LowpassResonanceQ);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)
