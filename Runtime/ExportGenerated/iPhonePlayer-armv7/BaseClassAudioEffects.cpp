#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioDistortionFilter.h"
#include "Runtime/Audio/AudioEchoFilter.h"
#include "Runtime/Audio/AudioHighPassFilter.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"

// The internal calls of the reverb zone and the six audio filters: one getter
// and one setter per parameter. The engine's setters store the value, then a
// zone clamps all its parameters and pushes them to its reverb, and a filter
// hands every parameter to its DSP unit.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace AudioEffectBindings
{
template <class Component, auto Getter>
auto Get(MonoObject* self)
{
    return (RequireNative(ManagedToNative<Component>(self)).*Getter)();
}

template <class Component, auto Setter, class Value>
void Set(MonoObject* self, Value value)
{
    (RequireNative(ManagedToNative<Component>(self)).*Setter)(value);
}

constexpr InternalCallRegistration kAudioReverbZoneRegistrations[] = {
    RegisterBinding<"MirunEngine.AudioReverbZone::get_minDistance", &Get<AudioReverbZone, &AudioReverbZone::GetMinDistance>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_minDistance", &Set<AudioReverbZone, &AudioReverbZone::SetMinDistance, float>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_maxDistance", &Get<AudioReverbZone, &AudioReverbZone::GetMaxDistance>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_maxDistance", &Set<AudioReverbZone, &AudioReverbZone::SetMaxDistance, float>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_reverbPreset", &Get<AudioReverbZone, &AudioReverbZone::GetReverbPreset>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_reverbPreset", &Set<AudioReverbZone, &AudioReverbZone::SetReverbPreset, int>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_room", &Get<AudioReverbZone, &AudioReverbZone::GetRoom>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_room", &Set<AudioReverbZone, &AudioReverbZone::SetRoom, int>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_roomHF", &Get<AudioReverbZone, &AudioReverbZone::GetRoomHF>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_roomHF", &Set<AudioReverbZone, &AudioReverbZone::SetRoomHF, int>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_roomLF", &Get<AudioReverbZone, &AudioReverbZone::GetRoomLF>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_roomLF", &Set<AudioReverbZone, &AudioReverbZone::SetRoomLF, int>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_decayTime", &Get<AudioReverbZone, &AudioReverbZone::GetDecayTime>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_decayTime", &Set<AudioReverbZone, &AudioReverbZone::SetDecayTime, float>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_decayHFRatio", &Get<AudioReverbZone, &AudioReverbZone::GetDecayHFRatio>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_decayHFRatio", &Set<AudioReverbZone, &AudioReverbZone::SetDecayHFRatio, float>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_reflections", &Get<AudioReverbZone, &AudioReverbZone::GetReflections>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_reflections", &Set<AudioReverbZone, &AudioReverbZone::SetReflections, int>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_reflectionsDelay", &Get<AudioReverbZone, &AudioReverbZone::GetReflectionsDelay>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_reflectionsDelay", &Set<AudioReverbZone, &AudioReverbZone::SetReflectionsDelay, float>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_reverb", &Get<AudioReverbZone, &AudioReverbZone::GetReverb>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_reverb", &Set<AudioReverbZone, &AudioReverbZone::SetReverb, int>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_reverbDelay", &Get<AudioReverbZone, &AudioReverbZone::GetReverbDelay>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_reverbDelay", &Set<AudioReverbZone, &AudioReverbZone::SetReverbDelay, float>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_HFReference", &Get<AudioReverbZone, &AudioReverbZone::GetHFReference>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_HFReference", &Set<AudioReverbZone, &AudioReverbZone::SetHFReference, float>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_LFReference", &Get<AudioReverbZone, &AudioReverbZone::GetLFReference>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_LFReference", &Set<AudioReverbZone, &AudioReverbZone::SetLFReference, float>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_roomRolloffFactor", &Get<AudioReverbZone, &AudioReverbZone::GetRoomRolloffFactor>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_roomRolloffFactor", &Set<AudioReverbZone, &AudioReverbZone::SetRoomRolloffFactor, float>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_diffusion", &Get<AudioReverbZone, &AudioReverbZone::GetDiffusion>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_diffusion", &Set<AudioReverbZone, &AudioReverbZone::SetDiffusion, float>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_density", &Get<AudioReverbZone, &AudioReverbZone::GetDensity>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_density", &Set<AudioReverbZone, &AudioReverbZone::SetDensity, float>>,
};
constexpr InternalCallRegistration kAudioReverbFilterRegistrations[] = {
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_dryLevel", &Get<AudioReverbFilter, &AudioReverbFilter::GetDryLevel>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_dryLevel", &Set<AudioReverbFilter, &AudioReverbFilter::SetDryLevel, float>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_room", &Get<AudioReverbFilter, &AudioReverbFilter::GetRoom>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_room", &Set<AudioReverbFilter, &AudioReverbFilter::SetRoom, float>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_roomHF", &Get<AudioReverbFilter, &AudioReverbFilter::GetRoomHF>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_roomHF", &Set<AudioReverbFilter, &AudioReverbFilter::SetRoomHF, float>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_roomRolloff", &Get<AudioReverbFilter, &AudioReverbFilter::GetRoomRolloff>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_roomRolloff", &Set<AudioReverbFilter, &AudioReverbFilter::SetRoomRolloff, float>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_decayTime", &Get<AudioReverbFilter, &AudioReverbFilter::GetDecayTime>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_decayTime", &Set<AudioReverbFilter, &AudioReverbFilter::SetDecayTime, float>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_decayHFRatio", &Get<AudioReverbFilter, &AudioReverbFilter::GetDecayHFRatio>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_decayHFRatio", &Set<AudioReverbFilter, &AudioReverbFilter::SetDecayHFRatio, float>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_reflectionsLevel", &Get<AudioReverbFilter, &AudioReverbFilter::GetReflectionsLevel>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_reflectionsLevel", &Set<AudioReverbFilter, &AudioReverbFilter::SetReflectionsLevel, float>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_reflectionsDelay", &Get<AudioReverbFilter, &AudioReverbFilter::GetReflectionsDelay>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_reflectionsDelay", &Set<AudioReverbFilter, &AudioReverbFilter::SetReflectionsDelay, float>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_reverbLevel", &Get<AudioReverbFilter, &AudioReverbFilter::GetReverbLevel>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_reverbLevel", &Set<AudioReverbFilter, &AudioReverbFilter::SetReverbLevel, float>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_reverbDelay", &Get<AudioReverbFilter, &AudioReverbFilter::GetReverbDelay>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_reverbDelay", &Set<AudioReverbFilter, &AudioReverbFilter::SetReverbDelay, float>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_diffusion", &Get<AudioReverbFilter, &AudioReverbFilter::GetDiffusion>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_diffusion", &Set<AudioReverbFilter, &AudioReverbFilter::SetDiffusion, float>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_density", &Get<AudioReverbFilter, &AudioReverbFilter::GetDensity>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_density", &Set<AudioReverbFilter, &AudioReverbFilter::SetDensity, float>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_hfReference", &Get<AudioReverbFilter, &AudioReverbFilter::GetHFReference>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_hfReference", &Set<AudioReverbFilter, &AudioReverbFilter::SetHFReference, float>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_roomLF", &Get<AudioReverbFilter, &AudioReverbFilter::GetRoomLF>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_roomLF", &Set<AudioReverbFilter, &AudioReverbFilter::SetRoomLF, float>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_lFReference", &Get<AudioReverbFilter, &AudioReverbFilter::GetLFReference>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_lFReference", &Set<AudioReverbFilter, &AudioReverbFilter::SetLFReference, float>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_reverbPreset", &Get<AudioReverbFilter, &AudioReverbFilter::GetReverbPreset>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_reverbPreset", &Set<AudioReverbFilter, &AudioReverbFilter::SetReverbPreset, int>>,
};
constexpr InternalCallRegistration kAudioChorusFilterRegistrations[] = {
    RegisterBinding<"MirunEngine.AudioChorusFilter::get_dryMix", &Get<AudioChorusFilter, &AudioChorusFilter::GetDryMix>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::set_dryMix", &Set<AudioChorusFilter, &AudioChorusFilter::SetDryMix, float>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::get_wetMix1", &Get<AudioChorusFilter, &AudioChorusFilter::GetWetMix1>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::set_wetMix1", &Set<AudioChorusFilter, &AudioChorusFilter::SetWetMix1, float>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::get_wetMix2", &Get<AudioChorusFilter, &AudioChorusFilter::GetWetMix2>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::set_wetMix2", &Set<AudioChorusFilter, &AudioChorusFilter::SetWetMix2, float>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::get_wetMix3", &Get<AudioChorusFilter, &AudioChorusFilter::GetWetMix3>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::set_wetMix3", &Set<AudioChorusFilter, &AudioChorusFilter::SetWetMix3, float>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::get_delay", &Get<AudioChorusFilter, &AudioChorusFilter::GetDelay>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::set_delay", &Set<AudioChorusFilter, &AudioChorusFilter::SetDelay, float>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::get_rate", &Get<AudioChorusFilter, &AudioChorusFilter::GetRate>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::set_rate", &Set<AudioChorusFilter, &AudioChorusFilter::SetRate, float>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::get_depth", &Get<AudioChorusFilter, &AudioChorusFilter::GetDepth>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::set_depth", &Set<AudioChorusFilter, &AudioChorusFilter::SetDepth, float>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::get_feedback", &Get<AudioChorusFilter, &AudioChorusFilter::GetFeedback>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::set_feedback", &Set<AudioChorusFilter, &AudioChorusFilter::SetFeedback, float>>,
};
constexpr InternalCallRegistration kAudioEchoFilterRegistrations[] = {
    RegisterBinding<"MirunEngine.AudioEchoFilter::get_delay", &Get<AudioEchoFilter, &AudioEchoFilter::GetDelay>>,
    RegisterBinding<"MirunEngine.AudioEchoFilter::set_delay", &Set<AudioEchoFilter, &AudioEchoFilter::SetDelay, float>>,
    RegisterBinding<"MirunEngine.AudioEchoFilter::get_decayRatio", &Get<AudioEchoFilter, &AudioEchoFilter::GetDecayRatio>>,
    RegisterBinding<"MirunEngine.AudioEchoFilter::set_decayRatio", &Set<AudioEchoFilter, &AudioEchoFilter::SetDecayRatio, float>>,
    RegisterBinding<"MirunEngine.AudioEchoFilter::get_dryMix", &Get<AudioEchoFilter, &AudioEchoFilter::GetDryMix>>,
    RegisterBinding<"MirunEngine.AudioEchoFilter::set_dryMix", &Set<AudioEchoFilter, &AudioEchoFilter::SetDryMix, float>>,
    RegisterBinding<"MirunEngine.AudioEchoFilter::get_wetMix", &Get<AudioEchoFilter, &AudioEchoFilter::GetWetMix>>,
    RegisterBinding<"MirunEngine.AudioEchoFilter::set_wetMix", &Set<AudioEchoFilter, &AudioEchoFilter::SetWetMix, float>>,
};
constexpr InternalCallRegistration kAudioDistortionFilterRegistrations[] = {
    RegisterBinding<"MirunEngine.AudioDistortionFilter::get_distortionLevel", &Get<AudioDistortionFilter, &AudioDistortionFilter::GetDistortionLevel>>,
    RegisterBinding<"MirunEngine.AudioDistortionFilter::set_distortionLevel", &Set<AudioDistortionFilter, &AudioDistortionFilter::SetDistortionLevel, float>>,
};
constexpr InternalCallRegistration kAudioHighPassFilterRegistrations[] = {
    RegisterBinding<"MirunEngine.AudioHighPassFilter::get_cutoffFrequency", &Get<AudioHighPassFilter, &AudioHighPassFilter::GetCutoffFrequency>>,
    RegisterBinding<"MirunEngine.AudioHighPassFilter::set_cutoffFrequency", &Set<AudioHighPassFilter, &AudioHighPassFilter::SetCutoffFrequency, float>>,
    RegisterBinding<"MirunEngine.AudioHighPassFilter::get_highpassResonaceQ", &Get<AudioHighPassFilter, &AudioHighPassFilter::GetHighpassResonanceQ>>,
    RegisterBinding<"MirunEngine.AudioHighPassFilter::set_highpassResonaceQ", &Set<AudioHighPassFilter, &AudioHighPassFilter::SetHighpassResonanceQ, float>>,
};
constexpr InternalCallRegistration kAudioLowPassFilterRegistrations[] = {
    RegisterBinding<"MirunEngine.AudioLowPassFilter::get_cutoffFrequency", &Get<AudioLowPassFilter, &AudioLowPassFilter::GetCutoffFrequency>>,
    RegisterBinding<"MirunEngine.AudioLowPassFilter::set_cutoffFrequency", &Set<AudioLowPassFilter, &AudioLowPassFilter::SetCutoffFrequency, float>>,
    RegisterBinding<"MirunEngine.AudioLowPassFilter::get_lowpassResonaceQ", &Get<AudioLowPassFilter, &AudioLowPassFilter::GetLowpassResonanceQ>>,
    RegisterBinding<"MirunEngine.AudioLowPassFilter::set_lowpassResonaceQ", &Set<AudioLowPassFilter, &AudioLowPassFilter::SetLowpassResonanceQ, float>>,
};
} // namespace AudioEffectBindings

void InstallBaseClassAudioEffectBindings()
{
    SetInternalCallRegistrations("MirunEngine.AudioReverbZone", AudioEffectBindings::kAudioReverbZoneRegistrations);
    SetInternalCallRegistrations("MirunEngine.AudioReverbFilter", AudioEffectBindings::kAudioReverbFilterRegistrations);
    SetInternalCallRegistrations("MirunEngine.AudioChorusFilter", AudioEffectBindings::kAudioChorusFilterRegistrations);
    SetInternalCallRegistrations("MirunEngine.AudioEchoFilter", AudioEffectBindings::kAudioEchoFilterRegistrations);
    SetInternalCallRegistrations("MirunEngine.AudioDistortionFilter", AudioEffectBindings::kAudioDistortionFilterRegistrations);
    SetInternalCallRegistrations("MirunEngine.AudioHighPassFilter", AudioEffectBindings::kAudioHighPassFilterRegistrations);
    SetInternalCallRegistrations("MirunEngine.AudioLowPassFilter", AudioEffectBindings::kAudioLowPassFilterRegistrations);
}
