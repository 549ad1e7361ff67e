/*
 * Exposes the parameters of the reverb zone and the audio filters to scripts without a handwritten
 * function for any of them. A table entry pairs a managed property accessor with a pointer to an
 * engine member function; Get and Set are instantiated on that pointer, and MemberOf works out
 * from its type which component class to convert the receiver to and which value type to accept.
 * At run time a call converts the receiver, requires a native object and invokes the member. No
 * state is kept here, and scripts can use the accessors once InstallBaseClassAudioEffectBindings
 * has registered the tables.
 */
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
// The component class and the value type a member function works on.
template <class Member>
struct MemberOf;
// Matches a const member function without parameters. For a getter of type float
// (AudioEchoFilter::*)() const, Component becomes AudioEchoFilter and Value becomes float; Value
// is needed for the match alone, since Get deduces its own result. The primary template has no
// body, so a getter that is not const, or is marked noexcept, fits no pattern and stops the build.
// Class is the class that declares the member: for a getter inherited from a base it would name
// the base, and the receiver would be converted to that.
template <class Component, class Value>
struct MemberOf<Value (Component::*)() const>
{
    using Class = Component;
};
// Matches a member function that takes one value and returns void. Argument is the parameter type
// exactly as declared, and it becomes the type in the signature that Mono calls. A setter that
// returns something, or takes two values, fits no pattern and fails to compile.
template <class Component, class Value>
struct MemberOf<void (Component::*)(Value)>
{
    using Class = Component;
    using Argument = Value;
};

// The auto result is a copy in the getter's own type, with no cast in between. A getter used here
// must therefore return a type that the managed property can receive as it is; a bool or an
// enumeration is not turned into MonoBoolean or int on the way.
template <auto Getter>
auto Get(MonoObject* self)
{
    using Component = typename MemberOf<decltype(Getter)>::Class;
    // The converter is chosen by the class taken from the member pointer, so the component need
    // not be named a second time in the table. RequireNative comes before the member is invoked,
    // because calling through the pointer needs a live object.
    return (RequireNative(ManagedToNative<Component>(self)).*Getter)();
}

// The value type cannot be deduced from a call, as it sits inside MemberOf; the table names the
// Setter and the whole signature follows from it. The value is handed to the engine as it came,
// without a range check at this level.
template <auto Setter>
void Set(MonoObject* self, typename MemberOf<decltype(Setter)>::Argument value)
{
    using Component = typename MemberOf<decltype(Setter)>::Class;
    (RequireNative(ManagedToNative<Component>(self)).*Setter)(value);
}

