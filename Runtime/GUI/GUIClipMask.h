#pragma once

#include "Runtime/Geometry/Rect.h"

// Drawing is cut to the current GUI clip rectangle through a small mask
// texture: a ring of zero alpha around an opaque inside, whose coordinates
// are generated from positions by the device's clip-mask matrix.

// Sets the rectangle, in the coordinates controls draw in, and the device's
// clip-mask matrix that maps its edges onto the mask's inner edge.
void SetGUIClipRect(const Rectf& rect);
const Rectf& GetGUIClipRect();

// Makes the mask texture and publishes it to every shader, once.
void InitializeGUIClipTexture();
