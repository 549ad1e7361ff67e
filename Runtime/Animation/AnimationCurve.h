#pragma once

#include <concepts>
#include <cstddef>
#include <limits>
#include <utility>

#include "Runtime/Animation/Keyframe.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Utilities/dynamic_array.h"

// The wrap modes scripts, clips and states speak in. Curves keep their own
// internal code instead (see AnimationCurveTpl).
enum WrapMode
{
    kWrapModeDefault = 0,
    kWrapModeOnce = 1,
    kWrapModeLoop = 2,
    kWrapModePingPong = 4,
    kWrapModeClampHold = 8
};

// A keyframed curve: keys sorted by time with cubic Hermite segments between
// them, a wrap rule before the first key and after the last, and two
// evaluation caches holding the current segment as a ready cubic, so sampling
// at slowly advancing times costs one polynomial. Evaluate serves callers that
// wrap, EvaluateClamp the animation sampler, each on its own cache.
//
// Evaluation writes a cache: one curve must not be evaluated from two threads
// at once. Nothing allocates while evaluating.
template <class T>
class AnimationCurveTpl
{
public:
    using Keyframe = KeyframeTpl<T>;
    using KeyframeContainer = dynamic_array<Keyframe>;

    // The stored wrap codes; not WrapMode values.
    enum InternalWrapMode
    {
        kInternalPingPong = 0,
        kInternalRepeat = 1,
        kInternalClamp = 2
    };

    // One segment as c0·u³ + c1·u² + c2·u + c3 with u = t − time, valid for
    // time <= t < timeEnd. An invalid cache starts at +infinity, so no time hits.
    struct Cache
    {
        int index = 0;
        float time = std::numeric_limits<float>::infinity();
        float timeEnd = 0.0f;
        T coeff[4] = {CurveValueTraits<T>::Zero(), CurveValueTraits<T>::Zero(), CurveValueTraits<T>::Zero(),
                      CurveValueTraits<T>::Zero()};

        bool Contains(float t) const { return time <= t && t < timeEnd; }
        T EvaluateCubic(float t) const
        {
            const float u = t - time;
            return ((coeff[0] * u + coeff[1]) * u + coeff[2]) * u + coeff[3];
        }
        void Invalidate()
        {
            index = 0;
            time = std::numeric_limits<float>::infinity();
        }
    };

    AnimationCurveTpl() : m_Curve(kMemAnimation) {}

    static const char* GetTypeString() { return "AnimationCurve"; }

    // Sampling. Evaluate wraps with the curve's codes (0 for an empty curve);
    // EvaluateClamp holds the end values and keeps its own cache.
    T Evaluate(float t);
    T EvaluateClamp(float t)
    {
        if (m_ClampCache.Contains(t))
            return m_ClampCache.EvaluateCubic(t);
        return EvaluateClampOnMiss(t);
    }
    T EvaluateWithoutCache(float t) const;
    float WrapTime(float t) const;
    // (first key time, last key time); (+infinity, −infinity) without keys.
    std::pair<float, float> GetRange() const;

