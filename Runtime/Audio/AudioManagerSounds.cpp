#include "Runtime/Audio/AudioClipCallbacks.h"
#include "Runtime/Audio/AudioKitSupport.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Streams/WWW.h"

namespace
{
constexpr unsigned kDownloadDecodeBufferSize = 16384;

// Downloads are always mixed in software, looped normally (channels may
// loop them) and attenuated by the sources' own roll-off. MPEG searches for
// its first frame; other data skips tags, and raw data has no header at all.
std::uint32_t DownloadSoundMode(bool is3D, int type, bool stream)
{
    namespace mode = audiokit::mode;
    std::uint32_t bits = mode::Software | (is3D ? mode::ThreeD : mode::TwoD);
    bits |= stream ? mode::CreateStream : mode::CreateSample;
    bits |= mode::CustomRolloff3D | mode::LoopNormal;
    if (type == audiokit::SoundTypeMpeg)
        return bits | mode::MpegSearch;
    bits |= mode::IgnoreTags;
    if (type == audiokit::SoundTypeRaw)
        bits |= mode::OpenRaw;
    return bits;
}
} // namespace

audiokit::Sound AudioManager::CreateSound(const char* nameOrData, audiokit::CreateSoundInfo info, std::uint32_t mode,
                                          bool useHardware)
{
    if (!m_System)
        return {};
    if (mode & audiokit::mode::CreateStream)
    {
        // Streamed MPEG may go through the platform's decoder; the policy
        // says whether it must stay in software.
        if (info.suggestedSoundType == audiokit::SoundTypeMpeg)
            info.suggestedSoundType = audiokit::SoundTypeAudioQueue;
        info.audioQueuePolicy = useHardware ? 0 : 1;
    }
    audiokit::Sound sound;
    audiokit::Result result = m_System.createSound(nameOrData, mode, &info, &sound);
    if (result == audiokit::ErrUnsupportedFormat)
    {
        // Mislabelled MPEG data is common; one more try as MPEG.
        info.suggestedSoundType = audiokit::SoundTypeMpeg;
        result = m_System.createSound(nameOrData, mode, &info, &sound);
    }
    if (!KeepResult(result))
        return {};
    // Made looping so channels may loop it, but nothing loops by default.
    sound.setMode(audiokit::mode::LoopOff);
    return sound;
}

audiokit::Sound AudioManager::CreateSoundFromWWW(WWW* download, bool is3D, int type, int format,
                                                 int frequency, int channels, bool stream)
{
    if (!m_System || download == nullptr)
        return {};
    audiokit::CreateSoundInfo info;
    info.decodeBufferSize = kDownloadDecodeBufferSize;
    info.format = format;
    info.defaultFrequency = frequency;
    info.channels = channels;
    info.suggestedSoundType = type;
    info.userData = download;
    info.fileOpen = &WWWFileOpen;
    info.fileClose = &WWWFileClose;
    info.fileRead = &WWWFileRead;
    info.fileSeek = &WWWFileSeek;
    // The kit copies the name as text, so the URL names the file; the
    // callbacks find the download through the user data.
    audiokit::Sound sound;
    if (!KeepResult(m_System.createSound(download->GetUrl().c_str(), DownloadSoundMode(is3D, type, stream), &info, &sound)))
        return {};
    sound.setMode(audiokit::mode::LoopOff);
    return sound;
}

audiokit::Channel AudioManager::PlaySound(audiokit::Sound sound, bool paused)
{
    if (!m_System)
        return {};
    audiokit::Channel channel;
    if (!KeepResult(m_System.playSound(kAnyFreeChannel, sound, paused, &channel)))
        return {};
    return channel;
}
