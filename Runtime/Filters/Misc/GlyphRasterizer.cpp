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
