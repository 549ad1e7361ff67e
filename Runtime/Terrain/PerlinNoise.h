#pragma once

// Two-dimensional gradient noise: improved Perlin noise in the plane z = 0,
// mirrored at both axes and repeating every 256 units. Pure.
namespace PerlinNoise
{
// About -0.69 to 0.79; 0 at integer points.
float Noise(float x, float y);
// Rescaled to about 0 to 1, as details, trees and scripts use it.
float NoiseNormalized(float x, float y);
} // namespace PerlinNoise
