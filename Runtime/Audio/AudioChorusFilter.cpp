/*
 * Holds the chorus settings as plain fields and copies them to the DSP unit in Update.
 * Construction and Reset fill in the defaults, and CheckConsistency brings the values into range.
 */
#include "Runtime/Audio/AudioChorusFilter.h"

AudioChorusFilter::AudioChorusFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode, audiokit::DSPTypeChorus)
{
    SetDefaults();
}

// Changes the fields only; the unit gets them with the next Update.
void AudioChorusFilter::SetDefaults()
{
    m_DryMix = 0.5f;
    m_WetMix1 = 0.5f;
    m_WetMix2 = 0.5f;
    m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
    m_FeedBack = 0.0f;
}

void AudioChorusFilter::Reset()
{
    Super::Reset();
    SetDefaults();
}

void AudioChorusFilter::CheckConsistency()
{
    Super::CheckConsistency();
    Clamp(m_DryMix, 0.0f, 1.0f);
    Clamp(m_WetMix1, 0.0f, 1.0f);
    Clamp(m_WetMix2, 0.0f, 1.0f);
    Clamp(m_WetMix3, 0.0f, 1.0f);
    // The lower bound is above zero: a delay of 0 becomes 0.1, and 250 becomes 100.
    Clamp(m_Delay, 0.1f, 100.0f);
    Clamp(m_Rate, 0.0f, 20.0f);
    Clamp(m_Depth, 0.0f, 1.0f);
    Clamp(m_FeedBack, 0.0f, 1.0f);
}

void AudioChorusFilter::Update()
{
    using namespace audiokit::dspparam;
    SetDSPParameter(ChorusDryMix, m_DryMix);
    SetDSPParameter(ChorusWetMix1, m_WetMix1);
    SetDSPParameter(ChorusWetMix2, m_WetMix2);
    SetDSPParameter(ChorusWetMix3, m_WetMix3);
    SetDSPParameter(ChorusDelay, m_Delay);
    SetDSPParameter(ChorusRate, m_Rate);
    SetDSPParameter(ChorusDepth, m_Depth);
    SetDSPParameter(ChorusFeedback, m_FeedBack);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioChorusFilter)
