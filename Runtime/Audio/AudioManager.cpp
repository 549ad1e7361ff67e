/*
 * Owns the kit's system object and drives the audio components through it. FinishLoad starts the
 * system and applies the project settings; after that the player loop comes in through the hooks,
 * which forward to the manager in the global slot. Sources move between an active, a paused and a
 * scheduled list, and a scheduled one turns active in the next Update. Changing the speaker mode,
 * sample rate or buffer size closes the system and starts it again, so components drop their kit
 * objects and get them back afterwards.
 */
#include "Runtime/Audio/AudioManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioKitSupport.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/GameCode/PlayerSettingsAccess.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/AudioHooks.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int kNoSoundOutput = 2;
constexpr int kVirtualChannels = 100;
constexpr int kDSPBufferCount = 4;
constexpr int kDeviceListChanged = 0;
constexpr int kPcm16 = 2;
constexpr int kSoftwareOutputChannels = 0;
constexpr int kSoftwareMaxInputChannels = 6;
constexpr int kLinearResampler = 1;
// The session categories: ambient mixes with other apps' audio, solo-ambient silences it.
constexpr std::int32_t kAmbientSession = 1;
constexpr std::int32_t kSoloAmbientSession = 2;
constexpr const char* kInitializeFailed = "audiokit failed to initialize ... ";
constexpr const char* kChannelGroupsFailed = "audiokit failed to setup channel groups ... ";

// Channel delay type: start at a mixer-clock time.
constexpr int kDelayDSPClockStart = 1;

// Every live object of the class, whether enabled or not.
template <class T> std::vector<T*> FindAll(int classID = T::kClassID)
{
    std::vector<Object*> objects;
    FindObjectsOfType(classID, &objects, false);
    std::vector<T*> found;
    for (Object* object : objects)
        found.push_back(static_cast<T*>(object));
    return found;
}

// Drops every occurrence and keeps the order of the rest. An absent item is no error, which lets
// callers remove first and then add to keep an entry unique.
template <class T> void RemoveFrom(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

void LogError(const std::string& message)
{
    LogConsoleMessageString(message, 0, __FILE__, __LINE__, kLogError);
}

std::string Format(const char* format, int first, int second = 0)
{
    // Longer text is cut to 255 characters. A format that uses only the first number ignores the
    // second.
    char text[256];
    std::snprintf(text, sizeof(text), format, first, second);
    return text;
}

// The player loop's seam: the manager in the global slot, when there is one.
class ManagerAudioHooks final : public AudioHooks
{
public:
    void FixedUpdate() override
    {
        if (AudioManager* manager = GetAudioManager())
            manager->FixedUpdate();
    }
    void Update() override
    {
        if (AudioManager* manager = GetAudioManager())
            manager->Update();
    }
    void SetPause(bool paused) override
    {
        if (AudioManager* manager = GetAudioManager())
            manager->SetPause(paused);
    }
};

void InstallAudioHooks()
{
    // Static, because the installed pointer must outlive any one manager; a later manager installs
    // the same object again.
    static ManagerAudioHooks hooks;
    InstalledHooks<AudioHooks>::Install(&hooks);
}
} // namespace

AudioManager::AudioManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    InstallAudioHooks();
}

AudioManager::~AudioManager()
{
    // ShutdownAudio only closes the system, so that it can be started again; the object itself is
    // released here.
    ShutdownAudio();
    if (m_System)
        m_System.release();
}

// Remembers the latest failure. A later success does not clear it.
bool AudioManager::KeepResult(audiokit::Result result)
{
    if (result == audiokit::Ok)
        return true;
    m_LastErrorString = audiokit::ErrorString(result);
    m_LastError = result;
    return false;
}

// Reports a failed step but leaves it to the caller whether to stop: a refused speaker mode is
// only a warning, and startup goes on.
bool AudioManager::CheckStartup(audiokit::Result result, const char* prefix, int logMode)
{
    if (KeepResult(result))
        return true;
    LogConsoleMessageString(prefix + m_LastErrorString, 0, __FILE__, __LINE__, logMode);
    return false;
}

