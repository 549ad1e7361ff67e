/*
 * Checks how a dynamic font places glyphs in its texture: packing, turning, compacting, growing,
 * and what happens without a rasterizer. A fake rasterizer supplies bitmaps of chosen sizes with
 * recognisable pixels, and a recording device keeps each sub-image the font uploads. Tests ask the
 * font to cache a text and then compare its placed rectangles, free positions, character records
 * and texture size. Making a font already uploads a blank image, so tests that count uploads clear
 * the list first.
 */
#include "Runtime/Filters/Misc/Font.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Filters/Misc/GlyphRasterizer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "tests/Runtime/Filters/Misc/ScopedGlyphRasterizer.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// Glyph bitmaps of set sizes whose pixels number themselves.
class FakeGlyphRasterizer final : public GlyphRasterizer
{
public:

    // Counts the calls only; the fake needs no font data.
    void SetupDynamicFont(Font&) override { ++setups; }
    bool HasCharacterDynamic(Font&, std::uint16_t code) override { return sizes.count(code) != 0; }
    bool GetCharacterBitmap(Font&, std::uint16_t code, int, std::uint32_t style, GlyphBitmap& out) override
    {
        lastStyle = style;
        auto found = sizes.find(code);
        if (found == sizes.end())
            return false;
        out.width = found->second.first;
        out.height = found->second.second;
        // Three extra bytes per row make the pitch differ from the width, so code that copies the
        // bitmap as one run gives wrong pixels.
        out.pitch = out.width + 3;
        out.pixels.resize(static_cast<std::size_t>(out.pitch) * out.height);
        for (int j = 0; j < out.height; ++j)
            for (int i = 0; i < out.width; ++i)
                out.pixels[static_cast<std::size_t>(j) * out.pitch + i] = static_cast<std::uint8_t>(j * 16 + i);
        // The height is negative, as in the records the font makes from it, and the advance is one
        // more than the width so the two cannot be confused.
        out.vert = Rectf(1, 2, static_cast<float>(out.width), static_cast<float>(-out.height));
        out.advance = static_cast<float>(out.width + 1);
        return true;
    }

    std::map<std::uint16_t, std::pair<int, int>> sizes;
    int setups = 0;
    std::uint32_t lastStyle = 0;

private:
    // Declared last, so it is constructed after the other members and destroyed before them: the
    // rasterizer is not installed while its map is missing.
    ScopedGlyphRasterizer m_Installed{this};
};

// Keeps every sub-image upload.
class UploadRecordingDevice final : public RecordingGfxDevice
{
public:
    struct Upload
    {
        int x, y, width, height, format;
        std::vector<std::uint8_t> pixels;
    };
    void UploadTextureSubData2D(int, const std::uint8_t* data, int dataSize, int, int x, int y, int width,
                                int height, int format, int) override
    {
        // Copies the pixels, because the caller's buffer need not outlive the call.
        subUploads.push_back({x, y, width, height, format, std::vector<std::uint8_t>(data, data + dataSize)});
    }
    std::vector<Upload> subUploads;
};

namespace
{
// Widens each char to a 16-bit code, which is right for the plain ASCII texts used here.
std::vector<std::uint16_t> Text(const std::string& text)
{
    return std::vector<std::uint16_t>(text.begin(), text.end());
}
} // namespace

class FontGlyphCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { SetGfxDevice(&device); }
    // Objects are destroyed while the device is still set, and the device is removed last. A
    // test's own rasterizer is already gone by then, as locals end with the test body.
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroyObjectLocked(object);
        SetGfxDevice(nullptr);
    }

    // The order matters: the font must be dynamic before it is given names, since other fonts
    // refuse them, and the texture is set first so that it is there when the names set up the
    // cache.
    Font& DynamicFont(bool withTexture = true)
    {
        Font* font = NewTestObject<Font>();
        font->Reset();
        font->SetConvertCase(Font::kDynamicFont);
        font->SetGridFont(false);
        if (withTexture)
        {
            Texture2D* texture = NewTestObject<Texture2D>();
            m_Objects.push_back(texture);
            font->SetTexture(texture);
        }
        m_Objects.push_back(font);
        font->SetFontNames({"Sans"});
        return *font;
    }
    bool Cache(Font& font, const std::string& text, int size = 0, std::uint32_t style = 0)
    {
        const std::vector<std::uint16_t> codes = Text(text);
        return font.CacheFontForText(codes.data(), static_cast<int>(codes.size()), size, style);
    }

    UploadRecordingDevice device;

private:
    std::vector<Object*> m_Objects;
};

