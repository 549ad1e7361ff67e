/*
 * Builds curves for the curve tests through Assign, which keeps keys in the order given, so
 * callers that evaluate a curve must list its keys by time.
 */
#pragma once

#include <limits>
#include <vector>

#include "Runtime/Animation/AnimationCurve.h"

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

template <class T> KeyframeTpl<T> MakeKey(float time, const T& value, const T& inSlope, const T& outSlope)
{
    KeyframeTpl<T> key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

template <class T> void SetKeys(AnimationCurveTpl<T>& curve, const std::vector<KeyframeTpl<T>>& keys)
{
    /* Assign takes a half-open pointer range, so an empty vector gives a curve with no keys. */
    curve.Assign(keys.data(), keys.data() + keys.size());
}

template <class T> AnimationCurveTpl<T> CurveWithKeys(const std::vector<KeyframeTpl<T>>& keys)
{
    AnimationCurveTpl<T> curve;
    SetKeys(curve, keys);
    return curve;
}

template <class T> std::vector<float> KeyTimes(const AnimationCurveTpl<T>& curve)
{
    std::vector<float> times;
    for (const KeyframeTpl<T>& key : curve.GetArray())
        times.push_back(key.time);
    return times;
}