    // The segment (lhs, rhs) for t, searched from the cache's index; both stay
    // within the keys whatever t is. Needs at least one key.
    void FindIndexForSampling(const Cache& cache, float t, int& lhs, int& rhs) const;
    // Fills cache with segment (lhs, rhs) shifted by timeOffset.
    void CalculateCacheData(Cache& cache, int lhs, int rhs, float timeOffset) const;
    void InvalidateCache();
    const Cache& GetEvaluateCache() const { return m_Cache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

    // Key editing. Indices outside the keys change nothing (and assert in
    // debug builds): the script bindings check theirs before calling.
    // The new key's index, or -1 when a key already has its time.
    int AddKey(const Keyframe& key);
    // AddKey, then smoothing of the new key and its neighbours.
    int AddKeySmoothTangents(float time, const T& value);
    // The key's new index, or -1 when its time is taken; then the key stays
    // where it was, unchanged.
    int MoveKey(int index, const Keyframe& key);
    // Removes keys [first, last).
    void RemoveKeys(int first, int last);
    // Takes a copy of the keys as given: neither sorted nor checked.
    void Assign(const Keyframe* first, const Keyframe* last);
    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    Keyframe GetKey(int index) const;
    const KeyframeContainer& GetArray() const { return m_Curve; }

    // Sets both slopes of a key to the weighted mean of the slopes towards its
    // neighbours (weight 0 weighs them equally, 1 only the one before, −1
    // only the one after); end keys take the slope to their one neighbour.
    void SmoothTangents(int index, float weight);
    // As SmoothTangents, with the first and last keys taking each other's
    // neighbour across the loop seam.
    void RecalculateLoopSlope(int index, float weight);
    void ScaleTime(float factor);

    // Take and give WrapMode values; Once and Default read back as ClampHold.
    void SetPreInfinity(int wrapMode);
    void SetPostInfinity(int wrapMode);
    int GetPreInfinity() const { return WrapModeFromInternal(m_PreInfinity); }
    int GetPostInfinity() const { return WrapModeFromInternal(m_PostInfinity); }
    // The stored codes themselves, for storage forms that keep them as they are.
    int GetInternalPreInfinity() const { return m_PreInfinity; }
    int GetInternalPostInfinity() const { return m_PostInfinity; }
    void SetInternalPreInfinity(int code)
    {
        m_PreInfinity = code;
        InvalidateCache();
    }
    void SetInternalPostInfinity(int code)
    {
        m_PostInfinity = code;
        InvalidateCache();
    }

    // Clip building. Keeps frames [startFrame, endFrame] of the keys, moved to
    // start at time 0; false (and no keys) when fewer than two keys or an
    // empty range remain.
    bool ClipToFrames(int startFrame, int endFrame, float sampleRate);
    // Closes a loop of frameCount frames with a copy of the first key.
    void AddLoopFrame(int frameCount, float sampleRate);
    // Flips keys onto the hemisphere of their predecessor (the last key
    // preceding the first), so blends take the short way round.
    void EnsureQuaternionContinuity()
        requires std::same_as<T, Quaternionf>;
    void FixLastQuaternionSign()
        requires std::same_as<T, Quaternionf>;

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

private:
    static int InternalFromWrapMode(int wrapMode);
    static int WrapModeFromInternal(int code);
    T EvaluateClampOnMiss(float t);
    // Sets cache to hold value over [start, end).
    static void SetConstantCache(Cache& cache, float start, float end, const T& value);
    // The smoothed slope of key index between the keys prev and next.
    T SmoothedSlope(int prev, int index, int next, float weight) const;
    bool IsValidIndex(int index) const;
    // Keys read in place from a resource image are copied out before any
    // edit, so the image's bytes are never written.
    void OwnKeys();

    Cache m_Cache;
    Cache m_ClampCache;
    KeyframeContainer m_Curve;
    int m_PreInfinity = kInternalClamp;
    int m_PostInfinity = kInternalClamp;
};

using AnimationCurve = AnimationCurveTpl<float>;
using AnimationCurveVec3 = AnimationCurveTpl<Vector3f>;
using AnimationCurveQuat = AnimationCurveTpl<Quaternionf>;

// The key at time t on the segment from lhs to rhs, with matching slopes.
// Times outside the segment (beyond a small tolerance) copy the nearer key
// with flat slopes.
template <class T> KeyframeTpl<T> InterpolateKeyframe(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float t);

// Merges floatCurve into one component of a 3-vector or rotation curve: the
// float curve's key times are added where target has none, and at every key
// the component takes the float curve's value and slopes.
template <class T> void CombineComponentCurve(const AnimationCurve& floatCurve, int component, AnimationCurveTpl<T>& target);

// Curves never hold object references, so the remap pass skips them.
template <class T>
struct SerializeTraits<AnimationCurveTpl<T>>
{
    static constexpr bool kMayContainReferences = false;
    // The key count and the two wrap codes.
    static constexpr std::size_t kMinimumStoredSize = 12;
    static const char* GetTypeString() { return "AnimationCurve"; }
    template <class TransferFunction> static void Transfer(AnimationCurveTpl<T>& data, TransferFunction& transfer)
    {
        data.Transfer(transfer);
    }
};
