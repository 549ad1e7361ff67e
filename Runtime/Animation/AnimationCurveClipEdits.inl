// The edits clips make while they are built: interpolated keys, component
// merges, frame crops, loop frames and quaternion sign fixes. Included once by
// AnimationCurve.cpp.

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationCurveUtility.h"
#include "Runtime/Animation/KeyframeArray.h"

namespace
{
// Key times this close count as the same time when merging components.
constexpr float kCurveCombineTimeTolerance = 2e-6f;
// Below this segment length the interpolated slope is not divided out; the
// stand-in slope is what such a step amounts to in degrees.
constexpr float kCurveShortestSlopeSegment = 1.7453293e-7f;
constexpr float kCurveShortSegmentSlope = 5729578.0f;

// The segment around t of keys, or -1 when t is within the merge tolerance of
// one of its keys; that key's index goes to matching.
template <class T>
int FindSegmentToInterpolate(const dynamic_array<KeyframeTpl<T>>& keys, float t, int& hint, int& matching)
{
    const int n = static_cast<int>(keys.size());
    int rhs = 0;
    FindSegmentFromHint(keys.data(), n, t, hint, hint, rhs);
    hint = std::min(hint, n - 2);
    if (std::fabs(t - keys[hint].time) <= kCurveCombineTimeTolerance)
    {
        matching = hint;
        return -1;
    }
    if (std::fabs(t - keys[hint + 1].time) <= kCurveCombineTimeTolerance)
    {
        matching = hint + 1;
        return -1;
    }
    return hint;
}

template <class T> void SetKeyComponent(KeyframeTpl<T>& target, int component, const Keyframe& source)
{
    CurveValueTraits<T>::Set(target.value, component, source.value);
    CurveValueTraits<T>::Set(target.inSlope, component, source.inSlope);
    CurveValueTraits<T>::Set(target.outSlope, component, source.outSlope);
}
} // namespace

template <class T> KeyframeTpl<T> InterpolateKeyframe(const KeyframeTpl<T>& lhs, const KeyframeTpl<T>& rhs, float t)
{
    using Traits = CurveValueTraits<T>;
    const float dt = rhs.time - lhs.time;
    const float u = (t - lhs.time) / dt;
    if (u < -1e-5f || u > 1.00001f)
        return KeyframeTpl<T>(t, u < 0.0f ? lhs.value : rhs.value);

    const T m0 = lhs.outSlope * dt;
    const T m1 = rhs.inSlope * dt;
    KeyframeTpl<T> key(t, HermiteInterpolate(u, lhs.value, m0, m1, rhs.value));
    T slope = Traits::Zero();
    if (dt > kCurveShortestSlopeSegment)
        slope = HermiteDerivative(u, lhs.value, m0, m1, rhs.value) / dt;
    else
    {
        for (int i = 0; i < Traits::kComponents; ++i)
            Traits::Set(slope, i, kCurveShortSegmentSlope);
    }

    for (int i = 0; i < Traits::kComponents; ++i)
    {
        if (!IsSteppedComponent(lhs, rhs, i))
            continue;
        Traits::Set(slope, i, std::numeric_limits<float>::infinity());
        if (!kStepsAsWhole<T>)
            Traits::Set(key.value, i, Traits::Get(lhs.value, i));
    }
    if (kStepsAsWhole<T> && IsAnyComponentStepped(lhs, rhs))
        key.value = lhs.value;
    key.inSlope = slope;
    key.outSlope = slope;
    return key;
}

template <class T> void CombineComponentCurve(const AnimationCurve& floatCurve, int component, AnimationCurveTpl<T>& target)
{
    using TargetKey = KeyframeTpl<T>;
    const bool validComponent = component >= 0 && component < CurveValueTraits<T>::kComponents;
    assert(validComponent && "no such component in the target curve");
    if (!validComponent)
        return;

    if (component == 0)
    {
        target.SetPreInfinity(floatCurve.GetPreInfinity());
        target.SetPostInfinity(floatCurve.GetPostInfinity());
    }

    const auto& sourceKeys = floatCurve.GetArray();
    if (target.GetKeyCount() == 0)
    {
        dynamic_array<TargetKey> keys(kMemAnimation);
        for (const Keyframe& source : sourceKeys)
        {
            TargetKey& key = keys.GrowByOne();
            key = TargetKey(source.time, CurveValueTraits<T>::Zero());
            SetKeyComponent(key, component, source);
        }
        target.Assign(keys.begin(), keys.end());
        return;
    }

    // Key times of the float curve the target lacks, with the other
    // components as the target has them there.
    int hint = -1;
    for (const Keyframe& source : sourceKeys)
    {
        const auto& keys = target.GetArray();
        if (keys.size() < 2)
        {
            TargetKey copy = keys[0];
            copy.time = source.time;
            target.AddKey(copy);
            continue;
        }
        int matching = -1;
        const int segment = FindSegmentToInterpolate(keys, source.time, hint, matching);
        if (segment != -1)
            target.AddKey(InterpolateKeyframe(keys[segment], keys[segment + 1], source.time));
    }

    // Every target key takes the float curve's value and slopes at its time.
    dynamic_array<TargetKey> merged(target.GetArray());
    int sourceHint = -1;
    for (TargetKey& key : merged)
    {
        Keyframe source(key.time, sourceKeys.empty() ? 0.0f : sourceKeys[0].value);
        if (sourceKeys.size() >= 2)
        {
            int matching = -1;
            const int segment = FindSegmentToInterpolate(sourceKeys, key.time, sourceHint, matching);
            source = segment == -1 ? sourceKeys[matching]
                                   : InterpolateKeyframe(sourceKeys[segment], sourceKeys[segment + 1], key.time);
        }
        SetKeyComponent(key, component, source);
    }
    target.Assign(merged.begin(), merged.end());
}

