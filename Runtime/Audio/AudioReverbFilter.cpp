/*
 * Feeds a reverb effect from stored settings. The constructor and Reset fill in the defaults,
 * CheckConsistency clamps them, and Update lets the selected preset overwrite its fields before
 * sending the values through SetDSPParameter. As the preset is applied again on each Update, a
 * field it covers keeps a user's value only while no table preset is selected.
 */
#include "Runtime/Audio/AudioReverbFilter.h"

#include "Runtime/Audio/ReverbPresets.h"

AudioReverbFilter::AudioReverbFilter(MemLabelId label, ObjectCreationMode mode)
    : AudioFilter(label, mode, audiokit::DSPTypeSfxReverb)
{
    SetDefaults();
}

void AudioReverbFilter::SetDefaults()
{
    m_DryLevel = 0.0f;
    m_Room = 0.0f;
    m_RoomHF = 0.0f;
    m_RoomRolloff = 10.0f;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000.0f;
    m_ReflectionsDelay = 0.0f;
    m_ReverbLevel = 0.0f;
    m_ReverbDelay = 0.04f;
    m_Diffusion = 100.0f;
    m_Density = 100.0f;
    m_HFReference = 5000.0f;
    m_RoomLF = 0.0f;
    m_LFReference = 250.0f;
    // With the user preset selected, the first Update sends the values above instead of replacing
    // them.
    m_ReverbPreset = kReverbPresetUser;
}

void AudioReverbFilter::Reset()
{
    Super::Reset();
    SetDefaults();
}

void AudioReverbFilter::CheckConsistency()
{
    Super::CheckConsistency();
    // Out-of-range values move to the nearest bound and are not rejected: a decay time of 0
    // becomes 0.1, and a dry level of 50 becomes 0.
    Clamp(m_DryLevel, -10000.0f, 0.0f);
    Clamp(m_Room, -10000.0f, 0.0f);
    Clamp(m_RoomHF, -10000.0f, 0.0f);
    Clamp(m_RoomRolloff, 0.0f, 10.0f);
    Clamp(m_DecayTime, 0.1f, 20.0f);
    Clamp(m_DecayHFRatio, 0.1f, 2.0f);
    Clamp(m_ReflectionsLevel, -10000.0f, 1000.0f);
    Clamp(m_ReverbLevel, -10000.0f, 2000.0f);
    Clamp(m_ReverbDelay, 0.0f, 0.1f);
    Clamp(m_Diffusion, 0.0f, 100.0f);
    Clamp(m_Density, 0.0f, 100.0f);
    Clamp(m_HFReference, 20.0f, 20000.0f);
    Clamp(m_RoomLF, -10000.0f, 0.0f);
    Clamp(m_LFReference, 20.0f, 10000.0f);
}

void AudioReverbFilter::ApplyPreset()
{
    // The dry level, room roll-off and reflections delay are the filter's own.
    const audiokit::ReverbProperties* preset = ::GetReverbPreset(m_ReverbPreset);
    // A number without a table entry, such as the user preset, leaves the fields as they are.
    if (preset == nullptr)
        return;
    m_Room = static_cast<float>(preset->room);
    m_RoomHF = static_cast<float>(preset->roomHF);
    m_RoomLF = static_cast<float>(preset->roomLF);
    m_DecayTime = preset->decayTime;
    m_DecayHFRatio = preset->decayHFRatio;
    m_ReflectionsLevel = static_cast<float>(preset->reflections);
    m_ReverbLevel = static_cast<float>(preset->reverb);
    m_ReverbDelay = preset->reverbDelay;
    m_HFReference = preset->hfReference;
    m_LFReference = preset->lfReference;
    m_Diffusion = preset->diffusion;
    m_Density = preset->density;
}

void AudioReverbFilter::Update()
{
    using namespace audiokit::dspparam;
    // Must run before the pushes; otherwise the effect would get the old fields after a change of
    // preset.
    ApplyPreset();
    SetDSPParameter(ReverbDryLevel, m_DryLevel);
    SetDSPParameter(ReverbRoom, m_Room);
    SetDSPParameter(ReverbRoomHF, m_RoomHF);
    SetDSPParameter(ReverbDecayTime, m_DecayTime);
    SetDSPParameter(ReverbDecayHFRatio, m_DecayHFRatio);
    SetDSPParameter(ReverbReflectionsLevel, m_ReflectionsLevel);
    SetDSPParameter(ReverbReflectionsDelay, m_ReflectionsDelay);
    SetDSPParameter(ReverbReverbLevel, m_ReverbLevel);
    SetDSPParameter(ReverbReverbDelay, m_ReverbDelay);
    SetDSPParameter(ReverbDiffusion, m_Diffusion);
    SetDSPParameter(ReverbDensity, m_Density);
    SetDSPParameter(ReverbHFReference, m_HFReference);
    SetDSPParameter(ReverbRoomLF, m_RoomLF);
    SetDSPParameter(ReverbLFReference, m_LFReference);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)
