/*
 * Plays one main channel and a list of one-shot channels for a game object and keeps them in step
 * with the component's settings. Play and PlayOneShot set up a dry and a wet channel group, create
 * a channel, attach the game object's filter units to the wet group, push the settings and
 * register with the audio manager. The channel setters store a value and send it on through
 * ForEachChannel; ApplyParameters replays them for new channels. Stop undoes the playing part, and
 * ReleaseGroups drops the groups, which the next SetupGroups creates again.
 */
#include "Runtime/Audio/AudioSource.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioKitSupport.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
namespace mode = audiokit::mode;

constexpr int kWarningLogMode = 512;
// The deactivation that leaves a source exactly as it is.
constexpr int kDeactivateKeepingEverything = 1;
// A one-shot channel's user data is its record's address with this bit set.
constexpr std::uintptr_t kOneShotBit = 1;

// Runs when a component is added, so a filter that arrives while the wet group exists joins it at
// once. The cast relies on the handler being registered under this class's ID.
void ApplySourceFilters(Object* receiver, int, MessageData&)
{
    static_cast<AudioSource*>(receiver)->ApplyFilters();
}
} // namespace

AudioSource::AudioSource(MemLabelId label, ObjectCreationMode mode) : AudioBehaviour(label, mode)
{
    MakeSingleKey(m_PanLevelCustomCurve, 1.0f);
    MakeSingleKey(m_SpreadCustomCurve, 0.0f);
    // There is no channel yet, so nothing reaches the kit; the setters just normalise the members.
    ApplyParameters();
}

AudioSource::~AudioSource()
{
    ReleaseGroups();
    // The manager is given raw pointers to sources, so this one has to be withdrawn before its
    // memory goes. The manager itself may already be gone.
    if (AudioManager* manager = GetAudioManager())
        manager->RemoveAudioSource(this);
}

void AudioSource::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnDidAddComponent, &ApplySourceFilters, Component::kClassID);
}

// Covers the plain values only; the curves get their defaults from CheckConsistency.
void AudioSource::SetDefaults()
{
    m_Priority = 128;
    m_Pan2D = 0.0f;
    m_MaxDistance = 500.0f;
    m_Pitch = 1.0f;
    m_Volume = 1.0f;
    m_Loop = false;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_ConeInsideAngle = 360.0f;
    m_ConeOutsideAngle = 360.0f;
    m_ConeOutsideVolume = 1.0f;
    m_Mute = false;
    m_PlayOnAwake = true;
    m_RolloffMode = kRolloffLogarithmic;
    m_BypassEffects = false;
}

void AudioSource::Reset()
{
    Super::Reset();
    SetDefaults();
    // The curves are emptied, not filled, because CheckConsistency below gives an empty curve its
    // default keys.
    for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve})
        curve->RemoveKeys(0, curve->GetKeyCount());
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::clamp(m_Volume, 0.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 255);
    m_Pitch = std::clamp(m_Pitch, -3.0f, 3.0f);
    m_DopplerLevel = std::clamp(m_DopplerLevel, 0.0f, 5.0f);
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    // Comes after the minimum's own clamp because it builds on it: a minimum of -5 becomes 0
    // first, and the maximum is then at least 0.000001.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + 1e-6f);

    // An empty curve falls from 1 at time 0 to 0 at time 1. A single key is treated as a constant:
    // a key at time 3 with value 1.7 becomes one at time 0 with value 1. Curves with two or more
    // keys are left as they are.
    if (m_RolloffCustomCurve.GetKeyCount() == 0)
    {
        m_RolloffCustomCurve.AddKey(Keyframe(0.0f, 1.0f));
        m_RolloffCustomCurve.AddKey(Keyframe(1.0f, 0.0f));
    }
    else if (m_RolloffCustomCurve.GetKeyCount() == 1)
    {
        MakeSingleKey(m_RolloffCustomCurve, std::clamp(FirstKeyValue(m_RolloffCustomCurve), 0.0f, 1.0f));
    }
    // Both curves follow the same rule and differ only in the constant that an empty one receives.
    const struct
    {
        AnimationCurve* curve;
        float emptyValue;
    } singleKeyCurves[] = {{&m_PanLevelCustomCurve, 1.0f}, {&m_SpreadCustomCurve, 0.0f}};
    for (const auto& entry : singleKeyCurves)
    {
        if (entry.curve->GetKeyCount() == 0)
            MakeSingleKey(*entry.curve, entry.emptyValue);
        else if (entry.curve->GetKeyCount() == 1)
            MakeSingleKey(*entry.curve, std::clamp(FirstKeyValue(*entry.curve), 0.0f, 1.0f));
    }
}

