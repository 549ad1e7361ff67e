#pragma once

// How far along the hull rays a position outside the probes' hull lies: the
// root of the polynomial an outer cell's matrix gives for it.

// The real root of t^3 + a t^2 + b t + c = 0 (Cardano's method); of three
// real roots, the one the trigonometric form gives for k = 0.
double SolveOuterCellCubic(double a, double b, double c);
// A root of a t^2 + b t + c = 0: the larger-numerator one, the linear root
// when a is about 0, and 0 when there is none.
float SolveOuterCellQuadratic(float a, float b, float c);
