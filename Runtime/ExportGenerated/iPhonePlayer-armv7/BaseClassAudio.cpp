/*
 * Lets scripts control audio playback and recording by converting managed receivers, strings and
 * arrays and passing the call on to the engine. Calls on a source or a clip start from Source or
 * Clip, which yield a native reference, and plain source properties are generated from member
 * pointers by the Read, Write and flag templates. Listener volume and pause, output settings and
 * recording have no receiver; they go to the audio manager, which is fetched anew on each call
 * because it may be absent. Sample arrays are handed over as a pointer into managed memory, so
 * data moves directly between the engine and the script's array. A new clip takes two calls in
 * order, ConstructClip and then InitClip.
 */
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Utilities/LogAssert.h"

// The internal calls of the audio playback classes: sources, the listener,
// clips, the output settings and the microphone. Without an audio system the
// calls that need it give 0, false or null and stored values stay.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace AudioBindings
{
// These supply the three ManagedToNative converters used below. On their own they can yield null,
// which SetClip and PlayOneShot rely on for a clip argument; receivers go through RequireNative as
// well.
DEFINE_MANAGED_TO_NATIVE(AudioSource)
DEFINE_MANAGED_TO_NATIVE(AudioListener)
DEFINE_MANAGED_TO_NATIVE(AudioClip)

AudioSource& Source(MonoObject* self)
{
    // RequireNative deals with a missing native object, so callers get a reference and make no
    // null check of their own.
    return RequireNative(ManagedToNativeAudioSource(self));
}

// Meant for a clip that is the receiver. A clip passed as an argument may be null and is converted
// without this function.
AudioClip& Clip(MonoObject* self)
{
    return RequireNative(ManagedToNativeAudioClip(self));
}

// A null array counts as empty.
std::pair<float*, int> FloatArray(MonoArray* samples)
{
    // Handled first because the length of a null array cannot be read. Callers still make their
    // engine call, with a null pointer and a count of 0.
    if (samples == nullptr)
        return {nullptr, 0};
    // The pointer leads into the managed array itself, so what the engine writes shows up in the
    // script's array. The count is in floats, not bytes: an array of 1,024 samples gives 1024.
    return {ManagedArrayElements<float>(samples), static_cast<int>(mono_array_length(samples))};
}

// Source properties: the stored value read, the engine's setter applied.
template <auto Getter, class Value>
Value Read(MonoObject* self)
{
    // The cast lets the table fix the type the script receives: with Value as int, GetRolloffMode
    // comes back as an int whatever type the engine's getter declares.
    return static_cast<Value>((Source(self).*Getter)());
}

// Value is spelled out in the table, as the address of the instance is taken there and no call
// argument exists to deduce it from. The setter's own parameter type may differ, as long as Value
// converts to it implicitly.
template <auto Setter, class Value>
void Write(MonoObject* self, Value value)
{
    (Source(self).*Setter)(value);
}

// Takes the same path as Read, with the result fixed to MonoBoolean so that the managed side gets
// a bool of the size it expects.
template <auto Getter>
MonoBoolean ReadFlag(MonoObject* self)
{
    return (Source(self).*Getter)();
}

// A managed bool arrives as a number; comparing with 0 makes any nonzero value true before the
// engine sees it.
template <auto Setter>
void WriteFlag(MonoObject* self, MonoBoolean value)
{
    (Source(self).*Setter)(value != 0);
}

// The accessors of the old roll-off model: logged, the receiver never looked at.
template <const char* Message>
float Unsupported(MonoObject*)
{
    LogConsoleMessage(Message, 0, __FILE__, __LINE__, kLogError);
    // The script is not interrupted: it goes on with 0 after the error is logged.
    return 0.0f;
}

// Drops the value and reuses the getter's function, so reading and writing the same property log
// the same text.
template <const char* Message>
void UnsupportedSet(MonoObject* self, float)
{
    Unsupported<Message>(self);
}

// The messages are named arrays because a string literal cannot be a template argument, while the
// address of an object with static storage can.
constexpr char kMinVolume[] = "minVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.";
constexpr char kMaxVolume[] = "maxVolume is not supported anymore. Use min-, maxDistance and rolloffMode instead.";
constexpr char kRolloffFactor[] =
    "rolloffFactor is not supported anymore. Use min-, maxDistance and rolloffMode instead.";

MonoObject* GetClip(MonoObject* self)
{
    // The source may hold no clip, since SetClip accepts null; the pointer is passed on as it is.
    return WrapNativeObject(Source(self).GetClip());
}

// The clip the source has already: nothing; any other, null too: stopped first.
void SetClip(MonoObject* self, MonoObject* clip)
{
    AudioSource& source = Source(self);
    // Converted without RequireNative because null is a valid value here: it clears the source's
    // clip.
    AudioClip* native = ManagedToNativeAudioClip(clip);
    // Keeps a repeated assignment from interrupting playback: while clip A plays, setting A again
    // changes nothing, whereas setting B or null stops the source and then swaps.
    if (native == source.GetClip())
        return;
    // Stopping has to come before the swap, so that playback of the old clip ends while the source
    // still refers to it.
    source.Stop();
    source.SetClip(native);
}

int GetTimeSamples(MonoObject* self)
{
    return static_cast<int>(Source(self).GetTimeSamples());
}

void SetTimeSamples(MonoObject* self, int samples)
{
    // The engine's position is unsigned. The cast does no range check, so a negative number
    // arrives as a very large position: -1 becomes 4294967295.
    Source(self).SetTimeSamples(static_cast<unsigned>(samples));
}

MonoBoolean GetIsPlaying(MonoObject* self)
{
    return Source(self).IsPlaying();
}

// The delay is in samples at 44,100 Hz; the source waits that long at the mixing rate.
void Play(MonoObject* self, std::uint64_t delay)
{
    AudioManager* manager = GetAudioManager();
    // Example: a delay of 22,050 is half a second, which becomes 24,000 samples when the mixer
    // runs at 48,000 Hz. Without a manager there is no mixing rate to convert to, and the number
    // goes through unchanged.
    const std::uint64_t outputDelay = manager != nullptr ? manager->ScriptDelayToOutputSamples(delay) : delay;
    Source(self).Play(outputDelay);
}

// A missing clip ends the call before the receiver is looked at.
void PlayOneShot(MonoObject* self, MonoObject* clip, float volumeScale)
{
    AudioClip* native = ManagedToNativeAudioClip(clip);
    // Has to stay ahead of the dereference below. It also means that a null clip on a source with
    // no native object ends quietly, without reaching RequireNative.
    if (native == nullptr)
        return;
    // The source's assigned clip is neither read nor replaced here; the clip to play and its
    // volume scale travel with the call.
    Source(self).PlayOneShot(*native, volumeScale);
}

void Stop(MonoObject* self)
{
    Source(self).Stop();
}

void Pause(MonoObject* self)
{
    Source(self).Pause();
}

void GetSourceOutputData(MonoObject* self, MonoArray* samples, int channel)
{
    // A null array does not end the call: the receiver is still required, and the engine is asked
    // for 0 samples.
    const auto [data, count] = FloatArray(samples);
    Source(self).GetOutputData(data, count, channel);
}

void GetSourceSpectrumData(MonoObject* self, MonoArray* samples, int channel, int window)
{
    const auto [data, count] = FloatArray(samples);
    // The channel and window numbers are passed on unchecked; judging them is left to the engine.
    Source(self).GetSpectrumData(data, count, channel, window);
}

// Listener volume and pause take no receiver: both are kept by the audio manager, so one value
// holds for the whole program whichever listener is active.
float GetListenerVolume()
{
    AudioManager* manager = GetAudioManager();
    return manager != nullptr ? manager->GetVolume() : 0.0f;
}

// Ignored without an audio system, which the manager's setter checks.
void SetListenerVolume(float volume)
{
    if (AudioManager* manager = GetAudioManager())
        manager->SetVolume(volume);
}

MonoBoolean GetListenerPause()
{
    AudioManager* manager = GetAudioManager();
    // The null test must stand first, as the right side is evaluated only when there is a manager.
    return manager != nullptr && manager->GetPause();
}

void SetListenerPause(MonoBoolean paused)
{
    if (AudioManager* manager = GetAudioManager())
        manager->SetPause(paused != 0);
}

// Unlike volume and pause, this mode belongs to one listener component, so a native listener is
// required and the audio manager is not consulted.
int GetListenerVelocityUpdateMode(MonoObject* self)
{
    return RequireNative(ManagedToNativeAudioListener(self)).GetVelocityUpdateMode();
}

void SetListenerVelocityUpdateMode(MonoObject* self, int mode)
{
    RequireNative(ManagedToNativeAudioListener(self)).SetVelocityUpdateMode(mode);
}

// The kit's result stays here: an array that breaks its rules is left unchanged.
void GetListenerOutputData(MonoArray* samples, int channel)
{
    // The engine call is static, so no listener object is needed. A null array reaches it as a
    // null pointer with a count of 0.
    const auto [data, count] = FloatArray(samples);
    AudioListener::GetOutputData(data, count, channel);
}

void GetListenerSpectrumData(MonoArray* samples, int channel, int window)
{
    const auto [data, count] = FloatArray(samples);
    AudioListener::GetSpectrumData(data, count, channel, window);
}

// Makes the native clip and its wrapper with default creation and sets no length or format.
// InitClip supplies those and needs this object as its receiver, so the order of the two cannot be
// swapped.
MonoObject* ConstructClip()
{
    return WrapNativeObject(Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

void InitClip(MonoObject* self, MonoString* name, int lengthSamples, int channels, int frequency,
              MonoBoolean threeD, MonoBoolean stream)
{
    // Length, channel count and frequency are handed over unchecked; only the name and the two
    // flags are converted on the way.
    Clip(self).CreateUserSound(ManagedStringToStdString(name), lengthSamples, channels, frequency, threeD != 0,
                               stream != 0);
}

float GetClipLength(MonoObject* self)
{
    return Clip(self).GetLengthSeconds();
}

int GetClipSamples(MonoObject* self)
{
    // The count is brought to the signed int that the managed property returns; a count above
    // 2,147,483,647 does not fit in it.
    return static_cast<int>(Clip(self).GetSampleCount());
}

int GetClipChannels(MonoObject* self)
{
    return Clip(self).GetChannelCount();
}

int GetClipFrequency(MonoObject* self)
{
    return Clip(self).GetFrequency();
}

MonoBoolean GetClipIsReadyToPlay(MonoObject* self)
{
    return Clip(self).IsReadyToPlay();
}

// The array is required, and a clip of no channels holds no frames to move.
AudioClip* ClipForData(MonoObject* self, MonoArray* samples)
{
    // The receiver is looked at first, then the array, then the channels. A null array is
    // therefore reported even when the clip has no channels.
    AudioClip& clip = Clip(self);
    // Stricter than FloatArray, which would turn null into an empty array.
    RequireArgument(samples);
    if (clip.GetChannelCount() > 0)
        return &clip;
    // The clip's instance ID goes with the message to tell which clip it concerns.
    LogConsoleMessage("The audio clip has no channels: no sample data can be moved.", 0, __FILE__, __LINE__,
                      kLogError, clip.GetInstanceID());
    // Null tells GetClipData and SetClipData to do nothing. The script sees a logged error rather
    // than an exception, and its array stays as it was.
    return nullptr;
}

void GetClipData(MonoObject* self, MonoArray* samples, int offsetSamples)
{
    // A clip coming back also proves that the array is not null, so its elements and length can be
    // read without another test.
    if (AudioClip* clip = ClipForData(self, samples))
        clip->GetData(ManagedArrayElements<float>(samples), mono_array_length(samples), offsetSamples);
}

void SetClipData(MonoObject* self, MonoArray* samples, int offsetSamples)
{
    // Shares the checks of GetClipData, with data flowing the other way: the engine reads the
    // script's array in place. The length counts single floats, while the offset is passed on as
    // given.
    if (AudioClip* clip = ClipForData(self, samples))
        clip->SetData(ManagedArrayElements<float>(samples), mono_array_length(samples), offsetSamples);
}

// The settings and the microphone act through the audio manager; without it
// they read 0 and change nothing.
template <class Value, class Read>
Value ReadManager(Read read)
{
    // Read names the callable's type here and hides the Read template above. Value must be given
    // by the caller, since it appears only as the result type; Value{} is 0 for the int callers
    // below.
    AudioManager* manager = GetAudioManager();
    return manager != nullptr ? read(*manager) : Value{};
}

int GetOutputSampleRate()
{
    // The lambda runs only when a manager exists, so it can take a reference and needs no test of
    // its own.
    return ReadManager<int>([](AudioManager& manager) { return manager.GetOutputSampleRate(); });
}

void SetOutputSampleRate(int rate)
{
    if (AudioManager* manager = GetAudioManager())
        manager->SetOutputSampleRate(rate);
}

int GetSpeakerMode()
{
    return ReadManager<int>([](AudioManager& manager) { return manager.GetSpeakerMode(); });
}

void SetSpeakerMode(int mode)
{
    if (AudioManager* manager = GetAudioManager())
        manager->SetSpeakerMode(mode);
}

int GetDriverCaps()
{
    // Scripts know this value as driverCaps, but it is the manager's speaker mode capability. The
    // frequency limits of a recording device come from GetMicrophoneDeviceCaps.
    return ReadManager<int>([](AudioManager& manager) { return manager.GetSpeakerModeCaps(); });
}

void GetDSPBufferSize(int* length, int* count)
{
    // The results go out through the two pointers. Without a manager neither is written, so the
    // caller's variables keep what they held.
    if (AudioManager* manager = GetAudioManager())
        manager->GetDSPBufferSize(length, count);
}

void SetDSPBufferSize(int length, int count)
{
    if (AudioManager* manager = GetAudioManager())
        manager->SetDSPBufferSize(length, count);
}

// A name the manager does not know is driver 0.
int DeviceOf(AudioManager& manager, MonoString* device)
{
    // As a result a misspelled name does not fail: StartMicrophone then records from driver 0, and
    // EndMicrophone ends the recording of driver 0.
    return manager.GetMicrophoneDeviceID(ManagedStringToStdString(device));
}

MonoArray* GetDevices()
{
    AudioManager* manager = GetAudioManager();
    // Without a manager the script receives an empty array, not null, so it can loop over the
    // result without a test.
    return NewManagedStringArray(manager != nullptr ? manager->GetRecordDevices() : std::vector<std::string>());
}

MonoObject* StartMicrophone(MonoString* device, MonoBoolean loop, int lengthSec, int frequency)
{
    AudioManager* manager = GetAudioManager();
    // Tested before DeviceOf is called, because resolving the name already needs the manager.
    if (manager == nullptr)
        return nullptr;
    // The device name is resolved anew here and in each later microphone call; no driver number is
    // handed to the script, so it must pass the same name to address the same recording.
    return WrapNativeObject(manager->StartRecord(DeviceOf(*manager, device), loop != 0, lengthSec, frequency));
}

void EndMicrophone(MonoString* device)
{
    if (AudioManager* manager = GetAudioManager())
        manager->EndRecord(DeviceOf(*manager, device));
}

MonoBoolean IsMicrophoneRecording(MonoString* device)
{
    AudioManager* manager = GetAudioManager();
    // The order of the operands protects DeviceOf, which takes the manager by reference.
    return manager != nullptr && manager->IsRecording(DeviceOf(*manager, device));
}

int GetMicrophonePosition(MonoString* device)
{
    AudioManager* manager = GetAudioManager();
    // A result of 0 is ambiguous: it can be a recording at its start or the lack of an audio
    // system.
    return manager != nullptr ? static_cast<int>(manager->GetRecordPosition(DeviceOf(*manager, device))) : 0;
}

void GetMicrophoneDeviceCaps(MonoString* device, int* minFrequency, int* maxFrequency)
{
    // As with the buffer size, the two limits are written through the pointers and stay untouched
    // without a manager.
    if (AudioManager* manager = GetAudioManager())
        manager->GetDeviceCaps(DeviceOf(*manager, device), minFrequency, maxFrequency);
}

// Plain properties use the templates directly; clip, time in samples and the playing state have
// functions of their own. The properties of the old roll-off model stay in the table so that a
// script using them gets a logged explanation, where an unregistered internal call would fail in
// Mono as a missing method. The INTERNAL_CALL_ prefix of Stop and Pause is part of the name looked
// up and cannot be dropped on this side alone.
constexpr InternalCallRegistration kAudioSourceRegistrations[] = {
    RegisterBinding<"MirunEngine.AudioSource::get_volume", &Read<&AudioSource::GetVolume, float>>,
    RegisterBinding<"MirunEngine.AudioSource::set_volume", &Write<&AudioSource::SetVolume, float>>,
    RegisterBinding<"MirunEngine.AudioSource::get_pitch", &Read<&AudioSource::GetPitch, float>>,
    RegisterBinding<"MirunEngine.AudioSource::set_pitch", &Write<&AudioSource::SetPitch, float>>,
    RegisterBinding<"MirunEngine.AudioSource::get_time", &Read<&AudioSource::GetTime, float>>,
    RegisterBinding<"MirunEngine.AudioSource::set_time", &Write<&AudioSource::SetTime, float>>,
    RegisterBinding<"MirunEngine.AudioSource::get_timeSamples", &GetTimeSamples>,
    RegisterBinding<"MirunEngine.AudioSource::set_timeSamples", &SetTimeSamples>,
    RegisterBinding<"MirunEngine.AudioSource::get_clip", &GetClip>,
    RegisterBinding<"MirunEngine.AudioSource::set_clip", &SetClip>,
    RegisterBinding<"MirunEngine.AudioSource::get_isPlaying", &GetIsPlaying>,
    RegisterBinding<"MirunEngine.AudioSource::get_loop", &ReadFlag<&AudioSource::GetLoop>>,
    RegisterBinding<"MirunEngine.AudioSource::set_loop", &WriteFlag<&AudioSource::SetLoop>>,
    RegisterBinding<"MirunEngine.AudioSource::get_ignoreListenerVolume",
                    &ReadFlag<&AudioSource::GetIgnoreListenerVolume>>,
    RegisterBinding<"MirunEngine.AudioSource::set_ignoreListenerVolume",
                    &WriteFlag<&AudioSource::SetIgnoreListenerVolume>>,
    RegisterBinding<"MirunEngine.AudioSource::get_playOnAwake", &ReadFlag<&AudioSource::GetPlayOnAwake>>,
    RegisterBinding<"MirunEngine.AudioSource::set_playOnAwake", &WriteFlag<&AudioSource::SetPlayOnAwake>>,
    RegisterBinding<"MirunEngine.AudioSource::get_velocityUpdateMode",
                    &Read<&AudioSource::GetVelocityUpdateMode, int>>,
    RegisterBinding<"MirunEngine.AudioSource::set_velocityUpdateMode",
                    &Write<&AudioSource::SetVelocityUpdateMode, int>>,
    RegisterBinding<"MirunEngine.AudioSource::Play", &Play>,
    RegisterBinding<"MirunEngine.AudioSource::PlayOneShot", &PlayOneShot>,
    RegisterBinding<"MirunEngine.AudioSource::INTERNAL_CALL_Stop", &Stop>,
    RegisterBinding<"MirunEngine.AudioSource::INTERNAL_CALL_Pause", &Pause>,
    RegisterBinding<"MirunEngine.AudioSource::GetOutputDataHelper", &GetSourceOutputData>,
    RegisterBinding<"MirunEngine.AudioSource::GetSpectrumDataHelper", &GetSourceSpectrumData>,
    RegisterBinding<"MirunEngine.AudioSource::get_mute", &ReadFlag<&AudioSource::GetMute>>,
    RegisterBinding<"MirunEngine.AudioSource::set_mute", &WriteFlag<&AudioSource::SetMute>>,
    RegisterBinding<"MirunEngine.AudioSource::get_bypassEffects", &ReadFlag<&AudioSource::GetBypassEffects>>,
    RegisterBinding<"MirunEngine.AudioSource::set_bypassEffects", &WriteFlag<&AudioSource::SetBypassEffects>>,
    RegisterBinding<"MirunEngine.AudioSource::get_priority", &Read<&AudioSource::GetPriority, int>>,
    RegisterBinding<"MirunEngine.AudioSource::set_priority", &Write<&AudioSource::SetPriority, int>>,
    RegisterBinding<"MirunEngine.AudioSource::get_dopplerLevel", &Read<&AudioSource::GetDopplerLevel, float>>,
    RegisterBinding<"MirunEngine.AudioSource::set_dopplerLevel", &Write<&AudioSource::SetDopplerLevel, float>>,
    RegisterBinding<"MirunEngine.AudioSource::get_spread", &Read<&AudioSource::GetSpread, float>>,
    RegisterBinding<"MirunEngine.AudioSource::set_spread", &Write<&AudioSource::SetSpread, float>>,
    RegisterBinding<"MirunEngine.AudioSource::get_pan", &Read<&AudioSource::GetPan, float>>,
    RegisterBinding<"MirunEngine.AudioSource::set_pan", &Write<&AudioSource::SetPan, float>>,
    RegisterBinding<"MirunEngine.AudioSource::get_panLevel", &Read<&AudioSource::GetPanLevel, float>>,
    RegisterBinding<"MirunEngine.AudioSource::set_panLevel", &Write<&AudioSource::SetPanLevel, float>>,
    RegisterBinding<"MirunEngine.AudioSource::get_minDistance", &Read<&AudioSource::GetMinDistance, float>>,
    RegisterBinding<"MirunEngine.AudioSource::set_minDistance", &Write<&AudioSource::SetMinDistance, float>>,
    RegisterBinding<"MirunEngine.AudioSource::get_maxDistance", &Read<&AudioSource::GetMaxDistance, float>>,
    RegisterBinding<"MirunEngine.AudioSource::set_maxDistance", &Write<&AudioSource::SetMaxDistance, float>>,
    RegisterBinding<"MirunEngine.AudioSource::get_minVolume", &Unsupported<kMinVolume>>,
    RegisterBinding<"MirunEngine.AudioSource::set_minVolume", &UnsupportedSet<kMinVolume>>,
    RegisterBinding<"MirunEngine.AudioSource::get_maxVolume", &Unsupported<kMaxVolume>>,
    RegisterBinding<"MirunEngine.AudioSource::set_maxVolume", &UnsupportedSet<kMaxVolume>>,
    RegisterBinding<"MirunEngine.AudioSource::get_rolloffFactor", &Unsupported<kRolloffFactor>>,
    RegisterBinding<"MirunEngine.AudioSource::set_rolloffFactor", &UnsupportedSet<kRolloffFactor>>,
    RegisterBinding<"MirunEngine.AudioSource::get_rolloffMode", &Read<&AudioSource::GetRolloffMode, int>>,
    RegisterBinding<"MirunEngine.AudioSource::set_rolloffMode", &Write<&AudioSource::SetRolloffMode, int>>,
};
// Mixes calls with and without a receiver: just the two velocity mode functions take a listener
// object. The others must match static methods on the managed side, or their arguments would be
// read one place off.
constexpr InternalCallRegistration kAudioListenerRegistrations[] = {
    RegisterBinding<"MirunEngine.AudioListener::get_volume", &GetListenerVolume>,
    RegisterBinding<"MirunEngine.AudioListener::set_volume", &SetListenerVolume>,
    RegisterBinding<"MirunEngine.AudioListener::get_pause", &GetListenerPause>,
    RegisterBinding<"MirunEngine.AudioListener::set_pause", &SetListenerPause>,
    RegisterBinding<"MirunEngine.AudioListener::get_velocityUpdateMode", &GetListenerVelocityUpdateMode>,
    RegisterBinding<"MirunEngine.AudioListener::set_velocityUpdateMode", &SetListenerVelocityUpdateMode>,
    RegisterBinding<"MirunEngine.AudioListener::GetOutputDataHelper", &GetListenerOutputData>,
    RegisterBinding<"MirunEngine.AudioListener::GetSpectrumDataHelper", &GetListenerSpectrumData>,
};
// The two _Internal entries are the halves of building a clip in code; the other entries work on a
// clip that already exists.
constexpr InternalCallRegistration kAudioClipRegistrations[] = {
    RegisterBinding<"MirunEngine.AudioClip::get_length", &GetClipLength>,
    RegisterBinding<"MirunEngine.AudioClip::get_samples", &GetClipSamples>,
    RegisterBinding<"MirunEngine.AudioClip::get_channels", &GetClipChannels>,
    RegisterBinding<"MirunEngine.AudioClip::get_frequency", &GetClipFrequency>,
    RegisterBinding<"MirunEngine.AudioClip::get_isReadyToPlay", &GetClipIsReadyToPlay>,
    RegisterBinding<"MirunEngine.AudioClip::GetData", &GetClipData>,
    RegisterBinding<"MirunEngine.AudioClip::SetData", &SetClipData>,
    RegisterBinding<"MirunEngine.AudioClip::Construct_Internal", &ConstructClip>,
    RegisterBinding<"MirunEngine.AudioClip::Init_Internal", &InitClip>,
};
constexpr InternalCallRegistration kAudioSettingsRegistrations[] = {
    RegisterBinding<"MirunEngine.AudioSettings::get_driverCaps", &GetDriverCaps>,
    RegisterBinding<"MirunEngine.AudioSettings::get_speakerMode", &GetSpeakerMode>,
    RegisterBinding<"MirunEngine.AudioSettings::set_speakerMode", &SetSpeakerMode>,
    RegisterBinding<"MirunEngine.AudioSettings::get_outputSampleRate", &GetOutputSampleRate>,
    RegisterBinding<"MirunEngine.AudioSettings::set_outputSampleRate", &SetOutputSampleRate>,
    RegisterBinding<"MirunEngine.AudioSettings::SetDSPBufferSize", &SetDSPBufferSize>,
    RegisterBinding<"MirunEngine.AudioSettings::GetDSPBufferSize", &GetDSPBufferSize>,
};
// Apart from the device list, these calls take the device name as their first argument and resolve
// it through DeviceOf.
constexpr InternalCallRegistration kMicrophoneRegistrations[] = {
    RegisterBinding<"MirunEngine.Microphone::Start", &StartMicrophone>,
    RegisterBinding<"MirunEngine.Microphone::End", &EndMicrophone>,
    RegisterBinding<"MirunEngine.Microphone::get_devices", &GetDevices>,
    RegisterBinding<"MirunEngine.Microphone::IsRecording", &IsMicrophoneRecording>,
    RegisterBinding<"MirunEngine.Microphone::GetPosition", &GetMicrophonePosition>,
    RegisterBinding<"MirunEngine.Microphone::GetDeviceCaps", &GetMicrophoneDeviceCaps>,
};
} // namespace AudioBindings

// Hands over one table per managed class. A function added above stays out of reach for scripts
// until its table entry exists and the table is listed here.
void InstallBaseClassAudioBindings()
{
    SetInternalCallRegistrations("MirunEngine.AudioSource", AudioBindings::kAudioSourceRegistrations);
    SetInternalCallRegistrations("MirunEngine.AudioListener", AudioBindings::kAudioListenerRegistrations);
    SetInternalCallRegistrations("MirunEngine.AudioClip", AudioBindings::kAudioClipRegistrations);
    SetInternalCallRegistrations("MirunEngine.AudioSettings", AudioBindings::kAudioSettingsRegistrations);
    SetInternalCallRegistrations("MirunEngine.Microphone", AudioBindings::kMicrophoneRegistrations);
}