float AudioSource::FirstKeyValue(const AnimationCurve& curve)
{
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

// Replaces all keys with one at time 0, the form in which this class stores a constant. The cache
// is invalidated because the keys it was built from are gone.
void AudioSource::MakeSingleKey(AnimationCurve& curve, float value)
{
    const Keyframe key(0.0f, value);
    curve.Assign(&key, &key + 1);
    curve.InvalidateCache();
}

bool AudioSource::IsActiveAndEnabled() const
{
    return GetEnabled() && IsActive();
}

void AudioSource::WarnIfDisabled() const
{
    if (!IsActiveAndEnabled())
        LogConsoleMessage("Can not play a disabled audio source", 0, __FILE__, __LINE__, kWarningLogMode,
                          GetInstanceID());
}

// Falls back to the world origin when there is no game object or it has no transform.
Vector3f AudioSource::WorldPosition() const
{
    const GameObject* gameObject = GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

// ---- Life cycle ----

void AudioSource::FinishLoad(int awakeMode)
{
    // The groups are set up before the parameters are applied, because ApplyParameters starts by
    // assigning live channels to one of them.
    const bool active = IsActive();
    if (active)
        SetupGroups();
    ApplyParameters();
    // The last position restarts only on load, creation or activation; other awake modes keep the
    // recorded one.
    if (active && (awakeMode & (kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad)))
        m_LastPosition = WorldPosition();
    Super::FinishLoad(awakeMode);
}

void AudioSource::AddToManager()
{
    // The IsPlaying test matters because Play stops a running channel and starts it over.
    if (m_PlayOnAwake && GetPlayingFlag() && !IsPlaying() && IsActiveAndEnabled())
        Play(0);
}

void AudioSource::RemoveFromManager()
{
    // Also ends the one-shots and takes the source off the manager's list.
    Stop();
}

void AudioSource::Deactivate(int deactivateMode)
{
    // Returns before the base class hears of it, so channels and groups carry on untouched.
    if (deactivateMode == kDeactivateKeepingEverything)
        return;
    Super::Deactivate(deactivateMode);
    ReleaseGroups();
}

// ---- Groups and filters ----

void AudioSource::SetupGroups()
{
    // Can run before each play: it creates only missing groups and moves them only when their
    // parent is not the wanted one. Without a manager or kit system it does nothing, and the
    // groups stay empty.
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr || !manager->GetSystem())
        return;
    audiokit::System system = manager->GetSystem();
    if (!m_DryGroup)
        LogKitFailure(system.createChannelGroup("Dry Group", &m_DryGroup), GetInstanceID());
    if (!m_WetGroup)
        LogKitFailure(system.createChannelGroup("Wet Group", &m_WetGroup), GetInstanceID());
    // Ignoring the listener volume is done purely by the choice of parent group.
    audiokit::ChannelGroup target = m_IgnoreListenerVolume ? manager->GetChannelGroup() : manager->GetMasterGroup();
    audiokit::ChannelGroup parent;
    // Asking the dry group is enough, since the two groups are attached together below.
    m_DryGroup.getParentGroup(&parent);
    if (parent == target)
        return;
    LogKitFailure(target.addGroup(m_DryGroup), GetInstanceID());
    LogKitFailure(target.addGroup(m_WetGroup), GetInstanceID());
}

void AudioSource::AssignChannelGroup(audiokit::Channel channel)
{
    // Bypassing works by routing: ApplyFilters adds units to the wet group alone, so a channel in
    // the dry group does not pass through them.
    const audiokit::ChannelGroup group = m_BypassEffects ? m_DryGroup : m_WetGroup;
    audiokit::ChannelGroup current;
    // A channel already in the right group is left alone, and so is one the kit reports an error
    // for.
    if (channel.getChannelGroup(&current) != audiokit::Ok || current == group)
        return;
    LogKitFailure(channel.setChannelGroup(group), GetInstanceID());
}

// The handles are emptied as well as released, because SetupGroups takes a non-empty handle for a
// group that still exists.
void AudioSource::ReleaseGroups()
{
    for (audiokit::ChannelGroup* group : {&m_DryGroup, &m_WetGroup})
    {
        if (*group)
            LogKitFailure(group->release(), GetInstanceID());
        *group = audiokit::ChannelGroup();
    }
}

// Returns the units in component order, which becomes the order in which ApplyFilters adds them.
// Components without a unit are skipped. Playing asks with create set; Stop asks without it, as it
// only needs units to detach.
std::vector<audiokit::DSP> AudioSource::GetFilterDSPs(bool create)
{
    std::vector<audiokit::DSP> units;
    GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return units;
    for (int index = 0; index < gameObject->GetComponentCount(); ++index)
    {
        const audiokit::DSP unit = GetComponentFilterDSP(*gameObject->GetComponentAtIndex(index), create);
        if (unit)
            units.push_back(unit);
    }
    return units;
}

void AudioSource::ApplyFilters()
{
    if (!m_WetGroup)
        return;
    for (audiokit::DSP unit : GetFilterDSPs(true))
    {
        // This unit is the sound source of the main channel, so it must not also be inserted as an
        // effect.
        if (unit == m_DirectDSP)
            continue;
        // Detaching first lets this run again at each play or added component without inserting a
        // unit twice, and rebuilds the chain in component order.
        LogKitFailure(unit.remove(), GetInstanceID());
        LogKitFailure(m_WetGroup.addDSP(unit), GetInstanceID());
    }
}

// ---- Parameters ----

template <class Apply> void AudioSource::ForEachChannel(Apply apply)
{
    // A null record marks the main channel for the callback. One-shot channels need no test here,
    // because PlayOneShot stores a record only once its channel is known to exist.
    if (m_Channel)
        apply(m_Channel, nullptr);
    for (const std::unique_ptr<OneShot>& oneShot : m_OneShots)
        apply(oneShot->channel, oneShot.get());
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::clamp(volume, 0.0f, 1.0f);
    // A one-shot's own scale multiplies the source volume: 0.5 with a scale of 0.5 plays at 0.25.
    ForEachChannel([this](audiokit::Channel channel, const OneShot* oneShot) {
        channel.setVolume(oneShot != nullptr ? m_Volume * oneShot->volumeScale : m_Volume);
    });
}

void AudioSource::SetPitch(float pitch)
{
    m_Pitch = pitch;
    AudioClip* clip = GetClip();
    // Pitch reaches the kit as a playback frequency: a 44100 Hz clip at pitch 1.5 runs at 66150
    // Hz. Each one-shot uses its own clip's rate; a main channel without a clip has no rate to
    // scale and is skipped.
    ForEachChannel([this, clip](audiokit::Channel channel, const OneShot* oneShot) {
        const AudioClip* playing = oneShot != nullptr ? oneShot->clip : clip;
        if (playing != nullptr)
            channel.setFrequency(m_Pitch * static_cast<float>(playing->GetFrequency()));
    });
}

void AudioSource::SetPan(float pan)
{
    m_Pan2D = std::clamp(pan, -1.0f, 1.0f);
    ForEachChannel([this](audiokit::Channel channel, const OneShot*) { channel.setPan(m_Pan2D); });
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::clamp(priority, 0, 255);
    ForEachChannel([this](audiokit::Channel channel, const OneShot*) { channel.setPriority(m_Priority); });
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    ForEachChannel([this](audiokit::Channel channel, const OneShot*) { channel.set3DDopplerLevel(m_DopplerLevel); });
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::max(distance, 0.0f);
    // The kit takes both distances in one call, so either setter sends the pair.
    ForEachChannel([this](audiokit::Channel channel, const OneShot*) {
        channel.set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
    });
}

void AudioSource::SetMaxDistance(float distance)
{
    // Held at or above the minimum: asking for 5 with a minimum of 10 stores 10.
    m_MaxDistance = std::max(distance, m_MinDistance);
    ForEachChannel([this](audiokit::Channel channel, const OneShot*) {
        channel.set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
    });
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    ForEachChannel([this](audiokit::Channel channel, const OneShot*) { channel.setMute(m_Mute); });
}

void AudioSource::SetLoop(bool loop)
{
    // One-shots never loop.
    ForEachChannel([loop](audiokit::Channel channel, const OneShot* oneShot) {
        channel.setMode(loop && oneShot == nullptr ? mode::LoopNormal : mode::LoopOff);
    });
    m_Loop = loop;
}

void AudioSource::SetBypassEffects(bool bypass)
{
    m_BypassEffects = bypass;
    ForEachChannel([this](audiokit::Channel channel, const OneShot*) { AssignChannelGroup(channel); });
}

void AudioSource::SetIgnoreListenerVolume(bool ignore)
{
    // An unchanged flag ends here, without touching groups or channels.
    if (ignore == m_IgnoreListenerVolume)
        return;
    m_IgnoreListenerVolume = ignore;
    // Reads the flag to choose the parent, so the new value has to be stored first.
    SetupGroups();
    ForEachChannel([this](audiokit::Channel channel, const OneShot*) { AssignChannelGroup(channel); });
}

void AudioSource::SetPanLevel(float level)
{
    // Overwrites a custom curve with a constant, as SetSpread does for its own curve.
    MakeSingleKey(m_PanLevelCustomCurve, std::clamp(level, 0.0f, 1.0f));
}

void AudioSource::SetSpread(float degrees)
{
    // The curve holds a fraction of a full circle: 90 degrees are stored as 0.25.
    MakeSingleKey(m_SpreadCustomCurve, std::clamp(degrees, 0.0f, 360.0f) / 360.0f);
}

// Passes each member back through its own setter. The setters visit all channels, so starting a
// one-shot also re-sends the settings to those already playing.
void AudioSource::ApplyParameters()
{
    // The kit has no cone settings: every source is omnidirectional, as its
    // fixed 360-degree cone with full outside volume says.
    SetBypassEffects(m_BypassEffects);
    SetDopplerLevel(m_DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(m_Priority);
    // The minimum goes first because SetMaxDistance uses it as its lower bound.
    SetMinDistance(m_MinDistance);
    SetMaxDistance(m_MaxDistance);
    SetPan(m_Pan2D);
    SetVolume(m_Volume);
    SetLoop(m_Loop);
    SetMute(m_Mute);
    // Only the main channel takes its 2D or 3D mode from this clip; a one-shot may be playing a
    // different one.
    const AudioClip* clip = GetClip();
    if (clip != nullptr && m_Channel)
        m_Channel.setMode(clip->Is3D() ? mode::ThreeD : mode::TwoD);
}

void AudioSource::SetClip(AudioClip* clip)
{
    // Setting the same clip again must not interrupt it, so this comes before Stop.
    if (m_AudioClip.GetInstanceID() == PPtr<AudioClip>(clip).GetInstanceID())
        return;
    Stop();
    m_AudioClip = clip;
}

// ---- Playing ----

audiokit::Channel AudioSource::PlayDirectFilter()
{
    // Used by Play when no clip is set: the first filter unit on the game object becomes the sound
    // source.
    const std::vector<audiokit::DSP> units = GetFilterDSPs(true);
    if (units.empty())
        return {};
    audiokit::DSP unit = units.front();
    void* userData = nullptr;
    unit.getUserData(&userData);
    // The user data leads to the custom filter behind the unit. A unit without it cannot be
    // played, so the result is an empty channel and Play gives up.
    if (userData == nullptr)
    {
        const GameObject* gameObject = GetGameObject();
        LogConsoleMessageString(FormatString("Only custom filters can be played. Please add a custom filter or an "
                                             "audioclip to the audiosource (%s).",
                                             gameObject != nullptr ? gameObject->GetName() : ""),
                                0, __FILE__, __LINE__, kWarningLogMode, GetInstanceID());
        return {};
    }
    static_cast<AudioCustomFilter*>(userData)->SetPlayingSource(this);
    // Recorded before Play goes on to ApplyFilters, which would otherwise put the unit into the
    // wet group.
    m_DirectDSP = unit;
    // The unit may still be in the wet group from earlier, and has to leave it before it is
    // played.
    LogKitFailure(unit.remove(), GetInstanceID());
    audiokit::Channel channel;
    LogKitFailure(GetAudioManager()->GetSystem().playDSP(kAnyFreeChannel, unit, true, &channel), GetInstanceID());
    if (channel)
        LogKitFailure(channel.setMode(mode::ThreeD), GetInstanceID());
    return channel;
}

void AudioSource::Play(std::uint64_t delay)
{
    WarnIfDisabled();
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr || !manager->GetSystem())
        return;
    SetupGroups();
    AudioClip* clip = GetClip();
    // A clip that is not ready ends the call; the request is not kept for later.
    if (clip != nullptr && !clip->IsReadyToPlay())
        return;
    if (m_Channel)
    {
        bool paused = false;
        // A paused channel is resumed where it stood, with the settings sent again and the delay
        // unused. One that is not paused is stopped, and a new channel starts below.
        if (m_Channel.getPaused(&paused) == audiokit::Ok && paused)
        {
            ApplyParameters();
            m_Channel.setPaused(false);
            manager->AddAudioSource(this);
            return;
        }
        Stop();
    }
    m_Channel = clip != nullptr ? clip->CreateChannel() : PlayDirectFilter();
    if (!m_Channel)
        return;
    // Follows the channel's creation, because PlayDirectFilter decides which unit has to be left
    // out.
    ApplyFilters();
    // The plain address, with its lowest bit clear, is how FromChannel recognises a main channel.
    m_Channel.setUserData(this);
    AssignChannelGroup(m_Channel);
    ApplyParameters();
    Vector3f position;
    Vector3f velocity;
    // The channel gets its place and motion before it is scheduled, so it does not start out
    // somewhere else.
    CurrentMotion(position, velocity);
    UpdateChannel3D(m_Channel, position, velocity);
    m_LastPosition = position;
    // Starts from the position that SetTime or SetTimeSamples stored while there was no channel.
    m_Channel.setPosition(m_SamplePosition, audiokit::TimePcm);
    manager->ScheduleSource(this, delay);
    // Makes IsPlaying report true from now on, even while the delay is still running.
    m_Paused = false;
}

void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    WarnIfDisabled();
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr || !manager->GetSystem())
        return;
    SetupGroups();
    // Allocated on its own so that its address, kept in the channel's user data, stays valid when
    // m_OneShots grows and moves its elements.
    auto oneShot = std::make_unique<OneShot>();
    oneShot->channel = clip.CreateChannel();
    ApplyFilters();
    // The record holds pointers, so its address is even and the lowest bit is free: 0x1000 is
    // stored as 0x1001.
    oneShot->channel.setUserData(reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(oneShot.get()) | kOneShotBit));
    oneShot->clip = &clip;
    oneShot->volumeScale = volumeScale;
    oneShot->source = this;
    // Without a channel the record is destroyed on return and the list stays unchanged.
    if (!oneShot->channel)
        return;
    const audiokit::Vector kitPosition = ToKitVector(WorldPosition());
    oneShot->channel.set3DAttributes(&kitPosition, nullptr);
    // Copied out first, because oneShot is null after the move.
    audiokit::Channel channel = oneShot->channel;
    m_OneShots.push_back(std::move(oneShot));
    // Needs the record in the list already: this is where the new channel gets its scaled volume,
    // pitch and group.
    ApplyParameters();
    channel.setPaused(false);
    manager->AddAudioSource(this);
}

