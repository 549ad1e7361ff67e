#pragma once

// The script API's immediate-drawing calls, as they reach the device.

// GL modes 4 triangles, 5 triangle strip, 7 quads, 1 lines. Any other mode
// begins nothing and gives false; the script call raises for it.
bool GLBegin(int mode);
// Depth clears take the stencil with them, to 1.0 and 0.
void GLClear(bool clearDepth, bool clearColor, const float color[4]);
