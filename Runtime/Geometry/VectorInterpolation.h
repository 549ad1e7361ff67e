#pragma once

#include "Runtime/Geometry/Vector3.h"

// Some unit vector perpendicular to n (n need not be normalised).
Vector3f OrthogonalUnitVector(const Vector3f& n);

// Steps towards target by at most maxDelta without overshooting.
float MoveTowardsFloat(float current, float target, float maxDelta);
Vector3f MoveTowards(const Vector3f& current, const Vector3f& target, float maxDistance);

// Turns a towards b by t of the angle between them while blending the length;
// t is not clamped.
Vector3f SlerpVector(const Vector3f& a, const Vector3f& b, float t);
// Turns current towards target by at most maxRadians and changes its length
// by at most maxMagnitude.
Vector3f RotateTowards(const Vector3f& current, const Vector3f& target, float maxRadians, float maxMagnitude);

// Makes u a unit vector and v a unit vector perpendicular to it; degenerate
// inputs are replaced by some valid axis rather than left as non-numbers.
void OrthoNormalize(Vector3f& u, Vector3f& v);
// As OrthoNormalize, then w becomes a unit vector perpendicular to both.
void OrthoNormalize3(Vector3f& u, Vector3f& v, Vector3f& w);
