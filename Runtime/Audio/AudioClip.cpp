/*
 * Creates, plays and releases the kit sound behind a clip, whose content comes from a download,
 * script callbacks, a resource file or data in memory. CalculateSoundMode and FillCreateInfo
 * describe the sound, CreateSound makes it, and Reload stores it and reads its properties back.
 * CreateChannel then plays a sample directly, takes an instance from m_StreamInstances for a
 * software stream, or makes a new sound for download and hardware streams. m_Sound may be the same
 * handle as one of the instances, which matters whenever sounds are released.
 */
#include "Runtime/Audio/AudioClip.h"

#include <algorithm>

#include "Runtime/Audio/AudioClipCallbacks.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Streams/WWW.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
namespace mode = audiokit::mode;

constexpr unsigned kAllMemoryBits = 0xFFFFFFFFu;
// Sound types the kit could keep encoded and decode while playing; 9, 14
// and 22 have no decoder here but keep their place in the rules.
constexpr int kIt = 10;
constexpr int kPlatformCompressed9 = 9;
constexpr int kPlatformCompressed14 = 14;
constexpr int kPlatformCompressed22 = 22;

// Type 14 is not in the list, so a clip of that type kept compressed is streamed from its memory.
bool IsCompressedSampleType(int type)
{
    switch (type)
    {
    case audiokit::SoundTypeAiff:
    case kPlatformCompressed9:
    case kIt:
    case audiokit::SoundTypeMod:
    case audiokit::SoundTypeMpeg:
    case audiokit::SoundTypeS3m:
    case audiokit::SoundTypeWav:
    case audiokit::SoundTypeXm:
    case kPlatformCompressed22:
        return true;
    default:
        return false;
    }
}
} // namespace

AudioClip::AudioClip(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

AudioClip::~AudioClip()
{
    // Sounds go first, since one streamed from the download may still be reading from it.
    ReleaseSounds();
    ReleaseDownload();
}

void AudioClip::ReleaseDownload()
{
    if (m_Download == nullptr)
        return;
    // A later clip may read the same download; its pointer stays.
    if (m_Download->GetOwnerAudioClip() == this)
        m_Download->SetOwnerAudioClip(nullptr);
    m_Download->Release();
    m_Download = nullptr;
}

void AudioClip::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    // The bit that sets a threaded load apart: ThreadAwake reloaded already.
    constexpr int kLoadedOnThreadBit = kDidLoadThreaded & ~kDidLoadFromDisk;
    if ((awakeMode & kLoadedOnThreadBit) == 0)
        Reload();
}

void AudioClip::ThreadAwake()
{
    Super::ThreadAwake();
    Reload();
}

std::uint32_t AudioClip::CalculateSoundMode() const
{
    // The sources are tested in a fixed order: download, script, resource file, then memory.
    // CreateSound tests them in the same order, and the two have to agree.
    const std::uint32_t base =
        mode::CustomRolloff3D | mode::MpegSearch | mode::LoopNormal | (m_3D ? mode::ThreeD : mode::TwoD);
    // A download counts as a stream here whatever m_DownloadStream says. That flag goes to
    // CreateSoundFromWWW separately, while this mode steers Reload and CreateChannel.
    if (m_FromDownload)
        return base | mode::Software | mode::CreateStream;
    if (m_UserGenerated)
        return base | mode::OpenUser | mode::Software | (m_UserIsStream ? mode::CreateStream : 0);
    if (!m_ResourcePath.empty())
        return base | mode::Software | mode::CreateStream;
    const std::uint32_t inMemory = base | mode::OpenMemory | mode::Software;
    if (m_Stream != kCompressedInMemory)
        return inMemory;
    // Kept compressed: formats the kit can decode while playing stay a
    // sample; anything else is streamed from the memory instead.
    return inMemory | (IsCompressedSampleType(m_Type) ? mode::CreateCompressedSample : mode::CreateStream);
}

