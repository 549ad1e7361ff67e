#pragma once

#include "Runtime/Geometry/Matrix3x3.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"

class Matrix4x4f;

// q need not be normalised; a non-unit q gives a scaled matrix.
void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& m);
void QuaternionToMatrix4x4(const Quaternionf& q, Matrix4x4f& m);
// The result is normalised.
void MatrixToQuaternion(const Matrix3x3f& m, Quaternionf& q);

// Angles in radians. A vector is turned about z first, then x, then y.
Quaternionf EulerToQuaternion(const Vector3f& angles);
Vector3f QuaternionToEuler(const Quaternionf& q);
// Returns false at the poles (x = ±90°), where y and z are not independent
// and z is reported as 0. Angles come back in [0, 2π).
bool MatrixToEuler(const Matrix3x3f& m, Vector3f& outAngles);
// Brings each angle into [0, 2π) with one step; a small tolerance keeps values
// just below 0 from jumping to almost 2π.
Vector3f MakePositive(const Vector3f& angles);

// The rotation whose z axis looks along view with its y axis towards up. On
// failure (a view of zero length, or up parallel to view) the output is left
// untouched and the result is false.
bool LookRotationToMatrix(const Vector3f& view, const Vector3f& up, Matrix3x3f& m);
bool LookRotation(const Vector3f& view, const Vector3f& up, Quaternionf& q);
// The identity when either vector is of (nearly) zero length.
Quaternionf FromToRotation(const Vector3f& from, const Vector3f& to);
