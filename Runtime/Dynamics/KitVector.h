/*
 * Copies an engine vector into the kit's vector type.
 */
#pragma once

#include "External/physicskit/KitMath.h"
#include "Runtime/Geometry/Vector3.h"

inline physicskit::Vec3 ToKitVector(const Vector3f& v) { return {v.x, v.y, v.z}; }
