#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "External/audiokit/System.h"
#include "Runtime/Audio/AudioScriptBuffers.h"
#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/Serialize/SerializeUtility.h"

// Owns the audio kit's system for the whole run: the project's audio
// settings, kit start-up, shutdown and restart, the master volume and the
// global pause. The system object is made once and released only with the
// manager, so pre-initialisation settings applied between a shutdown and a
// restart take effect.
class AudioClip;
class AudioListener;
class AudioSource;
class GameObject;
class AudioReverbZone;
class WWW;

class AudioManager final : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 11;
    static constexpr const char* kClassName = "AudioManager";
    static constexpr bool kIsAbstract = false;
    static constexpr unsigned kStreamBufferBytes = 64000;
    static constexpr std::size_t kScriptReaderCapacity = 4096;

    AudioManager(MemLabelId label, ObjectCreationMode mode);
    ~AudioManager() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;

    bool InitializeAudioSystem();
    bool InitNormal();
    void ShutdownAudio();
    void RestartAudioSystem();

    void Update();
    void FixedUpdate();
    // Pausing pauses what plays and every one-shot; resuming plays again only
    // what the pause stopped.
    void SetPause(bool paused);
    bool GetPause() const { return m_IsPaused; }
    // Without a system nothing changes, the getter included.
    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    void SetSpeakerMode(int speakerMode);
    int GetSpeakerMode() const { return m_DefaultSpeakerMode; }
    int GetActiveSpeakerMode() const { return m_ActiveSpeakerMode; }
    int GetSpeakerModeCaps() const { return m_DriverSpeakerMode; }
    void UpdateListener(const audiokit::Vector& position, const audiokit::Vector& velocity,
                        const audiokit::Vector& up, const audiokit::Vector& forward);

    // The script-facing audio settings.
    int GetOutputSampleRate();
    void SetOutputSampleRate(int rate);
    void SetDSPBufferSize(int length, int count);
    bool GetDSPBufferSize(int* length, int* count);

    // Enabled reverb zones, moved every frame and re-activated after a restart.
    void AddAudioReverbZone(AudioReverbZone* zone);
    void RemoveAudioReverbZone(AudioReverbZone* zone);
    const std::vector<AudioReverbZone*>& GetReverbZones() const { return m_ReverbZones; }

    // Sources that play or are ready to (active), that the global pause
    // stopped (paused), or that start at the next update (scheduled).
    void AddAudioSource(AudioSource* source);
    void RemoveAudioSource(AudioSource* source);
    // The delay is in samples of the kit's output rate.
    void ScheduleSource(AudioSource* source, std::uint64_t delay);
    // A script's delay, in samples at 44100 Hz, in samples of the output rate.
    std::uint64_t ScriptDelayToOutputSamples(std::uint64_t delay);
    // Starts the scheduled sources on one mixer clock.
    void ProcessScheduledSources();
    const std::vector<AudioSource*>& GetActiveSources() const { return m_ActiveSources; }
    const std::vector<AudioSource*>& GetPausedSources() const { return m_PausedSources; }
    const std::vector<AudioSource*>& GetScheduledSources() const { return m_ScheduledSources; }

    // Enabled listeners in the order they were enabled; the last one is the
    // one the sources hear.
    void AddAudioListener(AudioListener* listener);
    void RemoveAudioListener(AudioListener* listener);
    AudioListener* GetActiveListener() const { return m_Listeners.empty() ? nullptr : m_Listeners.back(); }
    // Fixed-step updates (1) for what a rigid body moves, here or above; else every frame (2).
    int GetAutomaticUpdateMode(const GameObject& gameObject) const;
    // A component's velocity update mode after resolving an automatic one (0)
    // once; 0 stays while the component has no game object.
    int ResolveUpdateMode(int mode, const GameObject* gameObject) const;

    // The microphone: recording drivers by name. An unknown name is driver 0.
    std::vector<std::string> GetRecordDevices();
    int GetMicrophoneDeviceID(const std::string& name);
    // The recording buffer: one channel of seconds × frequency frames in the
    // driver's best format; null (logged) when the driver or the size fails.
    audiokit::Sound CreateRecordSound(int device, int lengthSec, int frequency);
    void EndRecord(int device);
    bool IsRecording(int device);
    unsigned GetRecordPosition(int device);
    void GetDeviceCaps(int device, int* minFrequency, int* maxFrequency);
    // A new clip named "Microphone" recording from the device; null without
    // a system or the user's permission (silently), or on a logged failure.
    AudioClip* StartRecord(int device, bool loop, int lengthSec, int frequency);

    // Sounds and channels of clips. Null without a system; a kit failure is
    // kept as the last error, not logged.
    audiokit::Sound CreateSound(const char* nameOrData, audiokit::CreateSoundInfo info, std::uint32_t mode,
                                bool useHardware);
    audiokit::Sound CreateSoundFromWWW(WWW* download, bool is3D, int type, int format, int frequency,
                                       int channels, bool stream);
    audiokit::Channel PlaySound(audiokit::Sound sound, bool paused);

    audiokit::System GetSystem() const { return m_System; }
    audiokit::ChannelGroup GetChannelGroup() const { return m_ChannelGroup; }
    audiokit::ChannelGroup GetMasterGroup() const { return m_MasterGroup; }
    AudioScriptBuffers* GetScriptBuffers() const { return m_ScriptBuffers.get(); }
    const std::string& GetLastErrorString() const { return m_LastErrorString; }
    int GetLastError() const { return m_LastError; }
    float GetRolloffScale() const { return m_RolloffScale; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    float GetSpeedOfSound() const { return m_SpeedOfSound; }
    int GetDSPBufferSizeSetting() const { return m_DSPBufferSize; }

    static audiokit::Result SystemCallback(audiokit::System system, int type, void*, void*);

private:
    // Keeps the kit's text and code of a failed start-up call and logs the
    // prefix followed by that text; true when the call succeeded.
    bool CheckStartup(audiokit::Result result, const char* prefix, int logMode);
    // Keeps the kit's text and code of a failed call; true when it succeeded.
    bool KeepResult(audiokit::Result result);
    void ReleaseGroups();

    float m_DefaultVolume = 1.0f;
    float m_Volume = 1.0f;
    float m_RolloffScale = 1.0f;
    bool m_IsPaused = false;
    float m_SpeedOfSound = 347.0f;
    float m_DopplerFactor = 1.0f;
    audiokit::System m_System;
    audiokit::ChannelGroup m_MasterGroup;
    audiokit::ChannelGroup m_ChannelGroup;
    int m_DefaultSpeakerMode = audiokit::SpeakerStereo;
    int m_ActiveSpeakerMode = audiokit::SpeakerStereo;
    std::uint32_t m_DriverCaps = 0;
    int m_DriverSpeakerMode = audiokit::SpeakerStereo;
    int m_DSPBufferSize = 0;
    std::string m_LastErrorString;
    int m_LastError = 0;
    std::unique_ptr<AudioScriptBuffers> m_ScriptBuffers;
    std::map<std::string, int> m_MicrophoneNames;
    std::vector<AudioReverbZone*> m_ReverbZones;
    std::vector<AudioListener*> m_Listeners;
    std::vector<AudioSource*> m_ActiveSources;
    std::vector<AudioSource*> m_PausedSources;
    std::vector<AudioSource*> m_ScheduledSources;
};

template <class TransferFunction> void AudioManager::Transfer(TransferFunction& transfer)
{
    // Shown only in the debug inspector.
    constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;
    Super::Transfer(transfer);
    transfer.Transfer(m_DefaultVolume, "m_Volume", kDebugOnlyMetaFlag);
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
    transfer.Transfer(m_DopplerFactor, "Doppler Factor");
    transfer.TransferWithTypeString(m_DefaultSpeakerMode, "Default Speaker Mode", "SInt32");
    transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
}

AudioManager* GetAudioManager();
// Logs "<message>. result=<code> (<the kit's text>)" as an error.
void LogAudioKitResult(const char* message, audiokit::Result result);
