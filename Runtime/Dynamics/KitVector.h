#pragma once

#include "External/physicskit/KitMath.h"
#include "Runtime/Geometry/Vector3.h"

inline physicskit::Vec3 ToKitVector(const Vector3f& v) { return {v.x, v.y, v.z}; }
inline Vector3f FromKitVector(const physicskit::Vec3& v) { return Vector3f(v.x, v.y, v.z); }