void AudioSource::Stop()
{
    if (m_Channel)
        m_Channel.stop();
    m_Channel = audiokit::Channel();
    for (const std::unique_ptr<OneShot>& oneShot : m_OneShots)
        oneShot->channel.stop();
    // Cleared after the channels are stopped, since their user data points at these records.
    m_OneShots.clear();
    // The custom filter was given a pointer to this source when it started playing and has to drop
    // it here. Clearing the handle lets ApplyFilters treat the unit as an ordinary effect again.
    if (m_DirectDSP)
    {
        m_DirectDSP.remove();
        void* userData = nullptr;
        m_DirectDSP.getUserData(&userData);
        if (userData != nullptr)
            static_cast<AudioCustomFilter*>(userData)->SetPlayingSource(nullptr);
        m_DirectDSP = audiokit::DSP();
    }
    for (audiokit::DSP unit : GetFilterDSPs(false))
        LogKitFailure(unit.remove(), GetInstanceID());
    if (AudioManager* manager = GetAudioManager())
        manager->RemoveAudioSource(this);
}

void AudioSource::Pause()
{
    // Set even without a channel. One-shots keep sounding; they have PauseOneShots.
    m_Paused = true;
    if (m_Channel)
        m_Channel.setPaused(true);
}

bool AudioSource::IsPlaying()
{
    if (!m_Channel)
        return false;
    bool playing = false;
    bool paused = false;
    m_Channel.isPlaying(&playing);
    // A kit error counts as not playing, whatever m_Paused says.
    if (m_Channel.getPaused(&paused) != audiokit::Ok)
        return false;
    // A scheduled channel waits paused in the kit but counts as playing.
    return !m_Paused || (playing && !paused);
}