audiokit::CreateSoundInfo AudioClip::FillCreateInfo() const
{
    audiokit::CreateSoundInfo info;
    info.suggestedSoundType = m_Type;
    info.format = m_Format;
    info.length = static_cast<unsigned>(m_AudioData.size());
    info.defaultFrequency = m_Frequency;
    info.channels = m_Channels;
    if (m_UserGenerated)
    {
        // Bytes, not frames: 2 channels of 44100 frames give 2 × 44100 × 4 = 352800. The cast
        // cannot cut anything off, because CreateSound refuses larger sizes before it calls this.
        info.length = static_cast<unsigned>(std::int64_t{m_Channels} * m_UserLengthSamples * sizeof(float));
        info.pcmRead = &ScriptPCMReadCallback;
        info.pcmSetPosition = &ScriptPCMSetPositionCallback;
    }
    else if (!m_ResourcePath.empty())
    {
        // The clip is a section of the resource file, given by its offset and size.
        info.length = m_ResourceSize;
        info.fileOffset = m_ResourceOffset;
    }
    // Ties the sound back to its clip, as InitWithSound does for a sound made elsewhere.
    info.userData = const_cast<AudioClip*>(this);
    return info;
}

audiokit::Sound AudioClip::CreateSound()
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr)
        return {};
    if (m_FromDownload)
    {
        // A sample needs the whole file (the progress cannot tell without an
        // announced length); a stream starts with what arrived.
        if (m_Download == nullptr || (!m_DownloadStream && !m_Download->IsDownloaded()))
            return {};
        return manager->CreateSoundFromWWW(m_Download, m_3D, m_Type, m_Format, m_Frequency, m_Channels,
                                           m_DownloadStream);
    }
    const std::uint32_t soundMode = CalculateSoundMode();
    if (m_UserGenerated)
    {
        // Channels × frames of floats can pass 32 bits.
        const std::int64_t bytes = std::int64_t{m_Channels} * m_UserLengthSamples * std::int64_t{sizeof(float)};
        // Refuses zero and negative sizes as well as large ones: 2 channels of 600000000 frames
        // need 4800000000 bytes, more than the 4294967295 that the length field can hold.
        if (bytes <= 0 || bytes > std::int64_t{UINT32_MAX})
        {
            LogConsoleMessageString(FormatString("An audio clip of %d channels and %d samples (%lld bytes) cannot "
                                                 "be created",
                                                 m_Channels, m_UserLengthSamples, static_cast<long long>(bytes)),
                                    0, __FILE__, __LINE__, kLogError, GetInstanceID());
            return {};
        }
        return manager->CreateSound(GetName(), FillCreateInfo(), soundMode, m_UseHardware);
    }
    if (!m_ResourcePath.empty())
        return manager->CreateSound(m_ResourcePath.c_str(), FillCreateInfo(), soundMode, m_UseHardware);
    if (m_AudioData.empty())
        return {};
    // The pointer is the encoded data itself, not a path. A stream goes on reading from it while
    // it plays, so m_AudioData is kept in that case.
    const audiokit::Sound sound = manager->CreateSound(reinterpret_cast<const char*>(m_AudioData.data()),
                                                       FillCreateInfo(), soundMode, m_UseHardware);
    // A sample holds its own copy; the data is read again from the file only
    // when the audio system restarts.
    if ((soundMode & mode::CreateStream) == 0)
        m_AudioData.ClearAndRelease();
    return sound;
}

bool AudioClip::Reload()
{
    // The old sounds are gone even if no new one can be made, for instance while a download is
    // incomplete. The clip then has no sound, and false is returned.
    ReleaseSounds();
    const audiokit::Sound sound = CreateSound();
    if (!sound)
        return false;
    m_Sound = sound;
    m_LoadState = kLoaded;
    const bool stream = (CalculateSoundMode() & mode::CreateStream) != 0;
    // The first instance starts without a channel, so the first playback takes it instead of
    // creating another.
    if (stream && !m_UseHardware && !m_DownloadStream)
        m_StreamInstances.push_back({sound, {}});
    // Has to come before the hardware stream is released below, as it queries m_Sound.
    RefreshSoundInfo();
    // A hardware stream is made anew for each playback.
    if (m_UseHardware && stream)
    {
        m_Sound.release();
        m_Sound = {};
    }
    return true;
}

