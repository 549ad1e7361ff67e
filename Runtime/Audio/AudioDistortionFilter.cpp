/*
 * Keeps the distortion level at 0.5 by default and within 0 to 1 when checked, and hands it to the
 * kit's distortion unit in Update.
 */
#include "Runtime/Audio/AudioDistortionFilter.h"

AudioDistortionFilter::AudioDistortionFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode, audiokit::DSPTypeDistortion)
{
}

void AudioDistortionFilter::Reset()
{
    Super::Reset();
    m_DistortionLevel = 0.5f;
}

void AudioDistortionFilter::CheckConsistency()
{
    Super::CheckConsistency();
    Clamp(m_DistortionLevel, 0.0f, 1.0f);
}

void AudioDistortionFilter::Update()
{
    SetDSPParameter(audiokit::dspparam::DistortionLevel, m_DistortionLevel);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioDistortionFilter)
