#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "External/audiokit/Sound.h"
#include "External/audiokit/Channel.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/ResourceImageGroup.h"
#include "Runtime/Serialize/StreamedReadTransfer.h"
#include "Runtime/Utilities/dynamic_array.h"

struct ScriptingDomain;
struct ScriptingMethod;
class WWW;

// The audio asset: encoded (or raw) sound data, or where it lies in the
// player's streamed resource file, turned into a kit sound on load. Clips are
// also made at run time: by scripts with their own sample callbacks, by the
// microphone and from web downloads. Sources get paused kit channels from it.
class AudioClip final : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 83;
    static constexpr const char* kClassName = "AudioClip";
    static constexpr bool kIsAbstract = false;

    enum LoadState
    {
        kLoaded = 0,
        kNotLoaded = 3
    };
    enum StreamMode
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreamFromResource = 2
    };

    AudioClip(MemLabelId label, ObjectCreationMode mode);
    ~AudioClip() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    // A threaded load has already reloaded on the loading thread.
    void FinishLoad(int awakeMode) override;
    void ThreadAwake() override;
    std::size_t GetMemorySize() const override;

    bool Reload();
    void ReleaseSounds();
    // A paused channel of this clip in its 2D or 3D mode, or null.
    audiokit::Channel CreateChannel();
    std::uint32_t CalculateSoundMode() const;
    // The kit's creation record for this clip's data.
    audiokit::CreateSoundInfo FillCreateInfo() const;
    // After an audio restart: a sample whose data was freed reads it again
    // from its file first.
    void ReloadAfterRestart();

    // A clip whose samples a script supplies; the script's reader runs on
    // the kit's stream thread for a stream, once at creation otherwise.
    void CreateUserSound(const std::string& name, int lengthSamples, int channels, int frequency, bool is3D,
                         bool stream);
    void BindScriptCallbacks();
    // Adopts a kit sound made elsewhere (the microphone's buffer).
    void InitWithSound(audiokit::Sound sound);

    // A clip bound to a web download; false (logged) when its type cannot be told.
    bool InitFromWWW(WWW* download, bool stream, int type);
    // Whether enough has arrived to make the sound; makes it when so.
    bool IsReadyToPlay();

    // Script sample access: an array of interleaved floats holding
    // arrayLength / channels frames, the offset in frames. A clip without a
    // sound (0 channels) is left alone.
    void GetData(float* data, std::size_t arrayLength, int offsetSamples);
    void SetData(const float* data, std::size_t arrayLength, int offsetSamples);

    float GetLengthSeconds() const;
    unsigned GetSampleCount() const;
    int GetFrequency() const { return m_Frequency; }
    int GetChannelCount() const { return m_Channels; }
    int GetBitsPerSample() const { return m_BitsPerSample; }
    int GetType() const { return m_Type; }
    int GetFormat() const { return m_Format; }
    int GetStreamMode() const { return m_Stream; }
    bool Is3D() const { return m_3D; }
    void Set3D(bool is3D) { m_3D = is3D; }
    bool GetUseHardware() const { return m_UseHardware; }
    int GetLoadState() const { return m_LoadState; }
    audiokit::Sound GetSound() const { return m_Sound; }
    std::size_t GetStreamInstanceCount() const { return m_StreamInstances.size(); }
    const dynamic_array<std::uint8_t>& GetAudioData() const { return m_AudioData; }
    const std::string& GetResourcePath() const { return m_ResourcePath; }
    std::uint32_t GetResourceOffset() const { return m_ResourceOffset; }
    std::uint32_t GetResourceSize() const { return m_ResourceSize; }
    bool IsDownloadStream() const { return m_DownloadStream; }
    ScriptingMethod* GetReadCallback() const { return m_ReadCallback; }
    ScriptingMethod* GetSetPositionCallback() const { return m_SetPositionCallback; }
    ScriptingDomain* GetScriptDomain() const { return m_ScriptDomain; }