bool AudioManager::InitializeAudioSystem()
{
    audiokit::Debug_SetLevel(0);
    // The system object survives a restart, so it is created only when there is none yet.
    if (!m_System && !CheckStartup(audiokit::System_Create(&m_System), kInitializeFailed, kLogError))
        return false;
    if (!InitNormal())
        return false;
    if (!CheckStartup(m_System.setStreamBufferSize(kStreamBufferBytes, audiokit::TimeRawBytes), kInitializeFailed,
                      kLogError))
        return false;
    if (!CheckStartup(m_System.setCallback(&AudioManager::SystemCallback),
                      "audiokit failed to setup system callbacks ... ", kLogError))
        return false;
    if (!CheckStartup(m_System.set3DRolloffCallback(&AudioSource::RolloffCallback),
                      "audiokit failed to setup channel callbacks ... ", kLogError))
        return false;
    if (!CheckStartup(m_System.getMasterChannelGroup(&m_MasterGroup), kChannelGroupsFailed, kLogError))
        return false;
    if (!CheckStartup(m_System.createChannelGroup(nullptr, &m_ChannelGroup), kChannelGroupsFailed, kLogError))
        return false;
    m_ChannelGroup.setVolume(1.0f);
    // Keeps the requested mode, even if InitNormal lowered it to suit the driver. FinishLoad and
    // SetSpeakerMode compare this with the request; a lowered value would differ each time and
    // restart the system on every load.
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;

    unsigned bufferLength = 0;
    m_System.getDSPBufferSize(&bufferLength, nullptr);
    int outputChannels = 0;
    int maxInputChannels = 0;
    m_System.getSoftwareFormat(nullptr, nullptr, &outputChannels, &maxInputChannels, nullptr, nullptr);
    // Sized for the wider of output and input: a buffer length of 1024 with 2 output and 6 input
    // channels gives 1024 * 6 = 6144. The floor of 0 keeps a negative count from turning into a
    // huge unsigned size.
    const std::size_t widest = static_cast<std::size_t>(std::max(std::max(outputChannels, maxInputChannels), 0));
    m_ScriptBuffers = std::make_unique<AudioScriptBuffers>(kScriptReaderCapacity, bufferLength * widest);
    return true;
}

bool AudioManager::InitNormal()
{
    int driverCount = 0;
    if (!CheckStartup(m_System.getNumDrivers(&driverCount), "audiokit failed to getting number of drivers fails ... ",
                      kLogError))
        return false;
    // With no driver the system runs on the no-sound output, so the rest of startup can go ahead.
    if (driverCount == 0 &&
        !CheckStartup(m_System.setOutput(kNoSoundOutput), "audiokit failed to initialize nosound device... ",
                      kLogError))
        return false;
    int driver = 0;
    m_System.getDriver(&driver);
    if (!CheckStartup(m_System.getDriverCaps(driver, &m_DriverCaps, nullptr, &m_DriverSpeakerMode),
                      "audiokit failed to get driver capabilities ... ", kLogError))
        return false;

    // A driver with fewer speakers lowers the mode, except matrix-encoded stereo, which any driver can carry.
    m_ActiveSpeakerMode = m_DefaultSpeakerMode;
    if (m_DriverSpeakerMode < m_DefaultSpeakerMode && m_DefaultSpeakerMode != audiokit::SpeakerMatrixStereo)
        m_ActiveSpeakerMode = m_DriverSpeakerMode;
    CheckStartup(m_System.setSpeakerMode(m_ActiveSpeakerMode), "audiokit failed to set speaker mode ... ",
                 kLogWarning);

    const bool overrideMusic = GetPlayerSettingsAccess().GetOverrideIPodMusic();
    audiokit::InitRecord record;
    record.sessionCategory = overrideMusic ? kSoloAmbientSession : kAmbientSession;
    record.forceSpeakerOutput = 0;
    record.mixWithOthers = overrideMusic ? 0 : 1;

    // Zero means no size was chosen, and the kit keeps its own.
    if (m_DSPBufferSize != 0 &&
        !CheckStartup(m_System.setDSPBufferSize(static_cast<unsigned>(m_DSPBufferSize), kDSPBufferCount),
                      "audiokit failed to set DSP Buffer size ... ", kLogError))
        return false;
    return CheckStartup(m_System.init(kVirtualChannels, 0, &record), kInitializeFailed, kLogError);
}

