#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/CurveBinder.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/AnimationCullingHooks.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/IntrusiveList.h"

class AnimationState;
class Renderer;
class Transform;

// Plays animation clips on its game object and everything below it: one
// AnimationState per clip, played, cross-faded, blended, queued and stopped by
// name. The animation manager advances it once a frame, or once per fixed
// step with m_AnimatePhysics.
class Animation final : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 111;
    static constexpr const char* kClassName = "Animation";
    static constexpr bool kIsAbstract = false;

    // Play modes: 0 stops the other states of the layer, 4 of every layer.
    static constexpr int kStopSameLayer = 0;
    static constexpr int kStopAll = 4;
    // Play's mode that queues instead.
    static constexpr int kPlayQueued = 1;
    // Queue modes.
    static constexpr int kCompleteOthers = 0;
    static constexpr int kPlayNow = 2;
    // Dirty mask bits, as the states'.
    static constexpr int kRebindCurves = 1;
    static constexpr int kResortStates = 2;
    // What the script overloads pass for "no frame range".
    static constexpr int kNoFirstFrame = INT_MIN;
    static constexpr int kNoLastFrame = INT_MAX;
    static constexpr int kMaxBlendStates = 32;

    enum CullingType
    {
        kCulling_AlwaysAnimate = 0,
        kCulling_BasedOnRenderers = 1,
        kCulling_BasedOnClipBounds = 2,
        kCulling_BasedOnUserBounds = 3
    };

    template <class T> using List = std::vector<T, STLAllocator<T>>;
    using States = List<AnimationState*>;
    using Clips = List<PPtr<AnimationClip>>;
    struct QueuedAnimation
    {
        int playMode = 0;
        float fadeLength = 0.0f;
        AnimationState* state = nullptr;
    };
    using Queue = List<QueuedAnimation>;

    Animation(MemLabelId label, ObjectCreationMode mode);
    ~Animation() override;

    static void InitializeClass();

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    void Deactivate(int mode) override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // States, built from the clips on first need.
    void BuildStatesIfNeeded();
    AnimationState* GetState(std::string_view name);
    AnimationState* GetStateAtIndex(int index);
    int GetStateCount();
    const States& GetStates() const { return m_States; }

    bool Play(const std::string& name, int playMode);
    void CrossFade(std::string_view name, float fadeLength, int playMode);
    void CrossFade(AnimationState& state, float fadeLength, int playMode, bool stopQueued);
    void Blend(const std::string& name, float targetWeight, float fadeLength);
    void Blend(AnimationState& state, float targetWeight, float fadeLength);
    AnimationState* QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode);
    AnimationState* CrossFadeQueued(const std::string& name, float fadeLength, int queueMode, int playMode);
    AnimationState* PlayQueued(const std::string& name, int queueMode, int playMode);
    bool PlayDefaultAnimation(int playMode);
    const Queue& GetQueue() const { return m_Queue; }

    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);
    bool IsPlaying();
    bool IsPlaying(const std::string& name);
    bool IsPlayingLayer(int layer);

    void AddClip(AnimationClip& clip, const std::string& newName, int firstFrame = kNoFirstFrame,
                 int lastFrame = kNoLastFrame, bool addLoopFrame = false);
    void RemoveClip(const std::string& name);
    void RemoveClip(AnimationClip& clip);
    int GetClipCount() const { return static_cast<int>(m_Animations.size()); }
    const Clips& GetClips() const { return m_Animations; }
    AnimationClip* GetClip() const { return m_Animation; }
    // By reference: a script stores the ID it holds, even of a destroyed clip.
    void SetClip(PPtr<AnimationClip> clip) { m_Animation = clip; }

    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode);
    bool GetPlayAutomatically() const { return m_PlayAutomatically; }
    void SetPlayAutomatically(bool play) { m_PlayAutomatically = play; }
    bool GetAnimatePhysics() const { return m_AnimatePhysics; }
    void SetAnimatePhysics(bool animatePhysics);
    int GetCullingType() const { return m_CullingType; }
    // Leaves the component where it is in the manager: the next visibility
    // call or add decides.
    void SetCullingType(int type);
    bool GetAnimateOnlyIfVisible() const { return m_CullingType == kCulling_BasedOnRenderers; }
    void SetAnimateOnlyIfVisible(bool onlyIfVisible);
    bool IsVisible() const { return m_Visible; }
    const AABB& GetUserAABB() const { return m_UserAABB; }
    // The bounds of the culling type, in the component's space.
    AABB GetLocalBounds() const;
    // Stores the user bounds and culls by them.
    void SetLocalBounds(const AABB& box);
    AABB GetWorldCullingBounds() const;
    void RecomputeClipBounds();
    void ClearCullingRenderers();
    // The first renderer of each object below, unless another component
    // culls by it already: then culling is turned off.
    void RebuildCullingRenderers();
    void UpdateVisibilityFromRenderers();
    void RendererRemoved(Renderer& renderer);
    const List<Renderer*>& GetCullingRenderers() const { return m_CullingRenderers; }
    AnimationCullingRecord& GetCullingRecord() { return m_CullingRecord; }
    static void CleanupClass();
    void SyncLayer(int layer) { m_SyncLayers.push_back(layer); }
    const List<int>& GetSyncedLayers() const { return m_SyncLayers; }
    // Gives the enabled states of layer one normalised time and speed,
    // weighted by their weights.
    void SyncLayerTime(int layer);

    // One update by the manager: synced layers, states, finished clones, the
    // queue. An event handler may destroy the component: it then returns at
    // once.
    void UpdateAnimation(double time);
    // Culling's verdict; in play mode a component that joins a manager list
    // through it is updated at once.
    void SetVisible(bool visible);

    // Sampling: binds the clips' curves to channels when asked to, sorts the
    // states when asked to, blends every channel and tells the animated
    // transforms.
    void RebuildBindings();
    void SortStates();
    void SampleInternal();
    // Samples now when some state would contribute.
    void Sample();
    // Whether the state's pose counts in a sample.
    static bool Contributes(const AnimationState& state);
    // The layer weights of channel over states (taking part: with a curve
    // for it); they sum to 1 unless none takes part.
    static void CalculateChannelWeights(AnimationState* const* states, int count, int channel, float* weights);
    // The same over the active blend states, taking part by bit in mask.
    static void CalculateMaskedWeights(AnimationState* const* states, int count, float* weights,
                                       std::uint32_t mask);
    const CurveBinder::BoundCurves& GetBoundCurves() const { return m_BoundCurves; }

    int GetDirtyMask() const { return m_DirtyMask; }
    void AddDirtyBits(int bits) { m_DirtyMask |= bits; }
    // Removes the destroy notifications of bound objects and empties the
    // channel lists; the next sample binds afresh.
    void ClearBindings();

    IntrusiveListNode<Animation>& GetManagerNode() { return m_AnimationManagerNode; }