void AudioClip::RefreshSoundInfo()
{
    int type = 0;
    int format = 0;
    m_Sound.getFormat(&type, &format, &m_Channels, &m_BitsPerSample);
    // A type or format that is already known is kept and only 0 is filled in. Channels, bits,
    // frequency and the 3D flag are taken from the sound each time.
    if (m_Type == 0)
        m_Type = type;
    if (m_Format == 0)
        m_Format = format;
    float frequency = 0.0f;
    m_Sound.getDefaults(&frequency, nullptr, nullptr, nullptr);
    m_Frequency = static_cast<int>(frequency);
    std::uint32_t soundMode = 0;
    m_Sound.getMode(&soundMode);
    m_3D = (soundMode & mode::ThreeD) != 0;
}

void AudioClip::ReleaseSounds()
{
    // Whether m_Sound is the same handle as one of the instances. It was then released in the
    // loop, and releasing it again below would be a double release.
    bool soundIsInstance = false;
    for (StreamInstance& instance : m_StreamInstances)
    {
        // The channel is stopped before the sound it plays is released.
        if (instance.channel)
            instance.channel.stop();
        if (instance.sound)
            instance.sound.release();
        soundIsInstance = soundIsInstance || instance.sound == m_Sound;
    }
    m_StreamInstances.clear();
    if (m_Sound && !soundIsInstance)
        m_Sound.release();
    m_Sound = {};
}

audiokit::Channel AudioClip::CreateChannel()
{
    AudioManager* manager = GetAudioManager();
    if (manager == nullptr)
        return {};
    const std::uint32_t soundMode = CalculateSoundMode();
    audiokit::Channel channel;
    // A sample can sound on several channels at once, so all playbacks share m_Sound.
    if ((soundMode & mode::CreateStream) == 0)
    {
        channel = manager->PlaySound(m_Sound, true);
    }
    else if (m_DownloadStream || m_UseHardware)
    {
        // Each playback of these starts a stream of its own from the beginning.
        ReleaseSounds();
        // The previous stream was just released, so a clip of this kind has only one stream at a
        // time.
        m_Sound = CreateSound();
        channel = manager->PlaySound(m_Sound, true);
    }
    else
    {
        channel = CreateSoftwareStreamChannel();
    }
    // Sources rely on getting a channel of the clip's kind.
    if (channel)
        channel.setMode(m_3D ? mode::ThreeD : mode::TwoD);
    return channel;
}

audiokit::Channel AudioClip::CreateSoftwareStreamChannel()
{
    // Not tested for null, because CreateChannel has done so before calling.
    AudioManager* manager = GetAudioManager();
    // A stream plays once at a time: each simultaneous playback needs an
    // instance, and one whose channel ended is reused.
    for (StreamInstance& instance : m_StreamInstances)
    {
        // Moves along with the search, so that m_Sound ends up as the instance that is played.
        m_Sound = instance.sound;
        // An instance without a channel has not been played yet and can be used at once. A paused
        // one counts as busy, since its source may resume it.
        if (instance.channel)
        {
            bool playing = false;
            bool paused = false;
            instance.channel.isPlaying(&playing);
            instance.channel.getPaused(&paused);
            if (playing || paused)
                continue;
            // The source that played the ended instance lets go of it.
            if (AudioSource* owner = AudioSource::FromChannel(instance.channel))
                owner->Stop();
        }
        instance.channel = manager->PlaySound(instance.sound, true);
        if (instance.channel)
            return instance.channel;
    }
    // No instance was usable. With two instances, one playing and one paused, a third is made here
    // and kept for reuse, so the list grows with the number of simultaneous playbacks until
    // ReleaseSounds empties it.
    audiokit::Sound sound = CreateSound();
    const audiokit::Channel channel = manager->PlaySound(sound, true);
    // The sound has not joined the list yet, so nothing else would release it.
    if (!channel)
    {
        if (sound)
            sound.release();
        return {};
    }
    m_StreamInstances.push_back({sound, channel});
    m_Sound = sound;
    return channel;
}

