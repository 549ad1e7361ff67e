#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Geometry/Rect.h"

class Font;

// One rendered glyph: one byte of coverage per pixel, row after row.
struct GlyphBitmap
{
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    int pitch = 0;
    // Relative to the pen, in font units.
    Rectf vert;
    float advance = 0.0f;
};

// A glyph as a font texture keeps it: rows packed, and a glyph wider than
// tall turned (source pixel (i, j) at row width-1-i, column height-1-j) so
// rows stay short.
struct StoredGlyph
{
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    bool flipped = false;
};
StoredGlyph StoreGlyph(const GlyphBitmap& bitmap);

// Renders the glyphs of dynamic fonts from their font data and family names.
// The engine installs one at start-up; without one the null rasterizer
// stands in, which renders nothing.
class GlyphRasterizer
{
public:
    virtual ~GlyphRasterizer() = default;

    virtual void InitDynamicFont(Font&) {}
    virtual void DestroyDynamicFont(Font&) {}
    virtual void SetupDynamicFont(Font& font) = 0;
    virtual bool HasCharacterDynamic(Font& font, std::uint16_t code) = 0;
    // False when there is no bitmap; the record is then all zero.
    virtual bool GetCharacterBitmap(Font& font, std::uint16_t code, int size, std::uint32_t style,
                                    GlyphBitmap& out) = 0;
};

// Null restores the null rasterizer.
void SetGlyphRasterizer(GlyphRasterizer* rasterizer);
GlyphRasterizer& GetGlyphRasterizer();

// The stamp marking which cached glyphs the current pass needs; the frame
// driver advances it once per pass.
std::uint32_t GetFontCacheStamp();
void AdvanceFontCacheStamp();