// Reacts only to a changed device list, by moving to driver 0. When no driver is left, the output
// stays as it is. It is static and works on the system handle it is given, without touching the
// manager.
audiokit::Result AudioManager::SystemCallback(audiokit::System system, int type, void*, void*)
{
    if (type != kDeviceListChanged)
        return audiokit::Ok;
    int driverCount = 0;
    if (const audiokit::Result result = system.getNumDrivers(&driverCount); result != audiokit::Ok)
        return result;
    if (driverCount == 0)
        return audiokit::Ok;
    const audiokit::Result result = system.setDriver(0);
    if (result != audiokit::Ok)
        LogError(std::string("audiokit failed to initialize default device...(") + audiokit::ErrorString(result) +
                 ")");
    return result;
}

void AudioManager::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    if (!m_System)
    {
        InitializeAudioSystem();
        m_IsPaused = false;
        if (!m_System)
            return;
    }
    // Loading may have brought in another default mode. The mode is set in InitNormal, before
    // init, so a running system has to be restarted to take it.
    if (m_ActiveSpeakerMode != m_DefaultSpeakerMode)
    {
        RestartAudioSystem();
        if (!m_System)
            return;
    }
    m_Volume = m_DefaultVolume;
    m_System.getMasterChannelGroup(&m_MasterGroup);
    m_MasterGroup.setVolume(m_Volume);
    m_System.set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

// The handles are cleared as well as released, so nothing keeps a group of a closed system.
void AudioManager::ReleaseGroups()
{
    m_ChannelGroup.release();
    m_MasterGroup.release();
    m_ChannelGroup = audiokit::ChannelGroup();
    m_MasterGroup = audiokit::ChannelGroup();
}

// Lets go of what was made from the system before closing it: the sources' playback first, then
// filters, reverbs and groups, and the clips' sounds last. It searches all live objects rather
// than the manager's lists, because disabled components can hold kit objects too. Without a system
// only the script buffers go.
void AudioManager::ShutdownAudio()
{
    if (m_System)
    {
        for (AudioSource* source : FindAll<AudioSource>())
            source->Cleanup();
        for (AudioListener* listener : FindAll<AudioListener>())
            listener->ReleaseFilters();
        for (AudioReverbZone* zone : FindAll<AudioReverbZone>())
            zone->ReleaseReverb();
        ReleaseGroups();
        for (AudioClip* clip : FindAll<AudioClip>())
            clip->ReleaseSounds();
        m_System.close();
    }
    m_ScriptBuffers.reset();
}

// Brings things back in order of need: the system, then the clips, then the scripts' filter units,
// and only then the sources, listeners and zones that build on them. Listeners and zones come from
// the manager's lists, so only registered ones are connected again.
void AudioManager::RestartAudioSystem()
{
    ShutdownAudio();
    InitializeAudioSystem();
    for (AudioClip* clip : FindAll<AudioClip>())
        clip->ReloadAfterRestart();
    for (Object* object : FindAll<Object>(kMonoBehaviourClassID))
    {
        auto& behaviour = static_cast<Behaviour&>(*object);
        // The new unit knows nothing of the component's state, so its bypass is set from the
        // enabled flag.
        if (audiokit::DSP dsp = GetManagedRuntimeAccess().GetOrCreateAudioCustomFilterDSP(behaviour))
            dsp.setBypass(!behaviour.GetEnabled());
    }
    for (AudioSource* source : FindAll<AudioSource>())
        source->FinishLoad(kDefaultAwakeFromLoad);
    for (AudioListener* listener : m_Listeners)
        listener->ApplyFilters();
    for (AudioReverbZone* zone : m_ReverbZones)
        zone->Activate();
}

// Scheduled sources go first, so one that starts now is already in the active list and gets its
// update in the same frame. The kit's own update comes last and sees this frame's positions.
void AudioManager::Update()
{
    if (!m_System)
        return;
    ProcessScheduledSources();
    for (AudioListener* listener : m_Listeners)
        listener->Update();
    for (AudioSource* source : m_ActiveSources)
        source->Update();
    for (AudioReverbZone* zone : m_ReverbZones)
        zone->Update();
    m_System.update();
}

void AudioManager::AddAudioReverbZone(AudioReverbZone* zone)
{
    RemoveAudioReverbZone(zone);
    m_ReverbZones.push_back(zone);
}