void AudioSource::PauseOneShots()
{
    for (const std::unique_ptr<OneShot>& oneShot : m_OneShots)
        oneShot->channel.setPaused(true);
}

void AudioSource::ResumeOneShots()
{
    for (const std::unique_ptr<OneShot>& oneShot : m_OneShots)
        oneShot->channel.setPaused(false);
}

void AudioSource::Cleanup()
{
    // The order matters: Stop detaches the units, the components then release them, and the groups
    // that held them go last.
    Stop();
    if (GameObject* gameObject = GetGameObject())
    {
        for (int index = 0; index < gameObject->GetComponentCount(); ++index)
        {
            Component& component = *gameObject->GetComponentAtIndex(index);
            if (component.IsDerivedFromClassID(AudioFilter::kClassID))
                static_cast<AudioFilter&>(component).ReleaseDSP();
            else if (component.IsDerivedFromClassID(kMonoBehaviourClassID))
                GetManagedRuntimeAccess().ReleaseAudioCustomFilterDSP(component);
        }
    }
    ReleaseGroups();
}

// Finds the source behind a kit channel, or null when the channel cannot be read or carries no
// user data.
AudioSource* AudioSource::FromChannel(audiokit::Channel channel)
{
    void* userData = nullptr;
    if (channel.getUserData(&userData) != audiokit::Ok || userData == nullptr)
        return nullptr;
    const auto address = reinterpret_cast<std::uintptr_t>(userData);
    // Undoes the marking from PlayOneShot: 0x1001 leads to the record at 0x1000, which names its
    // source.
    if (address & kOneShotBit)
        return reinterpret_cast<OneShot*>(address & ~kOneShotBit)->source;
    return static_cast<AudioSource*>(userData);
}