private:
    struct StreamInstance
    {
        audiokit::Sound sound;
        audiokit::Channel channel;
    };

    audiokit::Sound CreateSound();
    // Reads channels, bits, frequency and mode back from the kit sound.
    void RefreshSoundInfo();
    audiokit::Channel CreateSoftwareStreamChannel();
    void ReleaseDownload();
    // The bytes of one lock over frames at offsetSamples, in 64 bits; false
    // (the kit's invalid-parameter text logged) when they pass the kit's range.
    bool SampleRange(std::size_t frames, int offsetSamples, unsigned* offset, unsigned* length) const;

    template <class TransferFunction> void TransferAudioData(TransferFunction& transfer);

    int m_Frequency = 0;
    int m_Type = 0;
    int m_Format = 0;
    int m_Channels = 0;
    bool m_3D = true;
    bool m_UseHardware = false;
    int m_BitsPerSample = 0;
    dynamic_array<std::uint8_t> m_AudioData{kMemAudioData};
    int m_Stream = kDecompressOnLoad;
    std::uint32_t m_ResourceOffset = 0;
    std::uint32_t m_ResourceSize = 0;
    std::string m_ResourcePath;
    bool m_UserGenerated = false;
    int m_UserLengthSamples = 0;
    bool m_UserIsStream = true;
    WWW* m_Download = nullptr;
    bool m_FromDownload = false;
    audiokit::Sound m_Sound;
    int m_LoadState = kNotLoaded;
    ScriptingDomain* m_ScriptDomain = nullptr;
    ScriptingMethod* m_ReadCallback = nullptr;
    ScriptingMethod* m_SetPositionCallback = nullptr;
    std::vector<StreamInstance> m_StreamInstances;
    bool m_DownloadStream = false;
};

template <class TransferFunction> void AudioClip::TransferAudioData(TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
    {
        // Streamed clips keep their data in the player's streamed resource
        // file; the stream then holds where, not the bytes.
        CachedReader& reader = transfer.GetCachedReader();
        const ResourceImage* image =
            m_Stream == kStreamFromResource ? reader.GetResourceImage(ResourceImageGroup::kStreamedSlot) : nullptr;
        if (image != nullptr)
        {
            transfer.Transfer(m_ResourceSize, "ri_size");
            transfer.Transfer(m_ResourceOffset, "ri_offset");
            m_ResourcePath = image->GetPath();
            m_AudioData.ClearAndRelease();
            return;
        }
        m_ResourcePath.clear();
        m_ResourceOffset = 0;
        m_ResourceSize = 0;
    }
    transfer.Transfer(m_AudioData, "m_AudioData");
}

template <class TransferFunction> void AudioClip::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kNotEditableMetaFlag = 16;
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    transfer.TransferWithTypeString(m_Format, "m_Format", "SInt32", kNotEditableMetaFlag);
    transfer.TransferWithTypeString(m_Type, "m_Type", "SInt32", kNotEditableMetaFlag);
    transfer.Transfer(m_3D, "m_3D", kNotEditableMetaFlag);
    transfer.Transfer(m_UseHardware, "m_UseHardware", kNotEditableMetaFlag);
    transfer.Align();
    transfer.Transfer(m_Stream, "m_Stream", kNotEditableMetaFlag);
    TransferAudioData(transfer);
}

// Audio types from a download URL's extension (lower-cased first); 0 when it
// tells nothing, "ogg" included.
int GetAudioTypeFromExtension(const std::string& extension);
std::string ToLowerString(const std::string& text);

// The natives of a download's script calls. Its audio clip: a new clip bound
// to it, or null (logged) for a cached download or a type that cannot be told.
AudioClip* CreateAudioClipFromDownload(WWW& download, bool threeD, bool stream, int audioType);
// Its Ogg Vorbis clip: Ogg Vorbis cannot be streamed from a download here, so
// logged, null; the download is not looked at and may be gone (null).
AudioClip* GetOggVorbisFromDownload(WWW* download);
