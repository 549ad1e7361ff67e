#pragma once

#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Utilities/XorShiftRandom.h"

// The random draws of the particle code and of the scripting random API, each
// from the generator handed in, so every system replays from its own seed.

// The low 23 bits of the next word scaled to [0, 1]; 1.0 only from the largest.
float RandomFloat01(XorShiftRandom& random);
// In [a, b) (or (b, a] when a > b); a without a draw when they are equal.
int RandomRangeInt(XorShiftRandom& random, int a, int b);
Vector2f RandomPointOnCircle(XorShiftRandom& random);
Vector2f RandomInsideUnitCircle(XorShiftRandom& random);
Vector3f RandomOnUnitSphere(XorShiftRandom& random);
Vector3f RandomInsideUnitSphere(XorShiftRandom& random);
// Weights of a point inside a triangle.
Vector3f RandomBarycentric(XorShiftRandom& random);
// Weights of a point on one of the triangle's edges.
Vector3f RandomBarycentricOnEdge(XorShiftRandom& random);
// (v, f1, f2): two more numbers fixed by v, so a particle's per-axis random
// choices stay the same for its whole life.
Vector3f RandomTriple(float v);
