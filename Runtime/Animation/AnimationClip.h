#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Mesh/CompressedAnimationCurve.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Animation;
class AnimationState;
struct TransformCurveSet;

// The rotation of the transform at path below the animated root ("" is the
// root itself). hash is the curve identity the Animation component computes
// once; 0 until then.
struct QuaternionCurve
{
    std::string path;
    AnimationCurveQuat curve;
    std::int32_t hash = 0;

    static const char* GetTypeString() { return "QuaternionCurve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

// A local position or scale curve of the transform at path.
struct Vector3Curve
{
    std::string path;
    AnimationCurveVec3 curve;
    std::int32_t hash = 0;

    static const char* GetTypeString() { return "Vector3Curve"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(path, "path");
    }
};

// A curve of one float field: attribute inside the component of classID at
// path (21 for material properties; 114 for fields of script's instances).
struct FloatCurve
{
    std::string path;
    std::string attribute;
    std::int32_t classID = 0;
    PPtr<MonoScript> script;
    AnimationCurve curve;
    std::int32_t hash = 0;

    static const char* GetTypeString() { return "FloatCurve"; }
    // The stored order is not the declaration order.
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Transfer(path, "path");
        transfer.Transfer(classID, "classID");
        transfer.Transfer(script, "script");
    }
};

// A script function called when playback passes time.
struct AnimationEvent
{
    float time = 0.0f;
    std::string functionName;
    std::string data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    std::int32_t intParameter = 0;
    std::int32_t messageOptions = 0;
    // The state dispatching the event; null outside the dispatch.
    AnimationState* stateSender = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
    // Calls functionName on the scripts of the component's game object; false
    // when the game object is not active.
    static bool Dispatch(AnimationEvent& event, AnimationState& state, Animation& component);
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Transfer(data, "data");
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};

// One animation: rotation, position and scale curves of transforms below an
// animated root, float curves of component, material and script fields,
// events, a sample rate, a default wrap mode and the box the animated
// character fills. In memory the rotation curves are always plain; with
// m_Compressed they are stored quantised.
class AnimationClip final : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 74;
    static constexpr const char* kClassName = "AnimationClip";
    static constexpr bool kIsAbstract = false;

    template <class T> using Records = std::vector<T, STLAllocator<T>>;
    using QuaternionCurves = Records<QuaternionCurve>;
    using Vector3Curves = Records<Vector3Curve>;
    using FloatCurves = Records<FloatCurve>;
    using Events = Records<AnimationEvent>;
    using CompressedCurves = Records<CompressedAnimationCurve>;
    // The animation states playing the clip; each links its own node.
    using UserList = IntrusiveList<AnimationState>;
    // Told of every change of a clip (with its users), and of its
    // destruction with a null clip.
    using ClipModifiedHook = void (*)(AnimationClip* clip, UserList& users);

    AnimationClip(MemLabelId label, ObjectCreationMode mode);
    ~AnimationClip() override;

    static void InitializeClass();
    static void SetClipModifiedHook(ClipModifiedHook hook);
    // The native half of a script's new clip: a runtime object, reset and
    // awoken; the binding ties the managed object to it.
    static AnimationClip* CreateForScript();

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    std::size_t GetMemorySize() const override { return sizeof(AnimationClip); }

    // Forgets the cached time range and tells the users.
    void MarkModified();
    // (first, last) over every curve's keys and the events; (0, 1) for a
    // clip with neither. Cached until the next change.
    std::pair<float, float> GetTimeRange();
    // The end of the range, not its span.
    float GetLength() { return GetTimeRange().second; }

    // Merges curve into one component of a transform curve, or sets the float
    // curve of (path, classID, script, attribute); a null curve removes.
    // classID -1 stands for a type that is not a component.
    void SetCurve(const std::string& path, int classID, int scriptInstanceID, const std::string& attribute,
                  const AnimationCurve* curve);
    // Every curve goes; the events stay.
    void ClearCurves();
    // Before the first event whose time is not less.
    void AddEvent(const AnimationEvent& event);
    void EnsureQuaternionContinuity();
    // Keeps frames [first, last] of every curve (either order), starting at
    // time 0; curves that cannot be cut go. With addLoopFrame each curve ends
    // on a copy of its first key one frame later.
    void CropToFrames(int firstFrame, int lastFrame, bool addLoopFrame);