TEST_F(FontGlyphCacheTest, TheFirstGlyphGoesToTheCornerWithItsGap)
{
    FakeGlyphRasterizer rasterizer;
    rasterizer.sizes['A'] = {10, 12};
    Font& font = DynamicFont();
    font.SetDefaultStyle(4);
    device.subUploads.clear();

    ASSERT_TRUE(Cache(font, "A", 0, 1));
    // Request 1 and default style 4 combine to 5 for the rasterizer, while the record below keeps
    // the requested 1, which later lookups are compared with.
    EXPECT_EQ(rasterizer.lastStyle, 5u) << "the font's own style is added to the request";
    ASSERT_EQ(font.GetPlacedRects().size(), 1u);
    const Font::IntRect placed = font.GetPlacedRects().front();
    // One pixel is added on each axis, so 10 by 12 becomes 11 by 13 and neighbouring glyphs do not
    // bleed into each other.
    EXPECT_EQ(std::vector<int>({placed.x, placed.y, placed.width, placed.height}), (std::vector<int>{0, 0, 11, 13}));
    std::vector<std::pair<int, int>> free;
    for (const Font::Point& point : font.GetFreePositions())
        free.push_back({point.x, point.y});
    // Placing a glyph uses up its own corner and offers two new ones, to the right of it and below
    // it.
    EXPECT_EQ(free, (std::vector<std::pair<int, int>>{{11, 0}, {0, 13}}));

    const CharacterInfo& record = font.GetCharacterRects().front();
    // The texture rectangle covers the glyph without its gap. It starts at the glyph's far edge,
    // 12, and has a negative height.
    EXPECT_EQ(record.uv, Rectf(0, 12.0f / 256, 10.0f / 256, -12.0f / 256));
    EXPECT_EQ(record.vert, Rectf(1, 2, 10, -12));
    EXPECT_FLOAT_EQ(record.width, 11);
    EXPECT_EQ(record.style, 1u);
    EXPECT_FALSE(record.flipped);
    ASSERT_EQ(device.subUploads.size(), 1u);
    EXPECT_EQ(device.subUploads[0].width, 10);
    // Index 119 is row 11, column 9 in rows of 10, so it holds 185. Had the pitch of 13 been kept,
    // the same index would be row 9, column 2.
    EXPECT_EQ(device.subUploads[0].pixels[12 * 10 - 1], 11 * 16 + 9) << "rows packed without the pitch";
    EXPECT_TRUE(font.HasCharacterInTexture('A', 0, 1));

    device.subUploads.clear();
    ASSERT_TRUE(Cache(font, "A", 0, 1));
    EXPECT_TRUE(device.subUploads.empty()) << "a cached glyph is not rendered again";
}

TEST_F(FontGlyphCacheTest, AWideGlyphIsStoredTurned)
{
    FakeGlyphRasterizer rasterizer;
    rasterizer.sizes['W'] = {12, 5};
    Font& font = DynamicFont();
    device.subUploads.clear();
    ASSERT_TRUE(Cache(font, "W"));

    ASSERT_EQ(device.subUploads.size(), 1u);
    const UploadRecordingDevice::Upload& upload = device.subUploads[0];
    EXPECT_EQ(upload.width, 5);
    EXPECT_EQ(upload.height, 12);
    // A pixel at column i, row j moves to row 11 - i, column 4 - j. The source's first pixel thus
    // ends up last, at 11 * 5 + 4 = 59.
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 12; ++i)
            ASSERT_EQ(upload.pixels[static_cast<std::size_t>(11 - i) * 5 + (4 - j)], j * 16 + i) << i << "," << j;
    EXPECT_TRUE(font.GetCharacterRects().front().flipped);
    Rectf vert;
    Rectf uv;
    bool flipped = false;
    font.GetCharacterRenderInfo('W', 0, 0, vert, uv, flipped);
    EXPECT_TRUE(flipped);
    // The texture rectangle has the size as stored, 5 by 12, so whoever draws the glyph needs the
    // flipped flag to turn it back.
    EXPECT_EQ(uv, Rectf(0, 12.0f / 256, 5.0f / 256, -12.0f / 256));
}

