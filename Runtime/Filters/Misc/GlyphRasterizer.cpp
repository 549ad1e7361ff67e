/*
 * Holds the current glyph rasterizer and the font cache stamp for the whole program, and packs
 * rendered glyphs into the form font textures store. The rasterizer pointer starts at a null
 * object and returns to it when null is set, so callers get a reference without a check. An
 * installed rasterizer is not owned here and must outlive its use.
 */
#include "Runtime/Filters/Misc/GlyphRasterizer.h"

#include "Runtime/Utilities/LogAssert.h"

namespace
{
class NullGlyphRasterizer final : public GlyphRasterizer
{
public:
    void SetupDynamicFont(Font&) override
    {
        LogConsoleMessage("Dynamic Font Rendering is not supported on this platform!", 0, __FILE__, __LINE__,
                          kLogError);
    }
    bool HasCharacterDynamic(Font&, std::uint16_t) override { return false; }
    bool GetCharacterBitmap(Font&, std::uint16_t, int, std::uint32_t, GlyphBitmap& out) override
    {
        out = GlyphBitmap();
        return false;
    }
};

NullGlyphRasterizer gNullRasterizer;
GlyphRasterizer* gRasterizer = &gNullRasterizer;
std::uint32_t gFontCacheStamp = 0;
} // namespace

StoredGlyph StoreGlyph(const GlyphBitmap& bitmap)
{
    StoredGlyph stored;
    stored.flipped = bitmap.width > bitmap.height;
    stored.width = stored.flipped ? bitmap.height : bitmap.width;
    stored.height = stored.flipped ? bitmap.width : bitmap.height;
    // A glyph without pixels still reports its size and orientation.
    if (bitmap.pixels.empty() || bitmap.width <= 0 || bitmap.height <= 0)
        return stored;
    stored.pixels.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
    for (int j = 0; j < bitmap.height; ++j)
    {
        for (int i = 0; i < bitmap.width; ++i)
        {
            // For a 3 by 2 bitmap, stored as three rows of two, pixel (0, 0) lands at 2 * 2 + 1 =
            // 5 and pixel (2, 1) at 0.
            const std::size_t target = stored.flipped
                                           ? static_cast<std::size_t>(bitmap.width - 1 - i) * bitmap.height +
                                                 (bitmap.height - 1 - j)
                                           : static_cast<std::size_t>(j) * bitmap.width + i;
            // Source rows are stepped by pitch, so padding after each row is left behind.
            stored.pixels[target] = bitmap.pixels[static_cast<std::size_t>(j) * bitmap.pitch + i];
        }
    }
    return stored;
}

void SetGlyphRasterizer(GlyphRasterizer* rasterizer)
{
    gRasterizer = rasterizer != nullptr ? rasterizer : &gNullRasterizer;
}

GlyphRasterizer& GetGlyphRasterizer()
{
    return *gRasterizer;
}

std::uint32_t GetFontCacheStamp()
{
    return gFontCacheStamp;
}

void AdvanceFontCacheStamp()
{
    ++gFontCacheStamp;
}
