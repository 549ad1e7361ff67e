#include "Runtime/Audio/AudioEchoFilter.h"

#include <algorithm>

AudioEchoFilter::AudioEchoFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode, audiokit::DSPTypeEcho)
{
    SetDefaults();
}

void AudioEchoFilter::SetDefaults()
{
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_DryMix = 1.0f;
    m_WetMix = 1.0f;
}

void AudioEchoFilter::Reset()
{
    Super::Reset();
    SetDefaults();
}

void AudioEchoFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // A stored delay past 2^31 reads as negative and is raised to the minimum.
    m_Delay = static_cast<std::uint32_t>(std::clamp(static_cast<std::int32_t>(m_Delay), 10, 5000));
    Clamp(m_DecayRatio, 0.0f, 1.0f);
    Clamp(m_DryMix, 0.0f, 1.0f);
    Clamp(m_WetMix, 0.0f, 1.0f);
}

void AudioEchoFilter::Update()
{
    using namespace audiokit::dspparam;
    // The channel limit is left to the kit.
    SetDSPParameter(EchoDelay, static_cast<float>(m_Delay));
    SetDSPParameter(EchoDecay, m_DecayRatio);
    SetDSPParameter(EchoDryMix, m_DryMix);
    SetDSPParameter(EchoWetMix, m_WetMix);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioEchoFilter)