// Because a zone clamps after storing, a getter may return another number than the one the script
// has just set. The name and the member pointer of an entry are independent: get_room beside
// GetRoomHF would still compile and would quietly read the wrong parameter, so a new pair of
// entries has to be checked by eye for both the name and the direction.
constexpr InternalCallRegistration kAudioReverbZoneRegistrations[] = {
    RegisterBinding<"MirunEngine.AudioReverbZone::get_minDistance", &Get<&AudioReverbZone::GetMinDistance>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_minDistance", &Set<&AudioReverbZone::SetMinDistance>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_maxDistance", &Get<&AudioReverbZone::GetMaxDistance>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_maxDistance", &Set<&AudioReverbZone::SetMaxDistance>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_reverbPreset", &Get<&AudioReverbZone::GetReverbPreset>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_reverbPreset", &Set<&AudioReverbZone::SetReverbPreset>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_room", &Get<&AudioReverbZone::GetRoom>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_room", &Set<&AudioReverbZone::SetRoom>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_roomHF", &Get<&AudioReverbZone::GetRoomHF>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_roomHF", &Set<&AudioReverbZone::SetRoomHF>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_roomLF", &Get<&AudioReverbZone::GetRoomLF>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_roomLF", &Set<&AudioReverbZone::SetRoomLF>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_decayTime", &Get<&AudioReverbZone::GetDecayTime>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_decayTime", &Set<&AudioReverbZone::SetDecayTime>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_decayHFRatio", &Get<&AudioReverbZone::GetDecayHFRatio>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_decayHFRatio", &Set<&AudioReverbZone::SetDecayHFRatio>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_reflections", &Get<&AudioReverbZone::GetReflections>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_reflections", &Set<&AudioReverbZone::SetReflections>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_reflectionsDelay", &Get<&AudioReverbZone::GetReflectionsDelay>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_reflectionsDelay", &Set<&AudioReverbZone::SetReflectionsDelay>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_reverb", &Get<&AudioReverbZone::GetReverb>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_reverb", &Set<&AudioReverbZone::SetReverb>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_reverbDelay", &Get<&AudioReverbZone::GetReverbDelay>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_reverbDelay", &Set<&AudioReverbZone::SetReverbDelay>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_HFReference", &Get<&AudioReverbZone::GetHFReference>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_HFReference", &Set<&AudioReverbZone::SetHFReference>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_LFReference", &Get<&AudioReverbZone::GetLFReference>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_LFReference", &Set<&AudioReverbZone::SetLFReference>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_roomRolloffFactor", &Get<&AudioReverbZone::GetRoomRolloffFactor>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_roomRolloffFactor", &Set<&AudioReverbZone::SetRoomRolloffFactor>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_diffusion", &Get<&AudioReverbZone::GetDiffusion>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_diffusion", &Set<&AudioReverbZone::SetDiffusion>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::get_density", &Get<&AudioReverbZone::GetDensity>>,
    RegisterBinding<"MirunEngine.AudioReverbZone::set_density", &Set<&AudioReverbZone::SetDensity>>,
};
// Several names differ from those of the zone for similar parameters: reflectionsLevel and
// reverbLevel here, reflections and reverb there, and roomRolloff instead of roomRolloffFactor.
// The letter case differs too, with hfReference and lFReference against HFReference and
// LFReference. Lookup goes by exact text, so entries cannot be copied between the two tables by
// changing the class alone, and the spellings must not be made uniform on this side.
constexpr InternalCallRegistration kAudioReverbFilterRegistrations[] = {
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_dryLevel", &Get<&AudioReverbFilter::GetDryLevel>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_dryLevel", &Set<&AudioReverbFilter::SetDryLevel>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_room", &Get<&AudioReverbFilter::GetRoom>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_room", &Set<&AudioReverbFilter::SetRoom>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_roomHF", &Get<&AudioReverbFilter::GetRoomHF>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_roomHF", &Set<&AudioReverbFilter::SetRoomHF>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_roomRolloff", &Get<&AudioReverbFilter::GetRoomRolloff>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_roomRolloff", &Set<&AudioReverbFilter::SetRoomRolloff>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_decayTime", &Get<&AudioReverbFilter::GetDecayTime>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_decayTime", &Set<&AudioReverbFilter::SetDecayTime>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_decayHFRatio", &Get<&AudioReverbFilter::GetDecayHFRatio>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_decayHFRatio", &Set<&AudioReverbFilter::SetDecayHFRatio>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_reflectionsLevel",
                    &Get<&AudioReverbFilter::GetReflectionsLevel>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_reflectionsLevel",
                    &Set<&AudioReverbFilter::SetReflectionsLevel>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_reflectionsDelay",
                    &Get<&AudioReverbFilter::GetReflectionsDelay>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_reflectionsDelay",
                    &Set<&AudioReverbFilter::SetReflectionsDelay>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_reverbLevel", &Get<&AudioReverbFilter::GetReverbLevel>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_reverbLevel", &Set<&AudioReverbFilter::SetReverbLevel>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_reverbDelay", &Get<&AudioReverbFilter::GetReverbDelay>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_reverbDelay", &Set<&AudioReverbFilter::SetReverbDelay>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_diffusion", &Get<&AudioReverbFilter::GetDiffusion>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_diffusion", &Set<&AudioReverbFilter::SetDiffusion>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_density", &Get<&AudioReverbFilter::GetDensity>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_density", &Set<&AudioReverbFilter::SetDensity>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_hfReference", &Get<&AudioReverbFilter::GetHFReference>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_hfReference", &Set<&AudioReverbFilter::SetHFReference>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_roomLF", &Get<&AudioReverbFilter::GetRoomLF>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_roomLF", &Set<&AudioReverbFilter::SetRoomLF>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_lFReference", &Get<&AudioReverbFilter::GetLFReference>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_lFReference", &Set<&AudioReverbFilter::SetLFReference>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::get_reverbPreset", &Get<&AudioReverbFilter::GetReverbPreset>>,
    RegisterBinding<"MirunEngine.AudioReverbFilter::set_reverbPreset", &Set<&AudioReverbFilter::SetReverbPreset>>,
};
// There are eight parameters, and the three wet mixes are set separately. As a setter hands the
// full set to the DSP unit, a script that assigns all eight passes the set eight times, 64 values
// in total, and the unit runs with a mixture of old and new values in between.
constexpr InternalCallRegistration kAudioChorusFilterRegistrations[] = {
    RegisterBinding<"MirunEngine.AudioChorusFilter::get_dryMix", &Get<&AudioChorusFilter::GetDryMix>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::set_dryMix", &Set<&AudioChorusFilter::SetDryMix>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::get_wetMix1", &Get<&AudioChorusFilter::GetWetMix1>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::set_wetMix1", &Set<&AudioChorusFilter::SetWetMix1>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::get_wetMix2", &Get<&AudioChorusFilter::GetWetMix2>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::set_wetMix2", &Set<&AudioChorusFilter::SetWetMix2>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::get_wetMix3", &Get<&AudioChorusFilter::GetWetMix3>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::set_wetMix3", &Set<&AudioChorusFilter::SetWetMix3>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::get_delay", &Get<&AudioChorusFilter::GetDelay>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::set_delay", &Set<&AudioChorusFilter::SetDelay>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::get_rate", &Get<&AudioChorusFilter::GetRate>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::set_rate", &Set<&AudioChorusFilter::SetRate>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::get_depth", &Get<&AudioChorusFilter::GetDepth>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::set_depth", &Set<&AudioChorusFilter::SetDepth>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::get_feedback", &Get<&AudioChorusFilter::GetFeedback>>,
    RegisterBinding<"MirunEngine.AudioChorusFilter::set_feedback", &Set<&AudioChorusFilter::SetFeedback>>,
};
// Delay and dryMix exist on the chorus filter too. The class prefix keeps the names apart, and the
// member pointer selects the matching component, so both filters share the templates without a
// clash.
constexpr InternalCallRegistration kAudioEchoFilterRegistrations[] = {
    RegisterBinding<"MirunEngine.AudioEchoFilter::get_delay", &Get<&AudioEchoFilter::GetDelay>>,
    RegisterBinding<"MirunEngine.AudioEchoFilter::set_delay", &Set<&AudioEchoFilter::SetDelay>>,
    RegisterBinding<"MirunEngine.AudioEchoFilter::get_decayRatio", &Get<&AudioEchoFilter::GetDecayRatio>>,
    RegisterBinding<"MirunEngine.AudioEchoFilter::set_decayRatio", &Set<&AudioEchoFilter::SetDecayRatio>>,
    RegisterBinding<"MirunEngine.AudioEchoFilter::get_dryMix", &Get<&AudioEchoFilter::GetDryMix>>,
    RegisterBinding<"MirunEngine.AudioEchoFilter::set_dryMix", &Set<&AudioEchoFilter::SetDryMix>>,
    RegisterBinding<"MirunEngine.AudioEchoFilter::get_wetMix", &Get<&AudioEchoFilter::GetWetMix>>,
    RegisterBinding<"MirunEngine.AudioEchoFilter::set_wetMix", &Set<&AudioEchoFilter::SetWetMix>>,
};
// With a single parameter, the value just set is the full set that the filter hands on.
constexpr InternalCallRegistration kAudioDistortionFilterRegistrations[] = {
    RegisterBinding<"MirunEngine.AudioDistortionFilter::get_distortionLevel",
                    &Get<&AudioDistortionFilter::GetDistortionLevel>>,
    RegisterBinding<"MirunEngine.AudioDistortionFilter::set_distortionLevel",
                    &Set<&AudioDistortionFilter::SetDistortionLevel>>,
};
// ResonaceQ is spelled this way in the managed name, while the engine's member has Resonance. The
// text must keep the managed spelling: correcting it here alone would leave the script's property
// without a native function behind it.
constexpr InternalCallRegistration kAudioHighPassFilterRegistrations[] = {
    RegisterBinding<"MirunEngine.AudioHighPassFilter::get_cutoffFrequency",
                    &Get<&AudioHighPassFilter::GetCutoffFrequency>>,
    RegisterBinding<"MirunEngine.AudioHighPassFilter::set_cutoffFrequency",
                    &Set<&AudioHighPassFilter::SetCutoffFrequency>>,
    RegisterBinding<"MirunEngine.AudioHighPassFilter::get_highpassResonaceQ",
                    &Get<&AudioHighPassFilter::GetHighpassResonanceQ>>,
    RegisterBinding<"MirunEngine.AudioHighPassFilter::set_highpassResonaceQ",
                    &Set<&AudioHighPassFilter::SetHighpassResonanceQ>>,
};
// The same spelling rule holds for lowpassResonaceQ. The pointers must name AudioLowPassFilter:
// both pass filters have a GetCutoffFrequency, and the high-pass one would compile here as well,
// but Get would then convert a low-pass receiver to the wrong class.
constexpr InternalCallRegistration kAudioLowPassFilterRegistrations[] = {
    RegisterBinding<"MirunEngine.AudioLowPassFilter::get_cutoffFrequency",
                    &Get<&AudioLowPassFilter::GetCutoffFrequency>>,
    RegisterBinding<"MirunEngine.AudioLowPassFilter::set_cutoffFrequency",
                    &Set<&AudioLowPassFilter::SetCutoffFrequency>>,
    RegisterBinding<"MirunEngine.AudioLowPassFilter::get_lowpassResonaceQ",
                    &Get<&AudioLowPassFilter::GetLowpassResonanceQ>>,
    RegisterBinding<"MirunEngine.AudioLowPassFilter::set_lowpassResonaceQ",
                    &Set<&AudioLowPassFilter::SetLowpassResonanceQ>>,
};
} // namespace AudioEffectBindings

