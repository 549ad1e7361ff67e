#pragma once

// Ken Perlin's improved noise (2002) in the plane z = 0, mirrored about both
// axes.
class PerlinNoise
{
public:
    // The raw noise, about -1 to 1; 0 at every integer point, NaN at a
    // coordinate that is not finite.
    static float Noise(float x, float y);
    // The noise moved and scaled towards 0 to 1: (noise + 0.69) / 1.483.
    static float NoiseNormalized(float x, float y);
};
