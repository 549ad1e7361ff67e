/*
 * Keeps a cutoff and a resonance for a high-pass unit and sends both on each Update. Limits are
 * applied in CheckConsistency alone; Update sends the fields as they stand, whether they came from
 * loading, Reset or a setter.
 */
#include "Runtime/Audio/AudioHighPassFilter.h"

AudioHighPassFilter::AudioHighPassFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode, audiokit::DSPTypeHighPass)
{
}

void AudioHighPassFilter::Reset()
{
    Super::Reset();
    m_CutoffFrequency = kDefaultCutoffFrequency;
    m_HighpassResonanceQ = kDefaultResonanceQ;
}

void AudioHighPassFilter::CheckConsistency()
{
    Super::CheckConsistency();
    Clamp(m_CutoffFrequency, kMinimumCutoffFrequency, kMaximumCutoffFrequency);
    Clamp(m_HighpassResonanceQ, kMinimumResonanceQ, kMaximumResonanceQ);
}

void AudioHighPassFilter::Update()
{
    SetDSPParameter(audiokit::dspparam::HighPassCutoff, m_CutoffFrequency);
    SetDSPParameter(audiokit::dspparam::HighPassResonance, m_HighpassResonanceQ);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioHighPassFilter)