void AudioClip::ReloadAfterRestart()
{
    // A sample freed its data once its sound existed; reading the object
    // again from its file ends in FinishLoad, which reloads.
    if (m_AudioData.empty())
    {
        PersistentManager* persistent = GetPersistentManager();
        // Returns on success because the sound has been made by then; going on would build it
        // twice.
        if (persistent != nullptr && persistent->ReloadFromDisk(this))
            return;
    }
    // Reached when the data is still in memory or the object could not be read from a file.
    Reload();
}

void AudioClip::CreateUserSound(const std::string& name, int lengthSamples, int channels, int frequency, bool is3D,
                                bool stream)
{
    // Comes first, so that it cannot undo the settings made below.
    Reset();
    ReleaseSounds();
    m_UserGenerated = true;
    m_UserLengthSamples = lengthSamples;
    m_UserIsStream = stream;
    m_Channels = channels;
    m_Frequency = frequency;
    // Matches the sizeof(float) used for the length: 32 bits for each sample of each channel.
    m_Format = audiokit::FormatPcmFloat;
    m_BitsPerSample = 32;
    m_3D = is3D;
    SetName(name.c_str());
    // Done before CreateSound hands the PCM callbacks to the kit, so the script methods are known
    // when the first call comes.
    BindScriptCallbacks();
    m_Sound = CreateSound();
    RegisterRuntimeCreatedObject(this);
}

void AudioClip::BindScriptCallbacks()
{
    ManagedRuntimeAccess& runtime = GetManagedRuntimeAccess();
    m_ScriptDomain = runtime.GetCurrentDomain();
    // Without a scripting object there is nothing to search, and the callbacks stay as they were.
    if (GetCachedScriptingObject() == nullptr)
        return;
    m_ReadCallback = runtime.FindManagedMethod(*this, "InvokePCMReaderCallback_Internal", 1);
    m_SetPositionCallback = runtime.FindManagedMethod(*this, "InvokePCMSetPositionCallback_Internal", 1);
}

void AudioClip::InitWithSound(audiokit::Sound sound)
{
    // The clip takes over the given sound: a later ReleaseSounds releases it like one made here.
    ReleaseSounds();
    BindScriptCallbacks();
    m_LoadState = kLoaded;
    m_Sound = sound;
    RefreshSoundInfo();
    m_Sound.setUserData(this);
}

float AudioClip::GetLengthSeconds() const
{
    unsigned milliseconds = 0;
    // The method is const, so the query goes through a copy of the handle that refers to the same
    // sound. A missing sound or a failed query gives 0.
    if (!m_Sound || audiokit::Sound(m_Sound).getLength(&milliseconds, audiokit::TimeMs) != audiokit::Ok)
        return 0.0f;
    // Divides as double before narrowing: 1500 ms become 1.5 s.
    return static_cast<float>(milliseconds / 1000.0);
}

unsigned AudioClip::GetSampleCount() const
{
    unsigned frames = 0;
    if (!m_Sound || audiokit::Sound(m_Sound).getLength(&frames, audiokit::TimePcm) != audiokit::Ok)
        return 0;
    return frames;
}

std::size_t AudioClip::GetMemorySize() const
{
    unsigned used = 0;
    if (m_Sound)
        audiokit::Sound(m_Sound).getMemoryInfo(kAllMemoryBits, 0, &used);
    switch (m_Stream)
    {
    case kDecompressOnLoad:
        return used;
    case kCompressedInMemory:
        // This type is streamed from m_AudioData, which therefore stays allocated and counts along
        // with the kit's own memory.
        if (m_Type == kPlatformCompressed14)
            return m_AudioData.capacity() + used;
        if (m_Type == kPlatformCompressed22 || m_Type == kPlatformCompressed9)
            return m_AudioData.capacity();
        return used;
    case kStreamFromResource:
    {
        // The data stays in the resource file, so only the stream buffer is reported.
        AudioManager* manager = GetAudioManager();
        unsigned bufferSize = 0;
        if (manager != nullptr && manager->GetSystem())
            manager->GetSystem().getStreamBufferSize(&bufferSize, nullptr);
        return bufferSize;
    }
    default:
        return 0;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(AudioClip)