// The seven calls name seven different classes, so none builds on another. The tables are
// constants at namespace scope and live as long as the program, which keeps them valid after this
// function returns.
void InstallBaseClassAudioEffectBindings()
{
    // The class name given here repeats the prefix of the table's entries, and the two must be
    // changed together.
    SetInternalCallRegistrations("MirunEngine.AudioReverbZone", AudioEffectBindings::kAudioReverbZoneRegistrations);
    SetInternalCallRegistrations("MirunEngine.AudioReverbFilter", AudioEffectBindings::kAudioReverbFilterRegistrations);
    SetInternalCallRegistrations("MirunEngine.AudioChorusFilter", AudioEffectBindings::kAudioChorusFilterRegistrations);
    SetInternalCallRegistrations("MirunEngine.AudioEchoFilter", AudioEffectBindings::kAudioEchoFilterRegistrations);
    // A filter with one property is registered like the rest; a table left out here would still
    // compile, and its accessors would stay unknown to Mono.
    SetInternalCallRegistrations("MirunEngine.AudioDistortionFilter",
                                 AudioEffectBindings::kAudioDistortionFilterRegistrations);
    SetInternalCallRegistrations("MirunEngine.AudioHighPassFilter",
                                 AudioEffectBindings::kAudioHighPassFilterRegistrations);
    // The two pass filter tables have the same type of entry, so nothing but the name stops one
    // from being registered under the other's class.
    SetInternalCallRegistrations("MirunEngine.AudioLowPassFilter",
                                 AudioEffectBindings::kAudioLowPassFilterRegistrations);
}