// ---- Time and data ----

float AudioSource::GetTime()
{
    if (m_Channel)
    {
        unsigned milliseconds = 0;
        m_Channel.getPosition(&milliseconds, audiokit::TimeMs);
        return static_cast<float>(milliseconds) / 1000.0f;
    }
    const AudioClip* clip = GetClip();
    // The rate is a divisor below, so a clip that reports 0 gives time 0.
    if (clip == nullptr || clip->GetFrequency() == 0)
        return 0.0f;
    // The point where the next Play will start: sample 22050 of a 44100 Hz clip is 0.5 seconds.
    return static_cast<float>(m_SamplePosition) / static_cast<float>(clip->GetFrequency());
}

void AudioSource::SetTime(float seconds)
{
    if (m_Channel)
    {
        m_Channel.setPosition(static_cast<unsigned>(seconds * 1000.0f), audiokit::TimeMs);
        return;
    }
    // Without a channel the time is kept in samples, 2 seconds at 44100 Hz being 88200. With no
    // clip there is no rate to convert by, so the position returns to 0.
    const AudioClip* clip = GetClip();
    m_SamplePosition = clip != nullptr ? static_cast<unsigned>(seconds * static_cast<float>(clip->GetFrequency())) : 0;
}

unsigned AudioSource::GetTimeSamples()
{
    if (!m_Channel)
        return m_SamplePosition;
    unsigned samples = 0;
    // A channel the kit cannot read gives 0, not the stored start position.
    if (m_Channel.getPosition(&samples, audiokit::TimePcm) != audiokit::Ok)
        return 0;
    return samples;
}

void AudioSource::SetTimeSamples(unsigned samples)
{
    if (m_Channel)
        m_Channel.setPosition(samples, audiokit::TimePcm);
    else
        m_SamplePosition = samples;
}

void AudioSource::GetOutputData(float* data, int count, int channel)
{
    // Without a channel the caller's buffer is left as it was, not filled with silence;
    // GetSpectrumData does the same.
    if (m_Channel)
        m_Channel.getWaveData(data, count, channel);
}

void AudioSource::GetSpectrumData(float* data, int count, int channel, int window)
{
    if (m_Channel)
        m_Channel.getSpectrum(data, count, channel, window);
}

IMPLEMENT_OBJECT_SERIALIZE(AudioSource)