private:
    // The wrap mode a new state of clip plays with.
    int StateWrapMode(const AnimationClip& clip) const;
    AnimationState* NewState(AnimationClip& clip, const std::string& name);
    void DestroyStates();
    // Drops the state from the states (and the queue): deleted now, or when
    // the update in progress ends.
    void DropState(AnimationState* state);
    // Removes the queue entries whose clone satisfies matches, stopping each
    // clone and marking it for removal.
    template <class Matches> void RemoveQueued(Matches matches);
    // Removes the clip entries matchesClip accepts; when one went, the states
    // named stateName go too (or, without a name, those of accepted clips).
    template <class Matches> void RemoveClipsWhere(Matches matchesClip, const std::string* stateName);
    AnimationState* CloneStateForQueue(AnimationState& state);
    // The culling set-up of the current type, from scratch.
    void SetUpCulling();
    // Links scene culling and renderers to the components.
    static void InstallCullingHooks();
    // Joins the scene's list of components culled by bounds.
    void JoinSceneCulling();
    void CollectCullingRenderers(Transform& transform);
    // Starts the queued entries whose fade covers what they wait for; true
    // when one started.
    bool ServeQueue();
    // Fills the active blend cache; false when more states play than it holds.
    bool FillActiveBlendStates();
    void BlendMasked();
    void BlendPerChannel();
    void BlendAdditive();
    // Writes the blend of channel from states with weights; true when it
    // wrote a field of a component (kinds 1 and 5).
    bool BlendChannel(int channel, AnimationState* const* states, int count, const float* weights);
    bool OwnsState(const AnimationState& state) const;
    void ReportMissingState(std::string_view name) const;
    void ReportForeignState(const AnimationState& state) const;

    std::int32_t m_WrapMode = 0;
    bool m_PlayAutomatically = true;
    bool m_AnimatePhysics = false;
    bool m_Visible = false;
    std::int32_t m_CullingType = kCulling_AlwaysAnimate;
    List<Transform*> m_AffectedTransforms;
    std::int32_t m_TransformChangeMask = 0;
    List<Renderer*> m_CullingRenderers;
    CurveBinder::BoundCurves m_BoundCurves;
    CurveBinder::MaterialTargets m_MaterialTargets;
    States m_States;
    AnimationState* m_ActiveBlendStates[kMaxBlendStates] = {};
    std::int32_t m_ActiveBlendStateCount = 0;
    std::int32_t m_DirtyMask = 0;
    IntrusiveListNode<Animation> m_AnimationManagerNode {this};
    List<int> m_SyncLayers;
    PPtr<AnimationClip> m_Animation;
    Clips m_Animations;
    Queue m_Queue;
    AABB m_ClipBounds;
    AABB m_UserAABB;
    AnimationCullingRecord m_CullingRecord {this};
};

template <class TransferFunction> void Animation::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kSettingMeta = 0x800;
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Animation, "m_Animation", kSettingMeta);
    transfer.Transfer(m_Animations, "m_Animations", kSettingMeta);
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_PlayAutomatically, "m_PlayAutomatically", kSettingMeta);
    transfer.Transfer(m_AnimatePhysics, "m_AnimatePhysics");
    transfer.Align();
    transfer.Transfer(m_CullingType, "m_CullingType");
    transfer.Transfer(m_UserAABB, "m_UserAABB");
}
