#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "External/audiokit/Channel.h"
#include "External/audiokit/ChannelGroup.h"
#include "External/audiokit/DSP.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Geometry/Vector3.h"

// Plays sound from its game object: one clip on a main channel, started at
// once or after a delay, and fire-and-forget one-shots of other clips. Every
// channel goes through one of the source's two groups: the wet group carries
// the game object's filters, the dry group bypasses them.
class AudioSource final : public AudioBehaviour
{
public:
    using Super = AudioBehaviour;
    static constexpr int kClassID = 82;
    static constexpr const char* kClassName = "AudioSource";
    static constexpr bool kIsAbstract = false;

    enum RolloffMode
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2
    };

    AudioSource(MemLabelId label, ObjectCreationMode mode);
    ~AudioSource() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(int mode) override;
    // Play on awake, while the world plays.
    void AddToManager() override;
    // Stops every channel.
    void RemoveFromManager() override;
    // The spatial step, in the frame or the fixed step as the velocity mode says.
    void Update() override;
    void FixedUpdate() override;

    // Starts the clip after delay samples of the kit's output rate; resumes a
    // paused channel instead.
    void Play(std::uint64_t delay = 0);
    void PlayOneShot(AudioClip& clip, float volumeScale);
    void Stop();
    void Pause();
    bool IsPlaying();
    void PauseOneShots();
    void ResumeOneShots();
    // At audio shutdown: stops and lets go of every kit object the source uses.
    void Cleanup();

    void SetupGroups();
    void AssignChannelGroup(audiokit::Channel channel);
    void ReleaseGroups();
    // Re-applies every stored setting to the main and the one-shot channels.
    void ApplyParameters();
    // The game object's filter units in component order.
    std::vector<audiokit::DSP> GetFilterDSPs(bool create);
    // Puts the filter units in the wet group's chain, in component order.
    void ApplyFilters();

    // The step: drops ended one-shots, forgets an ended main channel, moves the rest.
    void UpdateChannels();
    bool UpdateChannel3D(audiokit::Channel channel, const Vector3f& position, const Vector3f& velocity);
    // Distance attenuation in [0, 1].
    float CalculateRolloff(float distance);
    // The kit's 3D roll-off callback: 0 for a channel no source owns.
    static float RolloffCallback(audiokit::Channel channel, float distance);
    // The source a channel of it belongs to (a one-shot's too), or null.
    static AudioSource* FromChannel(audiokit::Channel channel);

    // Script properties: setters store, then apply to every channel.
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    float GetPan() const { return m_Pan2D; }
    void SetPan(float pan);
    int GetPriority() const { return m_Priority; }
    void SetPriority(int priority);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetDopplerLevel(float level);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);
    bool GetMute() const { return m_Mute; }
    void SetMute(bool mute);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool GetBypassEffects() const { return m_BypassEffects; }
    void SetBypassEffects(bool bypass);
    bool GetIgnoreListenerVolume() const { return m_IgnoreListenerVolume; }
    void SetIgnoreListenerVolume(bool ignore);
    float GetPanLevel() const { return FirstKeyValue(m_PanLevelCustomCurve); }
    void SetPanLevel(float level);
    float GetSpread() const { return FirstKeyValue(m_SpreadCustomCurve) * 360.0f; }
    void SetSpread(float degrees);
    int GetRolloffMode() const { return m_RolloffMode; }
    void SetRolloffMode(int mode) { m_RolloffMode = mode; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }
    AudioClip* GetClip() const { return m_AudioClip.Resolve(); }
    // A different clip stops the source first.
    void SetClip(AudioClip* clip);
    float GetTime();
    void SetTime(float seconds);
    unsigned GetTimeSamples();
    void SetTimeSamples(unsigned samples);
    void GetOutputData(float* data, int count, int channel);
    void GetSpectrumData(float* data, int count, int channel, int window);

    audiokit::Channel GetChannel() const { return m_Channel; }
    audiokit::ChannelGroup GetDryGroup() const { return m_DryGroup; }
    audiokit::ChannelGroup GetWetGroup() const { return m_WetGroup; }
    std::size_t GetOneShotCount() const { return m_OneShots.size(); }
    audiokit::Channel GetOneShotChannel(std::size_t index) const { return m_OneShots[index]->channel; }
    bool GetPausedFlag() const { return m_Paused; }
    std::uint64_t GetScheduledDelay() const { return m_ScheduledDelay; }
    void SetScheduledDelay(std::uint64_t delay) { m_ScheduledDelay = delay; }
    AnimationCurve& GetRolloffCurve() { return m_RolloffCustomCurve; }
    AnimationCurve& GetPanLevelCurve() { return m_PanLevelCustomCurve; }
    AnimationCurve& GetSpreadCurve() { return m_SpreadCustomCurve; }

    static void InitializeClass();

private:
    struct OneShot
    {
        audiokit::Channel channel;
        AudioClip* clip = nullptr;
        float volumeScale = 1.0f;
        AudioSource* source = nullptr;
    };

    // The main channel, then every one-shot channel with its record.
    template <class Apply> void ForEachChannel(Apply apply);
    void SetDefaults();
    // Whether the step of this velocity update mode runs, resolving an automatic mode first.
    bool UpdatesIn(int mode);
    bool IsActiveAndEnabled() const;
    void WarnIfDisabled() const;
    // Position and velocity of this step.
    void CurrentMotion(Vector3f& position, Vector3f& velocity) const;
    Vector3f WorldPosition() const;
    audiokit::Channel PlayDirectFilter();
    static float FirstKeyValue(const AnimationCurve& curve);
    static void MakeSingleKey(AnimationCurve& curve, float value);

    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_RolloffCustomCurve;
    float m_ConeInsideAngle = 360.0f;
    float m_ConeOutsideAngle = 360.0f;
    float m_ConeOutsideVolume = 1.0f;
    int m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_Pan2D = 0.0f;
    float m_Pitch = 1.0f;
    float m_Volume = 1.0f;
    int m_RolloffMode = kRolloffLogarithmic;
    bool m_Loop = false;
    bool m_Mute = false;
    bool m_BypassEffects = false;
    std::vector<std::unique_ptr<OneShot>> m_OneShots;
    PPtr<AudioClip> m_AudioClip;
    audiokit::Channel m_Channel;
    std::uint64_t m_ScheduledDelay = 0;
    audiokit::ChannelGroup m_DryGroup;
    audiokit::ChannelGroup m_WetGroup;
    bool m_IgnoreListenerVolume = false;
    bool m_PlayOnAwake = true;
    int m_VelocityUpdateMode = 0;
    Vector3f m_LastPosition = Vector3f(0.0f, 0.0f, 0.0f);
    unsigned m_SamplePosition = 0;
    bool m_Paused = true;
    audiokit::DSP m_DirectDSP;
};

template <class TransferFunction> void AudioSource::Transfer(TransferFunction& transfer)
{
    // Shown only in the debug inspector.
    constexpr std::uint32_t kDebugOnlyMetaFlag = 0x800;
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", kDebugOnlyMetaFlag);
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan2D, "Pan2D");
    transfer.TransferWithTypeString(m_RolloffMode, "rolloffMode", "SInt32");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
}
