/*
 * Packs the glyphs of a dynamic font into its Alpha8 texture as texts ask for them.
 * CacheFontForText turns a text into requests and hands each glyph not yet cached to
 * AddCharacterToTexture, which renders it, finds room through PlaceRect, uploads the pixels and
 * records where they lie. A failed placement means the texture is full, and the whole request list
 * then starts again on an emptied or larger texture. Character records, placed rectangles and free
 * corners describe the same texture contents, so ResetCachedTexture clears them together.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Filters/Misc/GlyphRasterizer.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
// Applies to each side; 4096 itself is accepted, and growing past it makes ResetCachedTexture
// fail.
constexpr unsigned kMaximumTextureSide = 4096;

// Size and style travel with each code because glyphs carried over a compaction may differ from
// those of the text being cached.
struct GlyphRequest
{
    std::uint16_t code;
    int size;
    std::uint32_t style;
};

// Touching edges do not overlap: a rect at x 0 with width 11 leaves x 11 free.
bool Overlaps(const Font::IntRect& a, const Font::IntRect& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
} // namespace

Texture2D* Font::GetCacheTexture() const
{
    return DynamicCast<Texture2D>(m_Texture.Resolve());
}

void Font::UploadToCacheTexture(Texture2D& texture, const std::uint8_t* pixels, int x, int y, int width,
                                int height) const
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const int colorSpace = GetActiveColorSpace() == kLinearColorSpace ? texture.GetStoredColorSpace() : 0;
    // Alpha8 takes one byte per pixel, so width * height is also the size in bytes.
    device->UploadTextureSubData2D(texture.GetTextureID(), pixels, width * height, 0, x, y, width, height,
                                   kTexFormatAlpha8, colorSpace);
}

bool Font::ResetCachedTexture()
{
    m_CharacterRects.clear();
    RebuildCharacterLookup();
    if (m_TexWidth > kMaximumTextureSide || m_TexHeight > kMaximumTextureSide)
    {
        LogConsoleMessage("Failed to generate dynamic font texture, because all the needed characters do not fit "
                          "onto a single texture. Try using less text or a smaller font size.",
                          0, __FILE__, __LINE__, kLogError, GetInstanceID());
        // Brings the doubled side back to the limit, so a later call can try again at 4096 instead
        // of failing this check forever.
        m_TexWidth = kMaximumTextureSide;
        m_TexHeight = kMaximumTextureSide;
        return false;
    }
    Texture2D* texture = GetCacheTexture();
    if (texture == nullptr)
        return false;
    texture->MakeUnreadable();
    const int width = static_cast<int>(m_TexWidth);
    const int height = static_cast<int>(m_TexHeight);
    if (texture->GetDataWidth() != width || texture->GetDataHeight() != height)
    {
        if (!texture->InitTexture(width, height, kTexFormatAlpha8, 0, 1))
            return false;
        texture->UpdateImageData();
    }
    // Glyph uploads do not cover the padding, so old pixels would stay visible there without this
    // clear.
    dynamic_array<std::uint8_t> zeros(kMemFontTemp);
    zeros.SetSizeFilled(static_cast<std::size_t>(width) * height, 0);
    UploadToCacheTexture(*texture, zeros.data(), 0, 0, width, height);

    m_FreePositions.clear();
    m_FreePositions.insert({0, 0});
    m_PlacedRects.clear();
    // Clearing the set invalidated the cursor, so it is set again once the first corner is in.
    m_PositionCursor = m_FreePositions.begin();
    // Laid-out texts point into the old texture.
    TextMeshGenerator2::Flush();
    return true;
}

bool Font::IsRectFree(const IntRect& rect) const
{
    if (rect.x < 0 || rect.y < 0 || rect.x + rect.width > static_cast<int>(m_TexWidth) ||
        rect.y + rect.height > static_cast<int>(m_TexHeight))
        return false;
    return std::none_of(m_PlacedRects.begin(), m_PlacedRects.end(),
                        [&rect](const IntRect& placed) { return Overlaps(rect, placed); });
}

// Tries the free corners from the cursor on, wrapping once to the start. In an empty 256 by 256
// texture an 11 by 13 rect lands at (0, 0) and leaves the corners (11, 0) and (0, 13); the next
// search tries (11, 0) first, its sum being smaller. The size passed in includes the padding.
bool Font::PlaceRect(int width, int height, IntRect& outRect)
{
    FreePositions::iterator candidate = m_PositionCursor;
    while (true)
    {
        if (candidate == m_FreePositions.end())
        {
            // One more pass from the start, unless this one began there.
            if (m_PositionCursor == m_FreePositions.begin())
                return false;
            m_PositionCursor = m_FreePositions.begin();
            candidate = m_PositionCursor;
            continue;
        }
        IntRect rect{candidate->x, candidate->y, width, height};
        if (!IsRectFree(rect))
        {
            // The corner stays in the set, since a smaller glyph may still fit there.
            ++candidate;
            continue;
        }
        // Slide towards the edges the texture fills from, never onto them.
        while (rect.x - 1 > 0 && IsRectFree({rect.x - 1, rect.y, width, height}))
            --rect.x;
        while (rect.y - 1 > 0 && IsRectFree({rect.x, rect.y - 1, width, height}))
            --rect.y;
        m_PlacedRects.push_back(rect);
        // Taken before the erase, which invalidates candidate. New corners that sort before the
        // cursor are reached after the next wrap.
        m_PositionCursor = std::next(candidate);
        m_FreePositions.erase(candidate);
        m_FreePositions.insert({rect.x + rect.width, rect.y});
        m_FreePositions.insert({rect.x, rect.y + rect.height});
        outRect = rect;
        return true;
    }
}

// Returns false only when no room is found, which the caller takes as a full texture. A glyph that
// fails to render still gets a rect and a record.
bool Font::AddCharacterToTexture(std::uint16_t code, int size, std::uint32_t style)
{
    GlyphBitmap bitmap;
    if (!GetGlyphRasterizer().GetCharacterBitmap(*this, code, size, style | m_DefaultStyle, bitmap))
        bitmap = GlyphBitmap();
    const StoredGlyph stored = StoreGlyph(bitmap);
    const bool hasPixels = !stored.pixels.empty();
    const int storedWidth = stored.width;
    const int storedHeight = stored.height;

    IntRect rect;
    if (!PlaceRect(storedWidth + m_GlyphPadding, storedHeight + m_GlyphPadding, rect))
        return false;
    if (hasPixels)
    {
        if (Texture2D* texture = GetCacheTexture())
            UploadToCacheTexture(*texture, stored.pixels.data(), rect.x, rect.y, storedWidth, storedHeight);
    }
    const auto textureWidth = static_cast<float>(m_TexWidth);
    const auto textureHeight = static_cast<float>(m_TexHeight);
    // Starts at the far edge with a negative height and leaves out the padding. A 10 by 12 glyph
    // at (0, 0) in a 256 by 256 texture gets v 0.046875 and height -0.046875.
    const Rectf uv(rect.x / textureWidth, (rect.y + storedHeight) / textureHeight, storedWidth / textureWidth,
                   -storedHeight / textureHeight);
    AddCharacterInfo(uv, bitmap.vert, bitmap.advance, code, stored.flipped, size, style);
    return true;
}

void Font::AddCharacterInfo(const Rectf& uv, const Rectf& vert, float advance, std::uint16_t code, bool flipped,
                            int size, std::uint32_t style)
{
    CharacterInfo record;
    record.index = static_cast<std::uint32_t>(code - m_AsciiStartOffset);
    record.uv = uv;
    record.vert = vert;
    record.width = advance;
    // Lookups treat the font's own size as 0, so a record holding the real number would not be
    // found.
    record.size = size == m_FontSize ? 0 : size;
    // The style as requested, without the default style that was added for rendering, so that it
    // matches later requests.
    record.style = style;
    record.usedStamp = GetFontCacheStamp();
    record.flipped = flipped;
    m_CharacterRects.push_back(record);
    InsertCharacterInfo(record);
}

bool Font::CacheFontForText(const std::uint16_t* text, int count, int size, std::uint32_t style)
{
    if (!IsDynamic())
        return true;
    if (m_Texture.Resolve() == nullptr && !ResetCachedTexture())
        return false;

    std::vector<GlyphRequest> requests;
    for (int i = 0; i < count; ++i)
        requests.push_back({text[i], size, style});
    GlyphRasterizer& rasterizer = GetGlyphRasterizer();
    bool compacted = false;
    for (std::size_t i = 0; i < requests.size(); ++i)
    {
        const GlyphRequest request = requests[i];
        if (!rasterizer.HasCharacterDynamic(*this, request.code) ||
            HasCharacterInTexture(request.code, request.size, request.style) ||
            AddCharacterToTexture(request.code, request.size, request.style))
            continue;
        // Full: first start again with only the glyphs still in use, then
        // grow the smaller side (the height when square).
        if (!compacted)
        {
            compacted = true;
            // Must run before the reset below, which clears these records. Glyphs that the text
            // also requests appear twice, but the second one is then found in the texture.
            for (const CharacterInfo& record : m_CharacterRects)
            {
                if (record.usedStamp == GetFontCacheStamp())
                    requests.push_back({static_cast<std::uint16_t>(record.index), record.size, record.style});
            }
        }
        else if (m_TexWidth < m_TexHeight)
            m_TexWidth *= 2;
        else
            m_TexHeight *= 2;
        if (!ResetCachedTexture())
            return false;
        // The loop increment turns this into 0. All requests are repeated because the reset
        // dropped the glyphs already placed.
        i = static_cast<std::size_t>(-1);
    }
    // Glyphs have moved, so meshes built with the old texture coordinates must be laid out again.
    if (compacted)
        RebuildAllTextMeshes();
    return true;
}

void Font::SetFontNames(const std::vector<std::string>& names)
{
    if (!IsDynamic())
    {
        LogConsoleMessage("Font.names can only be set for dynamic fonts.", 0, __FILE__, __LINE__, kLogError,
                          GetInstanceID());
        return;
    }
    m_FontNames = names;
    GlyphRasterizer& rasterizer = GetGlyphRasterizer();
    // The cached glyphs came from the faces closed here, so the texture is emptied after the new
    // setup.
    rasterizer.DestroyDynamicFont(*this);
    rasterizer.SetupDynamicFont(*this);
    ResetCachedTexture();
}
