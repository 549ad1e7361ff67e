#pragma once

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Rect.h"

// Clears the pixel rectangle of the current target as a camera's clear flags
// ask: 1 skybox (colour too unless a skybox will be drawn), 2 solid colour,
// 3 depth only, 4 nothing. Only the rectangle is touched.
void ClearRect(int clearFlags, const Rectf& rect, const ColorRGBAf& color, bool skyboxWillDraw, float depth,
               int stencil);
