// Key editing and wrap codes of AnimationCurveTpl; included once by
// AnimationCurve.cpp.

#include <cassert>
#include <cmath>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationCurveUtility.h"
#include "Runtime/Animation/KeyframeArray.h"

namespace
{
// A moved key landing this close to a neighbour keeps its old time instead.
constexpr float kCurveMoveKeySnapDistance = 1e-5f;
} // namespace

template <class T> bool AnimationCurveTpl<T>::IsValidIndex(int index) const
{
    const bool valid = index >= 0 && index < GetKeyCount();
    assert(valid && "key index outside the curve's keys");
    return valid;
}

template <class T> void AnimationCurveTpl<T>::OwnKeys()
{
    if (!m_Curve.owns_data())
    {
        KeyframeContainer owned(m_Curve);
        m_Curve = std::move(owned);
    }
}

template <class T> int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    OwnKeys();
    const int n = GetKeyCount();
    const int at = LowerBoundByTime(m_Curve.data(), n, key.time);
    if (at < n && m_Curve[at].time == key.time)
        return -1;
    InsertKey(m_Curve, static_cast<std::size_t>(at), key);
    InvalidateCache();
    return at;
}

template <class T> int AnimationCurveTpl<T>::AddKeySmoothTangents(float time, const T& value)
{
    const int index = AddKey(Keyframe(time, value));
    if (index == -1)
        return -1;
    if (index > 0)
        SmoothTangents(index - 1, 0.0f);
    SmoothTangents(index, 0.0f);
    if (index + 1 < GetKeyCount())
        SmoothTangents(index + 1, 0.0f);
    return index;
}

template <class T> int AnimationCurveTpl<T>::MoveKey(int index, const Keyframe& key)
{
    if (!IsValidIndex(index))
        return -1;
    OwnKeys();
    const Keyframe old = m_Curve[index];
    EraseKeys(m_Curve, static_cast<std::size_t>(index), static_cast<std::size_t>(index) + 1);
    InvalidateCache();

    Keyframe placed = key;
    const int n = GetKeyCount();
    if (n > 0 && m_Curve[0].time < key.time && key.time < m_Curve[n - 1].time)
    {
        // Strictly inside, so the insertion segment (at - 1, at) exists.
        const int at = LowerBoundByTime(m_Curve.data(), n, key.time);
        auto near = [&](int i) { return i >= 0 && std::fabs(m_Curve[i].time - key.time) <= kCurveMoveKeySnapDistance; };
        if (near(at - 2) || near(at - 1) || near(at) || near(n - 1))
            placed.time = old.time;
    }

    const int result = AddKey(placed);
    if (result == -1)
    {
        // The insertion was refused after the key had left: put it back.
        InsertKey(m_Curve, static_cast<std::size_t>(index), old);
        InvalidateCache();
    }
    return result;
}

template <class T> void AnimationCurveTpl<T>::RemoveKeys(int first, int last)
{
    const bool valid = first >= 0 && first <= last && last <= GetKeyCount();
    assert(valid && "key range outside the curve's keys");
    if (!valid)
        return;
    OwnKeys();
    EraseKeys(m_Curve, static_cast<std::size_t>(first), static_cast<std::size_t>(last));
    InvalidateCache();
}

template <class T> void AnimationCurveTpl<T>::Assign(const Keyframe* first, const Keyframe* last)
{
    OwnKeys();
    m_Curve.Assign(first, last);
    InvalidateCache();
}

template <class T> typename AnimationCurveTpl<T>::Keyframe AnimationCurveTpl<T>::GetKey(int index) const
{
    if (!IsValidIndex(index))
        return Keyframe();
    return m_Curve[index];
}

template <class T> T AnimationCurveTpl<T>::SmoothedSlope(int prev, int index, int next, float weight) const
{
    const Keyframe& before = m_Curve[prev];
    const Keyframe& key = m_Curve[index];
    const Keyframe& after = m_Curve[next];
    return SafeDivide(key.value - before.value, key.time - before.time) * ((weight + 1.0f) * 0.5f) +
           SafeDivide(after.value - key.value, after.time - key.time) * ((1.0f - weight) * 0.5f);
}

template <class T> void AnimationCurveTpl<T>::SmoothTangents(int index, float weight)
{
    const int n = GetKeyCount();
    if (n < 2 || !IsValidIndex(index))
        return;
    OwnKeys();
    T slope;
    if (index == 0)
        slope = (m_Curve[1].value - m_Curve[0].value) / (m_Curve[1].time - m_Curve[0].time);
    else if (index == n - 1)
        slope = (m_Curve[n - 1].value - m_Curve[n - 2].value) / (m_Curve[n - 1].time - m_Curve[n - 2].time);
    else
        slope = SmoothedSlope(index - 1, index, index + 1, weight);
    m_Curve[index].inSlope = slope;
    m_Curve[index].outSlope = slope;
    InvalidateCache();
}

template <class T> void AnimationCurveTpl<T>::RecalculateLoopSlope(int index, float weight)
{
    const int n = GetKeyCount();
    if (n < 2 || !IsValidIndex(index))
        return;
    OwnKeys();
    // Neighbours across the seam; their time differences are not shifted by
    // the loop's length.
    const int prev = index == 0 ? n - 2 : index - 1;
    const int next = index == n - 1 ? 1 : index + 1;
    const T slope = SmoothedSlope(prev, index, next, weight);
    m_Curve[index].inSlope = slope;
    m_Curve[index].outSlope = slope;
    InvalidateCache();
}

template <class T> void AnimationCurveTpl<T>::ScaleTime(float factor)
{
    OwnKeys();
    for (Keyframe& key : m_Curve)
    {
        key.time *= factor;
        key.inSlope = key.inSlope / factor;
        key.outSlope = key.outSlope / factor;
    }
    InvalidateCache();
}

template <class T> int AnimationCurveTpl<T>::InternalFromWrapMode(int wrapMode)
{
    if (wrapMode == kWrapModePingPong)
        return kInternalPingPong;
    if (wrapMode == kWrapModeLoop)
        return kInternalRepeat;
    return kInternalClamp;
}

template <class T> int AnimationCurveTpl<T>::WrapModeFromInternal(int code)
{
    if (code == kInternalPingPong)
        return kWrapModePingPong;
    if (code == kInternalRepeat)
        return kWrapModeLoop;
    return kWrapModeClampHold;
}

template <class T> void AnimationCurveTpl<T>::SetPreInfinity(int wrapMode)
{
    m_PreInfinity = InternalFromWrapMode(wrapMode);
    InvalidateCache();
}

template <class T> void AnimationCurveTpl<T>::SetPostInfinity(int wrapMode)
{
    m_PostInfinity = InternalFromWrapMode(wrapMode);
    InvalidateCache();
}
