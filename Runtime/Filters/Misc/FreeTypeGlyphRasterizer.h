#pragma once

#include "Runtime/Filters/Misc/GlyphRasterizer.h"

// Renders dynamic fonts through FreeType: from the font's own data, or from
// DejaVu Sans when it carries none (the bold face for style bit 1; style bit
// 2 slants the outline). Glyphs are 8-bit coverage at the asked pixel size,
// or the font's own for size 0, with the pen at the line's top left and y
// up. Font data FreeType cannot open is reported once and renders nothing.
GlyphRasterizer& GetFreeTypeGlyphRasterizer();