void AudioManager::RemoveAudioReverbZone(AudioReverbZone* zone)
{
    RemoveFrom(m_ReverbZones, zone);
}

void AudioManager::AddAudioListener(AudioListener* listener)
{
    // Removed first, so that enabling twice still leaves one entry.
    RemoveAudioListener(listener);
    m_Listeners.push_back(listener);
}

void AudioManager::RemoveAudioListener(AudioListener* listener)
{
    RemoveFrom(m_Listeners, listener);
}

// A rigidbody on the object or on any ancestor selects the fixed step, since physics moves the
// object there. A listener on a camera below a moving car, for example, is measured in
// FixedUpdate; with no rigidbody up to the root it is measured per frame.
int AudioManager::GetAutomaticUpdateMode(const GameObject& gameObject) const
{
    if (gameObject.QueryComponent(kRigidbodyClassID) != nullptr)
        return AudioListener::kVelocityUpdateFixed;
    const Transform* transform = gameObject.QueryComponent<Transform>();
    for (const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
    {
        const GameObject* above = parent->GetGameObject();
        if (above != nullptr && above->QueryComponent(kRigidbodyClassID) != nullptr)
            return AudioListener::kVelocityUpdateFixed;
    }
    return AudioListener::kVelocityUpdateDynamic;
}

int AudioManager::ResolveUpdateMode(int mode, const GameObject* gameObject) const
{
    // Zero is the automatic mode. Without a game object there is nothing to search, so it stays
    // zero and can be resolved by a later call.
    if (mode != 0 || gameObject == nullptr)
        return mode;
    return GetAutomaticUpdateMode(*gameObject);
}

void AudioManager::FixedUpdate()
{
    if (!m_System)
        return;
    for (AudioListener* listener : m_Listeners)
        listener->FixedUpdate();
    for (AudioSource* source : m_ActiveSources)
        source->FixedUpdate();
}

// Leaves the scheduled list alone on purpose: ProcessScheduledSources calls this while walking
// that list, and erasing from it would break the loop.
void AudioManager::AddAudioSource(AudioSource* source)
{
    RemoveFrom(m_ActiveSources, source);
    RemoveFrom(m_PausedSources, source);
    m_ActiveSources.push_back(source);
}

void AudioManager::RemoveAudioSource(AudioSource* source)
{
    RemoveFrom(m_ActiveSources, source);
    RemoveFrom(m_PausedSources, source);
    RemoveFrom(m_ScheduledSources, source);
}

// The delay counts mixer-clock samples from the clock read in the next ProcessScheduledSources,
// not from this call; 0 sets no start time. Scheduling again replaces the earlier delay.
void AudioManager::ScheduleSource(AudioSource* source, std::uint64_t delay)
{
    RemoveFrom(m_ActiveSources, source);
    RemoveFrom(m_PausedSources, source);
    source->SetScheduledDelay(delay);
    RemoveFrom(m_ScheduledSources, source);
    m_ScheduledSources.push_back(source);
}

// Script delays count samples at 44100 per second, while the mixer clock runs at the output rate.
// At 48000 a delay of 22050 becomes 24000, half a second in both; fractions are dropped.
std::uint64_t AudioManager::ScriptDelayToOutputSamples(std::uint64_t delay)
{
    constexpr double kScriptRate = 44100.0;
    if (delay == 0)
        return 0;
    return static_cast<std::uint64_t>(static_cast<double>(delay) * (GetOutputSampleRate() / kScriptRate));
}

void AudioManager::ProcessScheduledSources()
{
    // Under the mixer lock the clock stands still, so every source scheduled
    // in one frame starts on the same base.
    m_System.lockDSP();
    unsigned high = 0;
    unsigned low = 0;
    m_System.getDSPClock(&high, &low);
    // The kit hands the clock over in two 32-bit halves. Adding in 64 bits carries between them: a
    // low half of 4294967000 plus a delay of 1000 gives a high half one larger and a low half of
    // 704.
    const std::uint64_t clock = (std::uint64_t{high} << 32) | low;
    for (AudioSource* source : m_ScheduledSources)
    {
        audiokit::Channel channel = source->GetChannel();
        if (source->GetScheduledDelay() != 0)
        {
            const std::uint64_t start = clock + source->GetScheduledDelay();
            channel.setDelay(kDelayDSPClockStart, static_cast<unsigned>(start >> 32), static_cast<unsigned>(start));
        }
        // Comes after the delay is set; a channel let go first could sound before its start time.
        channel.setPaused(source->GetPausedFlag());
        // A one-shot may have made it active meanwhile: it is listed once.
        AddAudioSource(source);
    }
    m_System.unlockDSP();
    // Cleared only after the walk, since each source is now in the active list.
    m_ScheduledSources.clear();
}

// Pausing moves only the sources that are playing; the others stay active and just have their
// one-shots paused. Resuming plays the moved ones again. The paused list is not cleared here: an
// entry leaves it when the source is added, scheduled or removed.
void AudioManager::SetPause(bool paused)
{
    m_IsPaused = paused;
    if (paused)
    {
        // The lists change while they are walked: walk copies.
        for (AudioSource* source : std::vector<AudioSource*>(m_ActiveSources))
        {
            if (source->IsPlaying())
            {
                source->Pause();
                RemoveFrom(m_ActiveSources, source);
                m_PausedSources.push_back(source);
            }
            source->PauseOneShots();
        }
        return;
    }
    for (AudioSource* source : std::vector<AudioSource*>(m_PausedSources))
        source->Play(0);
    for (AudioSource* source : m_ActiveSources)
        source->ResumeOneShots();
}

// Without a system the call is dropped and the stored volume stays unchanged.
void AudioManager::SetVolume(float volume)
{
    if (!m_System)
        return;
    m_MasterGroup.setVolume(volume);
    m_Volume = volume;
}

void AudioManager::SetSpeakerMode(int speakerMode)
{
    m_DefaultSpeakerMode = speakerMode;
    // The mode is fixed at startup, so a change costs a full restart; asking for the current one
    // costs nothing.
    if (m_DefaultSpeakerMode != m_ActiveSpeakerMode)
        RestartAudioSystem();
}

void AudioManager::UpdateListener(const audiokit::Vector& position, const audiokit::Vector& velocity,
                                  const audiokit::Vector& up, const audiokit::Vector& forward)
{
    // The kit takes forward before up, the reverse of this method's parameters.
    if (m_System)
        m_System.set3DListenerAttributes(0, &position, &velocity, &forward, &up);
}

int AudioManager::GetOutputSampleRate()
{
    int rate = 0;
    m_System.getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    return rate;
}

void AudioManager::SetOutputSampleRate(int rate)
{
    // An unchanged rate returns early, since a restart cuts off whatever is playing.
    if (rate == GetOutputSampleRate())
        return;
    // Shutdown closes the system but keeps the object, so the format can be set on it before the
    // restart runs init. A refused rate is logged, and the system is started again all the same.
    ShutdownAudio();
    if (m_System.setSoftwareFormat(rate, kPcm16, kSoftwareOutputChannels, kSoftwareMaxInputChannels,
                                   kLinearResampler) != audiokit::Ok)
        LogError(Format("%dHz is an invalid output samplerate for this platform", rate));
    RestartAudioSystem();
}

void AudioManager::SetDSPBufferSize(int length, int count)
{
    // Unlike the sample rate, the size is not compared with the current one, so each call restarts
    // the system.
    ShutdownAudio();
    if (m_System.setDSPBufferSize(static_cast<unsigned>(length), count) != audiokit::Ok)
        LogError(Format("DSP ringbuffer of %d samples (x %d) is invalid for this platform", length, count));
    RestartAudioSystem();
}

bool AudioManager::GetDSPBufferSize(int* length, int* count)
{
    // The kit reports an unsigned length, so it goes through a local; on failure the caller's
    // length is left as it was.
    unsigned bufferLength = 0;
    const audiokit::Result result = m_System.getDSPBufferSize(&bufferLength, count);
    if (result != audiokit::Ok)
    {
        LogError(audiokit::ErrorString(result));
        return false;
    }
    *length = static_cast<int>(bufferLength);
    return true;
}

IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

AudioManager* GetAudioManager()
{
    // An empty slot gives null, so callers check the result before using it.
    return static_cast<AudioManager*>(GetGlobalManager(kAudioManagerSlot));
}
