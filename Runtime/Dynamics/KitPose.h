#pragma once

#include "External/physicskit/KitMath.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"

// Poses cross between the engine's matrices and the kit's rigid poses here.

inline Vector3f FromKitVector(const physicskit::Vec3& v) { return Vector3f(v.x, v.y, v.z); }
inline physicskit::Quat ToKitQuaternion(const Quaternionf& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternionf FromKitQuaternion(const physicskit::Quat& q) { return Quaternionf(q.x, q.y, q.z, q.w); }

// The rotation part and the translation of an affine matrix.
physicskit::Mat34 ToKitPose(const Matrix4x4f& matrix);
physicskit::Mat34 ToKitPose(const Vector3f& position, const Quaternionf& rotation);

// The rotation part, the translation and the bottom-right element are all
// finite; the rest of the bottom row never carries a pose.
bool IsFiniteMatrix(const Matrix4x4f& matrix);

