#pragma once

struct ColorRGBAf;

// The process-wide colour space the renderer, fonts, textures and image
// filters work in: -1 until graphics start-up stores the player settings'
// value.
constexpr int kGammaColorSpace = 0;
constexpr int kLinearColorSpace = 1;
void SetActiveColorSpace(int colorSpace);
int GetActiveColorSpace();

// sRGB transfer curves for one colour channel; values above 1 (HDR colours)
// continue the power part of the curve.
float GammaToLinearSpace(float value);
float LinearToGammaSpace(float value);
// Red, green and blue converted to linear when the active colour space is
// linear; alpha, and everything in gamma space, unchanged.
ColorRGBAf GammaToActiveColorSpace(const ColorRGBAf& color);
