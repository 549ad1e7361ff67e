#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Animation;
class Transform;

// The playback of one clip inside one Animation component: its unwrapped and
// wrapped time, speed, weight and fade, wrap mode, layer, the transforms it
// may animate and its cursor into the clip's events. Playing times are
// double; clip times float. Main thread only.
class AnimationState
{
public:
    // First flag byte.
    static constexpr std::uint8_t kFading = 1 << 0;
    static constexpr std::uint8_t kEnabled = 1 << 1;
    static constexpr std::uint8_t kStopWhenFaded = 1 << 2;
    static constexpr std::uint8_t kRemoveWhenStopped = 1 << 3;
    static constexpr std::uint8_t kOwnsCurves = 1 << 4;
    static constexpr std::uint8_t kAutoFadeOutStarted = 1 << 5;
    static constexpr std::uint8_t kMarkedForRemoval = 1 << 6;
    static constexpr std::uint8_t kClipHasEvents = 1 << 7;
    // Second flag byte: the clone bit, then the event cursor state in bits 1-2.
    static constexpr std::uint8_t kClone = 1 << 0;
    static constexpr int kCursorValid = 0;
    static constexpr int kCursorSearch = 2;
    static constexpr int kCursorExhausted = 4;
    static constexpr int kCursorPausedAtEvent = 6;
    // Dirty mask bits, moved into the component's after every update.
    static constexpr int kRebindCurves = 1;
    static constexpr int kResortStates = 2;