template <class T> bool AnimationCurveTpl<T>::ClipToFrames(int startFrame, int endFrame, float sampleRate)
{
    OwnKeys();
    const int n = GetKeyCount();
    if (n < 2 || !(sampleRate > 0.0f))
    {
        m_Curve.clear();
        InvalidateCache();
        return false;
    }

    auto frameOf = [&](int i) { return RoundToInt(m_Curve[i].time * sampleRate); };
    const int firstFrame = frameOf(0);
    const int lastFrame = frameOf(n - 1);
    const int start = std::clamp(startFrame, firstFrame, std::max(firstFrame, lastFrame));
    const int end = std::clamp(endFrame, firstFrame, std::max(firstFrame, lastFrame));
    if (start >= end)
    {
        m_Curve.clear();
        InvalidateCache();
        return false;
    }

    // The key at or next to frame's time, accepted when its own frame passes
    // the test; else the key before it; else none.
    auto findKey = [&](int frame, auto accepts) {
        const int p = LowerBoundByTime(m_Curve.data(), n, static_cast<float>(frame) / sampleRate);
        const int candidate = std::min(p, n - 1);
        if (accepts(frameOf(candidate)))
            return candidate;
        if (p < n && p > 0 && accepts(frameOf(p - 1)))
            return p - 1;
        return -1;
    };
    const int first = findKey(start, [&](int frame) { return frame >= start; });
    const int last = findKey(end, [&](int frame) { return frame <= end; });

    // Keys inside the range are all kept; where the range ends between two
    // keys, a key interpolated at that end is added beside them.
    KeyframeContainer kept(kMemAnimation);
    if (first > 0 && frameOf(first) != start)
        kept.push_back(InterpolateKeyframe(m_Curve[first - 1], m_Curve[first], static_cast<float>(start) / sampleRate));
    if (first != -1 && last != -1)
    {
        for (int i = first; i <= last; ++i)
            kept.push_back(m_Curve[i]);
    }
    if (last != -1 && last + 1 < n && frameOf(last) != end)
        kept.push_back(InterpolateKeyframe(m_Curve[last], m_Curve[last + 1], static_cast<float>(end) / sampleRate));

    const float shift = static_cast<float>(startFrame) / sampleRate;
    for (Keyframe& key : kept)
        key.time -= shift;
    m_Curve = std::move(kept);
    InvalidateCache();
    return true;
}

template <class T> void AnimationCurveTpl<T>::AddLoopFrame(int frameCount, float sampleRate)
{
    if (GetKeyCount() < 2)
        return;
    const Keyframe& firstKey = m_Curve[0];
    Keyframe loopKey(static_cast<float>(frameCount) / sampleRate, firstKey.value);
    loopKey.inSlope = firstKey.outSlope;
    loopKey.outSlope = firstKey.outSlope;
    AddKey(loopKey);
    RecalculateLoopSlope(0, 0.0f);
    RecalculateLoopSlope(GetKeyCount() - 1, 0.0f);
}

template <class T>
void AnimationCurveTpl<T>::EnsureQuaternionContinuity()
    requires std::same_as<T, Quaternionf>
{
    const int n = GetKeyCount();
    if (n < 2)
        return;
    OwnKeys();
    Quaternionf previous = m_Curve[n - 1].value;
    for (Keyframe& key : m_Curve)
    {
        if (Dot(previous, key.value) < 0.0f)
            key.value = -key.value;
        previous = key.value;
    }
    for (int i = 0; i < n; ++i)
        SmoothTangents(i, 0.0f);
}

template <class T>
void AnimationCurveTpl<T>::FixLastQuaternionSign()
    requires std::same_as<T, Quaternionf>
{
    const int n = GetKeyCount();
    if (n < 2)
        return;
    OwnKeys();
    if (Dot(m_Curve[n - 1].value, m_Curve[n - 2].value) < 0.0f)
        m_Curve[n - 1].value = -m_Curve[n - 1].value;
    RecalculateLoopSlope(n - 1, 0.0f);
}