TEST_F(FontGlyphCacheTest, AFullTextureIsCompactedThenGrownUpToItsLimit)
{
    FakeGlyphRasterizer rasterizer;
    rasterizer.sizes['a'] = {200, 200};
    rasterizer.sizes['b'] = {200, 200};
    rasterizer.sizes['c'] = {200, 200};
    rasterizer.sizes['d'] = {200, 200};
    Font& font = DynamicFont();

    ASSERT_TRUE(Cache(font, "a"));
    // Marks the start of a new period of use; glyphs not asked for since may be thrown out.
    AdvanceFontCacheStamp();
    // 'a' is no longer in use: compaction alone makes room for 'b'.
    ASSERT_TRUE(Cache(font, "b"));
    EXPECT_EQ(font.GetTexWidth(), 256u);
    EXPECT_EQ(font.GetTexHeight(), 256u);
    EXPECT_EQ(font.GetCharacterRects().size(), 1u);
    EXPECT_FALSE(font.HasCharacterInTexture('a'));

    // Now 'b' is still in use and must stay. Two glyphs need 402 pixels one way, so the height
    // doubles.
    ASSERT_TRUE(Cache(font, "bc"));
    EXPECT_EQ(font.GetTexHeight(), 512u);
    EXPECT_EQ(font.GetTexWidth(), 256u);
    // A third glyph does not fit in one column of 512, so the width doubles as well.
    ASSERT_TRUE(Cache(font, "bcd"));
    EXPECT_EQ(font.GetTexWidth(), 512u);
    EXPECT_EQ(font.GetTexHeight(), 512u);
    EXPECT_EQ(font.GetCharacterRects().size(), 3u);

    // One side is 5000, above the limit of 4096, so the glyph fits neither upright nor turned. The
    // texture is left at its largest size after the failure.
    rasterizer.sizes['z'] = {5000, 4000};
    LogCapture log;
    EXPECT_FALSE(Cache(font, "z"));
    EXPECT_TRUE(log.Contains("Failed to generate dynamic font texture, because all the needed characters do not fit "
                             "onto a single texture. Try using less text or a smaller font size."));
    EXPECT_EQ(font.GetTexWidth(), 4096u);
    EXPECT_EQ(font.GetTexHeight(), 4096u);
}

TEST_F(FontGlyphCacheTest, GrowthAlternatesStartingWithTheHeight)
{
    FakeGlyphRasterizer rasterizer;
    rasterizer.sizes['q'] = {400, 700};
    Font& font = DynamicFont();
    // The glyph needs 401 by 701. The texture goes from 256 by 256 to 256 by 512, 512 by 512 and
    // then 512 by 1024, where it fits. Growing the width first would end at 1024 by 1024.
    ASSERT_TRUE(Cache(font, "q"));
    EXPECT_EQ(font.GetTexWidth(), 512u);
    EXPECT_EQ(font.GetTexHeight(), 1024u);
    ASSERT_EQ(font.GetPlacedRects().size(), 1u);
}

TEST_F(FontGlyphCacheTest, FreeRectanglesStayInsideAndOnlyTouchTheirNeighbours)
{
    FakeGlyphRasterizer rasterizer;
    rasterizer.sizes['A'] = {10, 12};
    Font& font = DynamicFont();
    ASSERT_TRUE(Cache(font, "A"));
    // The placed glyph covers 11 by 13 pixels from the corner. The first two rectangles only touch
    // its edges, the third shares one pixel with it, the fourth starts left of the texture, and
    // the fifth ends at 257, one past the right side.
    const Font::IntRect cases[] = {{11, 0, 5, 5}, {0, 13, 5, 5}, {10, 12, 5, 5}, {-1, 20, 5, 5}, {252, 0, 5, 5}};
    const bool free[] = {true, true, false, false, false};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(font.IsRectFree(cases[i]), free[i]) << i;
}

TEST_F(FontGlyphCacheTest, WithoutARasterizerADynamicFontStaysEmpty)
{
    ScopedGlyphRasterizer none(nullptr);
    // Must be in place before the font is made, because the message is logged while the names are
    // set.
    LogCapture log;
    Font& font = DynamicFont();
    EXPECT_TRUE(log.Contains("Dynamic Font Rendering is not supported on this platform!"));
    EXPECT_FALSE(font.HasCharacter('A'));
    ASSERT_FALSE(device.subUploads.empty());
    // The last upload is the blank image the cache starts from: 256 by 256, all zero.
    const UploadRecordingDevice::Upload& reset = device.subUploads.back();
    EXPECT_EQ(reset.width, 256);
    EXPECT_EQ(reset.format, 1);
    EXPECT_EQ(std::count(reset.pixels.begin(), reset.pixels.end(), 0), 256 * 256);

    device.subUploads.clear();
    // Having no rasterizer is not a failure: characters that cannot be rendered are skipped, and
    // caching succeeds with nothing placed. A font without a texture, at the end of this test,
    // does fail.
    EXPECT_TRUE(Cache(font, "Hello"));
    EXPECT_TRUE(font.GetCharacterRects().empty());
    EXPECT_TRUE(device.subUploads.empty());
    float width = font.GetCharacterWidth('H');
    EXPECT_FLOAT_EQ(width, 0);

    Font& untextured = DynamicFont(false);
    EXPECT_FALSE(Cache(untextured, "Hello"));
}