    using MixingTransforms = std::map<std::int32_t, bool>;

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, double currentTime, int wrapMode, bool isClone);

    void SetTime(double time);
    double GetTime() const { return m_Time; }
    float GetWrappedTime() const { return m_WrappedTime; }
    void SetWrapMode(int wrapMode);
    int GetWrapMode() const { return m_WrapMode; }
    float WrapTime(double time) const;
    void UpdateStopTime();
    float GetStopTime() const { return m_StopTime; }
    void SetSpeed(float speed);
    float GetSpeed() const { return m_Speed; }
    float GetEffectiveSpeed() const { return m_EffectiveSpeed; }
    void SetEffectiveSpeed(float speed) { m_EffectiveSpeed = speed; }
    void SetEnabled(bool enabled);
    bool GetEnabled() const { return (m_Flags & kEnabled) != 0; }
    void Stop();

    float GetWeight() const { return m_Weight; }
    // Leaves a running fade alone.
    void SetWeight(float weight) { m_Weight = weight; }
    float GetTargetWeight() const { return m_TargetWeight; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    bool IsFading() const { return (m_Flags & kFading) != 0; }
    bool GetStopWhenFaded() const { return (m_Flags & kStopWhenFaded) != 0; }
    void FadeTo(float target, float length, bool stopWhenFaded);
    void SetWeightImmediate(float weight, bool stopWhenFaded);
    bool AdvanceFade(float deltaTime, bool force);
    bool UpdateFading(float deltaTime);
    float GetAutoFadeOutLength() const { return m_AutoFadeOutLength; }
    void SetAutoFadeOutLength(float length) { m_AutoFadeOutLength = length; }

    // True when the state stopped in this update. Event handlers may destroy
    // the component: the update then returns at once.
    bool UpdateAnimation(double currentTime, Animation& component);

    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer);
    int GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int mode) { m_BlendMode = mode; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    AnimationClip* GetClip() const { return m_Clip; }
    float GetRangeStart() const { return m_RangeStart; }
    // The end of the clip range: what scripts see as the length.
    float GetLength() const { return m_RangeEnd; }
    float GetNormalizedTime() const;
    void SetNormalizedTime(float time);
    float GetNormalizedSpeed() const;
    // Writes speed and effective speed directly, without the cursor rules.
    void SetNormalizedSpeed(float speed);

    bool IsClone() const { return (m_Flags2 & kClone) != 0; }
    bool IsMarkedForRemoval() const { return (m_Flags & kMarkedForRemoval) != 0; }
    void SetRemoveWhenStopped() { m_Flags |= kRemoveWhenStopped; }
    void MarkForRemoval() { m_Flags |= kMarkedForRemoval; }
    bool ClipHasEvents() const { return (m_Flags & kClipHasEvents) != 0; }
    int GetEventCursorState() const { return m_Flags2 & 0x6; }
    int GetEventIndex() const { return m_EventIndex; }

    int GetDirtyMask() const { return m_DirtyMask; }
    // The mask, emptied.
    int TakeDirtyMask();

    void AddMixingTransform(Transform& transform, bool recursive);
    void RemoveMixingTransform(Transform& transform);
    bool ShouldMixTransform(Transform& transform) const;
    const MixingTransforms& GetMixingTransforms() const { return m_MixingTransforms; }

    // One curve per bound channel of the component, of the type the channel's
    // kind names (null where the clip has none).
    void AllocateCurves(int count);
    void ReleaseCurves();
    void ShareCurves(const AnimationState& from);
    void** GetCurves() const { return m_Curves; }
    bool OwnsCurves() const { return (m_Flags & kOwnsCurves) != 0; }

    // The clip-modified hook: users of a changed clip re-read it; users of a
    // destroyed one (clip null) lose it.
    static void OnClipModified(AnimationClip* clip, AnimationClip::UserList& users);

    // Handle of the managed twin; the twin's native pointer is this record.
    std::uint32_t* GetWrapperHandleRecord() { return &m_WrapperHandle; }

    // The frozen wrapped time the final sample of a stopping state uses.
    float GetStopMomentWrappedTime() const { return m_StopMomentWrappedTime; }
    // Around the sample of the update in which the state stopped: it is
    // posed where it stopped, enabled, with a weight that only counts alone.
    void BeginFinalSample();
    void EndFinalSample();

private:
    void SetCursorState(int state) { m_Flags2 = static_cast<std::uint8_t>((m_Flags2 & ~0x6) | (state & 0x6)); }
    void ReadClipRange();
    void SetFlag(std::uint8_t bit, bool on)
    {
        m_Flags = static_cast<std::uint8_t>(on ? (m_Flags | bit) : (m_Flags & ~bit));
    }

    // Event firing (the state's half lives in AnimationStateEvents.cpp).
    enum class FireResult
    {
        kReached,
        kInterrupted,
        kComponentGone
    };
    FireResult FireEvents(float upTo, bool forward, Animation& component, float rangeStart, double timeBase,
                          bool mirrored);
    // unwrapped is the wrapped time plus the step, before wrapping.
    FireResult FireEventsForAdvance(double previousTime, float unwrapped, float newWrapped, Animation& component);
    FireResult FireLoop(float unwrapped, float newWrapped, bool forward, Animation& component);
    FireResult FirePingPong(double previousTime, float newWrapped, bool forward, Animation& component);

    std::uint32_t m_WrapperHandle = 0;
    void** m_Curves = nullptr;
    float m_Weight = 0.0f;
    float m_WrappedTime = 0.0f;
    double m_Time = 0.0;
    double m_LastUpdateTime = 0.0;
    std::int32_t m_Layer = 0;
    float m_Speed = 1.0f;
    float m_EffectiveSpeed = 1.0f;
    float m_StopTime = 0.0f;
    float m_AutoFadeOutLength = 0.0f;
    float m_TargetWeight = 0.0f;
    std::uint8_t m_Flags = 0;
    std::uint8_t m_Flags2 = 0;
    std::int32_t m_EventIndex = -1;
    std::int32_t m_DirtyMask = 0;
    std::int32_t m_WrapMode = 0;
    std::int32_t m_BlendMode = 0;
    float m_FadeSpeed = 0.0f;
    float m_StopMomentWrappedTime = 0.0f;
    float m_SavedWeight = 0.0f;
    float m_RangeStart = 0.0f;
    float m_RangeEnd = 0.0f;
    AnimationClip* m_Clip = nullptr;
    IntrusiveListNode<AnimationState> m_ClipUserNode {this};
    std::string m_Name;
    std::string m_ParentName;
    MixingTransforms m_MixingTransforms;
};

// While any component's states update, the states a component drops are
// unlinked at once but destroyed only when the outermost update ends: an
// event handler may drop the very state whose events are being fired.
class AnimationStateUpdateScope
{
public:
    AnimationStateUpdateScope();
    ~AnimationStateUpdateScope();
    AnimationStateUpdateScope(const AnimationStateUpdateScope&) = delete;
    AnimationStateUpdateScope& operator=(const AnimationStateUpdateScope&) = delete;

    // Destroys the state now, or when the outermost scope ends.
    static void DestroyState(AnimationState* state);
};
