#pragma once

#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"

// The value types a curve can carry, seen as a run of float components: the
// stepped test, the safe division and the component merge go one component
// at a time.
template <class T> struct CurveValueTraits;

template <> struct CurveValueTraits<float>
{
    static constexpr int kComponents = 1;
    static float Get(const float& value, int) { return value; }
    static void Set(float& value, int, float component) { value = component; }
    static constexpr float Zero() { return 0.0f; }
};

template <> struct CurveValueTraits<Vector3f>
{
    static constexpr int kComponents = 3;
    static float Get(const Vector3f& value, int i) { return (&value.x)[i]; }
    static void Set(Vector3f& value, int i, float component) { (&value.x)[i] = component; }
    static constexpr Vector3f Zero() { return Vector3f(0.0f, 0.0f, 0.0f); }
};

// A quaternion's zero is all four components 0, not the identity.
template <> struct CurveValueTraits<Quaternionf>
{
    static constexpr int kComponents = 4;
    static float Get(const Quaternionf& value, int i) { return (&value.x)[i]; }
    static void Set(Quaternionf& value, int i, float component) { (&value.x)[i] = component; }
    static constexpr Quaternionf Zero() { return Quaternionf(0.0f, 0.0f, 0.0f, 0.0f); }
};

static_assert(sizeof(Vector3f) == 12 && sizeof(Quaternionf) == 16, "curve values are packed floats");

// One key of a curve: a value at a time and the derivatives arriving at and
// leaving it (value units per second). An outSlope or inSlope of exactly
// +infinity marks the segment it bounds as stepped.
template <class T>
struct KeyframeTpl
{
    float time = 0.0f;
    T value = CurveValueTraits<T>::Zero();
    T inSlope = CurveValueTraits<T>::Zero();
    T outSlope = CurveValueTraits<T>::Zero();

    KeyframeTpl() = default;
    KeyframeTpl(float inTime, const T& inValue) : time(inTime), value(inValue) {}

    static const char* GetTypeString() { return "Keyframe"; }
};

using Keyframe = KeyframeTpl<float>;
using KeyframeVec3 = KeyframeTpl<Vector3f>;
using KeyframeQuat = KeyframeTpl<Quaternionf>;
