#pragma once

// A light's falloff over its range, x from 0 (at the light) to 1 (at the
// range): an inverse-square-like curve that is bent down to reach 0 exactly
// at the range, so lit objects do not pop when they leave it.
float LightAttenuationCurve(float x);
