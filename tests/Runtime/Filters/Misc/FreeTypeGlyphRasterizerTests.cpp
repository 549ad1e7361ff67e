/*
 * Runs the FreeType glyph rasterizer through a real Font and compares the result with what
 * FreeType gives when called directly. The fixture installs the rasterizer for the length of each
 * test, builds dynamic fonts of size 16 and destroys them afterwards. The tests go from single
 * bitmaps, through caching text in the font's texture and an overflow of that texture, to font
 * data that cannot be read.
 */
#include "Runtime/Filters/Misc/FreeTypeGlyphRasterizer.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Graphics/Texture2D.h"
#include "tests/Runtime/Filters/Misc/ScopedGlyphRasterizer.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// What FreeType itself reports for a character of DejaVu Sans.
struct Reference
{
    int width = 0;
    int rows = 0;
    float advance = 0.0f;
};

// Opens its own library and face, so the expected values don't pass through the engine's
// rasterizer. A failure at any step leaves the zeros in place, and the comparison in the calling
// test then fails.
Reference ReferenceGlyph(char character, int pixelSize)
{
    Reference reference;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return reference;
    if (FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &face) == 0)
    {
        // A width of 0 tells FreeType to use the same value as the height.
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
        if (FT_Load_Char(face, static_cast<FT_ULong>(character), FT_LOAD_RENDER) == 0)
        {
            // The glyph slot belongs to the face, so its values are copied out before
            // FT_Done_Face.
            reference.width = static_cast<int>(face->glyph->bitmap.width);
            reference.rows = static_cast<int>(face->glyph->bitmap.rows);
            // The advance is in 26.6 fixed point, 64 units to a pixel: 640 becomes 10.0.
            reference.advance = static_cast<float>(face->glyph->advance.x) / 64.0f;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return reference;
}
} // namespace

class FreeTypeGlyphRasterizerTest : public ::testing::Test
{
protected:
    // Runs before the fixture's members are destroyed, so the fonts go while the FreeType
    // rasterizer is still installed.
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroyObjectLocked(object);
    }

    // With no data the face has to be found by the name "DejaVu Sans", the same face
    // ReferenceGlyph opens. The names are set last, once mode, size, data and texture are in
    // place.
    Font& DynamicFont(std::vector<char> data = {})
    {
        Font* font = NewTestObject<Font>();
        font->Reset();
        font->SetConvertCase(Font::kDynamicFont);
        font->SetGridFont(false);
        font->SetFontSize(16);
        font->GetFontData() = std::move(data);
        Texture2D* texture = NewTestObject<Texture2D>();
        font->SetTexture(texture);
        m_Objects.push_back(font);
        m_Objects.push_back(texture);
        font->SetFontNames({"DejaVu Sans"});
        return *font;
    }
    // Widens each char to one 16-bit code, so the text should be plain ASCII.
    bool Cache(Font& font, const std::string& text, int size = 0)
    {
        const std::vector<std::uint16_t> codes(text.begin(), text.end());
        return font.CacheFontForText(codes.data(), static_cast<int>(codes.size()), size, 0);
    }

    ScopedGlyphRasterizer m_FreeType{&GetFreeTypeGlyphRasterizer()};

private:
    std::vector<Object*> m_Objects;
};

TEST_F(FreeTypeGlyphRasterizerTest, GlyphsMatchFreeTypesOwnReport)
{
    Font& font = DynamicFont();
    GlyphBitmap bitmap;
    ASSERT_TRUE(GetGlyphRasterizer().GetCharacterBitmap(font, 'I', 0, 0, bitmap));
    // Must equal the font size set in DynamicFont, because the bitmap was asked for with size 0.
    const Reference reference = ReferenceGlyph('I', 16);
    EXPECT_EQ(bitmap.width, reference.width);
    EXPECT_EQ(bitmap.height, reference.rows);
    EXPECT_FLOAT_EQ(bitmap.advance, reference.advance);
    EXPECT_EQ(bitmap.vert.width, static_cast<float>(bitmap.width));
    // The quad extends downwards from its top edge, hence the negative height.
    EXPECT_EQ(bitmap.vert.height, -static_cast<float>(bitmap.height));
    EXPECT_LE(bitmap.vert.y, 0.0f) << "measured down from the line's top";
    EXPECT_TRUE(std::any_of(bitmap.pixels.begin(), bitmap.pixels.end(), [](std::uint8_t p) { return p == 255; }));

    // The last number selects the style, 1 for bold and 2 for slanted. Both must come out wider
    // than the plain glyph; no exact width is expected.
    GlyphBitmap bold;
    ASSERT_TRUE(GetGlyphRasterizer().GetCharacterBitmap(font, 'I', 0, 1, bold));
    EXPECT_GT(bold.width, bitmap.width);
    GlyphBitmap slanted;
    ASSERT_TRUE(GetGlyphRasterizer().GetCharacterBitmap(font, 'I', 0, 2, slanted));
    EXPECT_GT(slanted.width, bitmap.width);

    EXPECT_TRUE(font.HasCharacter('I'));
    // U+FFFF is a Unicode noncharacter, so no glyph is expected for it.
    EXPECT_FALSE(font.HasCharacter(0xFFFF));
}

TEST_F(FreeTypeGlyphRasterizerTest, CachingATextAddsEachDistinctGlyphOnce)
{
    Font& font = DynamicFont();
    ASSERT_TRUE(Cache(font, "Hello"));
    // Five letters, but 'l' occurs twice: H, e, l, o.
    EXPECT_EQ(font.GetCharacterRects().size(), 4u);
    const float advance = font.GetCharacterWidth('H');
    EXPECT_FLOAT_EQ(advance, ReferenceGlyph('H', 16).advance);
}

TEST_F(FreeTypeGlyphRasterizerTest, AnOverflowKeepsOnlyTheGlyphsOfTheCurrentPass)
{
    Font& font = DynamicFont();
    ASSERT_TRUE(Cache(font, "Hello"));
    // Starts a new pass, so the glyphs of "Hello" no longer belong to the current one when the
    // large text needs room.
    AdvanceFontCacheStamp();
    // Glyphs this large cannot all share the first texture.
    ASSERT_TRUE(Cache(font, "WXYZ", 200));
    EXPECT_GT(font.GetTexWidth() * font.GetTexHeight(), 256u * 256u);
    EXPECT_FALSE(font.HasCharacterInTexture('H'));
    // The size has to be named here, as these glyphs were cached at 200 and not at the font's own
    // size.
    for (char character : std::string("WXYZ"))
        EXPECT_TRUE(font.HasCharacterInTexture(static_cast<std::uint16_t>(character), 200)) << character;
}

TEST_F(FreeTypeGlyphRasterizerTest, FontDataFreeTypeCannotReadRendersNothing)
{
    // Has to exist before the font is made, since the message is logged while DynamicFont runs.
    LogCapture log;
    Font& font = DynamicFont({'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_FALSE(font.HasCharacter('A'));
    // A character without a glyph doesn't make caching fail; it just adds no rect.
    EXPECT_TRUE(Cache(font, "A"));
    EXPECT_TRUE(font.GetCharacterRects().empty());
    EXPECT_EQ(log.Count(), 1u) << "reported once";
}