    bool HasEvents() const { return !m_Events.empty(); }
    std::size_t GetEventCount() const { return m_Events.size(); }
    const Events& GetEvents() const { return m_Events; }
    const QuaternionCurves& GetRotationCurves() const { return m_RotationCurves; }
    const Vector3Curves& GetPositionCurves() const { return m_PositionCurves; }
    const Vector3Curves& GetScaleCurves() const { return m_ScaleCurves; }
    const FloatCurves& GetFloatCurves() const { return m_FloatCurves; }
    QuaternionCurves& GetRotationCurves() { return m_RotationCurves; }
    Vector3Curves& GetPositionCurves() { return m_PositionCurves; }
    Vector3Curves& GetScaleCurves() { return m_ScaleCurves; }
    FloatCurves& GetFloatCurves() { return m_FloatCurves; }
    UserList& GetUsers() { return m_Users; }

    float GetSampleRate() const { return m_SampleRate; }
    void SetSampleRate(float rate) { m_SampleRate = rate; }
    bool GetCompressed() const { return m_Compressed; }
    void SetCompressed(bool compressed) { m_Compressed = compressed; }
    // Neither setter counts as a change of the clip.
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int wrapMode) { m_WrapMode = wrapMode; }
    const AABB& GetBounds() const { return m_Bounds; }
    void SetBounds(const AABB& bounds) { m_Bounds = bounds; }

    // Record i of out from rotation curve i; once per call, a curve starting
    // before 0 is reported.
    void CompressRotationCurves(CompressedCurves& out) const;
    // One rotation curve per record, in order.
    void DecompressRotationCurves(const CompressedCurves& in);

private:
    void NotifyUsers(AnimationClip* clip);
    template <class Curves>
    void SetTransformCurve(Curves& curves, const TransformCurveSet& set, const std::string& path,
                           const std::string& attribute, const AnimationCurve* curve);

    UserList m_Users;
    float m_SampleRate = 60.0f;
    bool m_Compressed = false;
    std::int32_t m_WrapMode = 0;
    QuaternionCurves m_RotationCurves {STLAllocator<QuaternionCurve>(kMemAnimation)};
    Vector3Curves m_PositionCurves {STLAllocator<Vector3Curve>(kMemAnimation)};
    Vector3Curves m_ScaleCurves {STLAllocator<Vector3Curve>(kMemAnimation)};
    FloatCurves m_FloatCurves {STLAllocator<FloatCurve>(kMemAnimation)};
    Events m_Events {STLAllocator<AnimationEvent>(kMemAnimation)};
    std::pair<float, float> m_CachedRange {0.0f, 0.0f};
    AABB m_Bounds;
};

template <class TransferFunction> void AnimationClip::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kArrayMeta = 1;
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Compressed, "m_Compressed", 0x10);
    transfer.Align();

    // Exactly one of the two rotation arrays carries the curves; the other
    // is written empty and read only to be passed over.
    QuaternionCurves noPlainCurves {STLAllocator<QuaternionCurve>(kMemAnimation)};
    CompressedCurves compressed {STLAllocator<CompressedAnimationCurve>(kMemAnimation)};
    if constexpr (std::is_same_v<TransferFunction, StreamedWriteTransfer>)
    {
        if (m_Compressed)
            CompressRotationCurves(compressed);
        transfer.Transfer(m_Compressed ? noPlainCurves : m_RotationCurves, "m_RotationCurves", kArrayMeta);
    }
    else
    {
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kArrayMeta);
    }
    transfer.Transfer(compressed, "m_CompressedRotationCurves", kArrayMeta);
    if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
    {
        if (m_Compressed)
            DecompressRotationCurves(compressed);
    }
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kArrayMeta);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kArrayMeta);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kArrayMeta);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    transfer.Transfer(m_Events, "m_Events", kArrayMeta);
}
