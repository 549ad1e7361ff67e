/*
 * Checks fonts that are not drawn dynamically: their stored form, the lookup of characters by
 * record or by grid cell, and widths, spacing, kerning and case conversion. Fixture helpers make a
 * font, fill in its data and then call FinishLoad, which prepares the lookups, so data set
 * directly has to be in place before that call. Storage tests compare raw bytes or the type tree.
 * Wrong use is expected to log a message and fall back to a usable value.
 */
#include "Runtime/Filters/Misc/Font.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// The width is also used in the vertex rectangle, so records that differ only in width can still
// be told apart.
CharacterInfo Record(std::uint32_t index, float width)
{
    CharacterInfo record;
    record.index = index;
    record.width = width;
    record.uv = Rectf(0.25f, 0.5f, 0.125f, 0.0625f);
    record.vert = Rectf(1, -2, width, -3);
    return record;
}

// Looks a field up by name. When it is missing, the failure is recorded and the node itself is
// returned, so nested calls can go on without a null check.
const TypeTree& Child(const TypeTree& node, const std::string& name)
{
    for (const TypeTree& child : node.m_Children)
    {
        if (child.m_Name == name)
            return child;
    }
    ADD_FAILURE() << "no child " << name;
    return node;
}
} // namespace

class FontTest : public ::testing::Test
{
protected:
    // Destroys what the helpers made, in the order of making; a test does not free its fonts or
    // textures itself.
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroyObjectLocked(object);
    }

    // As the engine makes one at run time: constructed, then reset.
    Font& NewFont()
    {
        Font* font = NewTestObject<Font>();
        font->Reset();
        m_Objects.push_back(font);
        return *font;
    }
    // Makes a font that finds characters by record instead of by grid cell. The records are moved
    // in before FinishLoad, which resolves their indices and builds the lookup.
    Font& CharacterRectFont(std::vector<CharacterInfo> records, int fontSize = 0)
    {
        Font& font = NewFont();
        font.SetGridFont(false);
        font.SetFontSize(fontSize);
        font.GetCharacterRects() = std::move(records);
        font.FinishLoad(1);
        return font;
    }
    Texture2D& NewTexture(int width, int height)
    {
        Texture2D* texture = NewTestObject<Texture2D>();
        texture->InitTexture(width, height, 1, 0, 1);
        m_Objects.push_back(texture);
        return *texture;
    }
    // Writes the font and loads the bytes into a new one, including FinishLoad, as a load from
    // storage would.
    Font& Reread(Font& font)
    {
        Font& copy = NewFont();
        ReadObjectBytes(copy, WriteObjectBytes(font));
        copy.FinishLoad(1);
        return copy;
    }

private:
    std::vector<Object*> m_Objects;
};

TEST_F(FontTest, TheStoredFormNamesEveryFieldInOrder)
{
    Font& font = NewFont();
    TypeTree tree;
    BuildTypeTree(font, tree, 0);
    EXPECT_EQ(tree.m_Type, "Font");
    EXPECT_EQ(tree.m_Version, 3);
    std::vector<std::string> fields;
    for (const TypeTree& child : tree.m_Children)
        fields.push_back(child.m_Name + " " + child.m_Type);
    // The order is part of the format, as the fields are read back in sequence. The size is stored
    // as a float although the font hands it out as a whole number.
    EXPECT_EQ(fields, (std::vector<std::string>{
                          "m_Name string", "m_AsciiStartOffset int", "m_FontCountX int", "m_FontCountY int",
                          "m_Kerning float", "m_LineSpacing float", "m_PerCharacterKerning vector",
                          "m_ConvertCase int", "m_DefaultMaterial PPtr<Material>", "m_CharacterRects vector",
                          "m_Texture PPtr<Texture>", "m_KerningValues map", "m_GridFont bool", "m_FontData vector",
                          "m_FontSize float", "m_Ascent float", "m_DefaultStyle unsigned int",
                          "m_FontNames vector"}));
    EXPECT_NE(Child(tree, "m_PerCharacterKerning").m_MetaFlag & 0x40000u, 0u);
    // A vector is stored as a node "Array" whose element is called "data", so reaching a record
    // takes three steps. The kerning map below has the same shape, with the pair of codes as its
    // key.
    const TypeTree& record = Child(Child(Child(tree, "m_CharacterRects"), "Array"), "data");
    EXPECT_EQ(record.m_Type, "CharacterInfo");
    EXPECT_EQ(record.m_Version, 2);
    EXPECT_EQ(Child(record, "index").m_Type, "unsigned int");
    const TypeTree& kerning = Child(Child(Child(tree, "m_KerningValues"), "Array"), "data");
    EXPECT_EQ(Child(Child(kerning, "first"), "first").m_Type, "UInt16");
}

TEST_F(FontTest, RoundTripsByteForByteWithFortyByteRecords)
{
    // One code lies below 256 and one above, so both ways of looking up a character are filled.
    Font& font = CharacterRectFont({Record(65, 7), Record(300, 9)}, 16);
    font.SetName("Sans");
    font.SetAsciiStartOffset(0);
    font.GetPerCharacterKerning() = {{65, 1.5f}};
    font.GetKerningValues().push_back({{65, 86}, -1.25f});
    font.GetFontData() = {'a', 'b', 'c'};
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(font);
    Font& copy = Reread(font);
    // Writing the copy again must give the same bytes, which also shows that FinishLoad changes
    // nothing that is stored.
    EXPECT_EQ(WriteObjectBytes(copy), bytes);
    EXPECT_EQ(copy.GetFontSize(), 16);
    EXPECT_FLOAT_EQ(copy.GetCharacterWidth(300), 9);

    font.GetCharacterRects().push_back(Record(66, 1));
    // One more record adds exactly 40 bytes.
    EXPECT_EQ(WriteObjectBytes(font).size(), bytes.size() + 40);
    font.GetKerningValues().push_back({{66, 86}, 1});
    // Counted from the original size: 40 for the record added above and 8 for the kerning pair,
    // made of two 16-bit codes and a float.
    EXPECT_EQ(WriteObjectBytes(font).size(), bytes.size() + 48);
}

TEST_F(FontTest, AStoredSizeIsTruncatedAndADynamicFontStoresNoRecords)
{
    // The size 77 is picked so that its float bytes can be found in the stream; the record's
    // values do not contain it.
    Font& font = CharacterRectFont({Record(65, 7)}, 77);
    std::vector<std::uint8_t> bytes = WriteObjectBytes(font);
    const float stored = 77.0f;
    const float fractional = 12.7f;
    auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const std::uint8_t*>(&stored),
                          reinterpret_cast<const std::uint8_t*>(&stored) + 4);
    ASSERT_NE(at, bytes.end());
    std::memcpy(&*at, &fractional, 4);
    Font& reread = NewFont();
    ReadObjectBytes(reread, bytes);
    // 12.7 becomes 12 and not 13, so the fraction is cut off instead of rounded.
    EXPECT_EQ(reread.GetFontSize(), 12);

    font.SetConvertCase(Font::kDynamicFont);
    const std::vector<std::uint8_t> dynamicBytes = WriteObjectBytes(font);
    // The font has one record of 40 bytes, and that is exactly what is missing from the stored
    // form.
    EXPECT_EQ(dynamicBytes.size(), bytes.size() - 40);
    EXPECT_EQ(font.GetCharacterRects().size(), 1u) << "only the stored list is empty";
}

TEST_F(FontTest, RecordsServeTheirIndexWithTheTableKeepingTheLaterAndTheListTheEarlier)
{
    // Records start out marked as taking their position in the list as their index; the tests
    // below overwrite some of them with fixed codes.
    std::vector<CharacterInfo> records(6, Record(CharacterInfo::kOwnPosition, 0));
    records[0] = Record(40, 1);
    records[1] = Record(40, 2);
    records[2] = Record(300, 3);
    records[3] = Record(300, 4);
    records[5] = Record(CharacterInfo::kOwnPosition, 5);
    Font& font = CharacterRectFont(records);
    EXPECT_FLOAT_EQ(font.GetCharacterWidth(5), 5);
    // FinishLoad has replaced the mark with the position, so the last record answers to code 5.
    EXPECT_EQ(font.GetCharacterRects()[5].index, 5u);
    // Both codes occur twice. Code 40 is served from the table, where the second record overwrote
    // the first, while 300 is searched in the list, where the first match wins.
    EXPECT_FLOAT_EQ(font.GetCharacterWidth(40), 2);
    EXPECT_FLOAT_EQ(font.GetCharacterWidth(300), 3);

    LogCapture log;
    // The outputs start with values other than the expected ones, so a lookup that left them
    // untouched would be noticed.
    Rectf vert(1, 1, 1, 1);
    Rectf uv(1, 1, 1, 1);
    bool flipped = true;
    font.GetCharacterRenderInfo(77, 0, 0, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf());
    EXPECT_EQ(uv, Rectf());
    EXPECT_FALSE(flipped);
    EXPECT_FLOAT_EQ(font.GetCharacterWidth(1000), 0);
    EXPECT_FALSE(font.HasCharacter(77));
    EXPECT_TRUE(font.HasCharacter(40));
    // An unknown character is an ordinary case and logs nothing.
    EXPECT_EQ(log.Count(), 0u);
}

TEST_F(FontTest, GridCellsCountRowByRowFromTheTop)
{
    Font& font = NewFont();
    // Kerning per character scales the general one: 18 gets 0.5 * 2 = 1, while 17 has no entry and
    // keeps 2.
    font.GetPerCharacterKerning() = {{18, 0.5f}};
    font.SetKerning(2);
    font.FinishLoad(1);
    Rectf vert;
    Rectf uv;
    bool flipped = true;
    font.GetCharacterRenderInfo(17, 0, 0, vert, uv, flipped);
    EXPECT_EQ(vert, Rectf(0, 0, 1, -1));
    // Code 17 in a grid of 16 columns is row 1, column 1. Rows count from the top but v runs from
    // the bottom, so the lower edge of the cell is at 1 - 2/16.
    EXPECT_FLOAT_EQ(uv.x, 1.0f / 16);
    EXPECT_FLOAT_EQ(uv.y, 1.0f - 2.0f / 16);
    EXPECT_FLOAT_EQ(uv.width, 1.0f / 16);
    EXPECT_FLOAT_EQ(uv.height, 1.0f / 16);
    EXPECT_FALSE(flipped);
    EXPECT_FLOAT_EQ(font.GetCharacterWidth(17), 2);
    EXPECT_FLOAT_EQ(font.GetCharacterWidth(18), 1);
    // The grid has 16 * 16 = 256 cells, so 255 is the last code it can serve.
    EXPECT_TRUE(font.HasCharacter(255));
    EXPECT_FALSE(font.HasCharacter(256));
}

TEST_F(FontTest, ThePixelScaleComesFromTheTexturesCellWidth)
{
    Font& font = NewFont();
    font.FinishLoad(1);
    {
        LogCapture log;
        // Without a texture the scale falls back to 1 and the problem is logged.
        EXPECT_FLOAT_EQ(font.GetPixelScale(), 1.0f);
        EXPECT_TRUE(log.Contains("Unable to find texture for font"));
    }
    font.SetTexture(&NewTexture(256, 256));
    // 256 pixels over 16 columns make cells 16 pixels wide, and the scale is one over that width.
    EXPECT_FLOAT_EQ(font.GetPixelScale(), 1.0f / 16);
    font.SetTexture(&NewTexture(8, 8));
    // 8 / 16 is 0 in whole numbers; the cell width is held at 1 or more, so there is no division
    // by zero.
    EXPECT_FLOAT_EQ(font.GetPixelScale(), 1.0f) << "a texture narrower than the grid";

    font.SetGrid(0, 0);
    font.FinishLoad(1);
    Rectf vert;
    Rectf uv;
    bool flipped = false;
    font.GetCharacterRenderInfo(3, 0, 0, vert, uv, flipped);
    EXPECT_FLOAT_EQ(uv.width, 1.0f) << "a grid of no cells counts as one";
    // With a single cell the whole width of 8 pixels belongs to it.
    EXPECT_FLOAT_EQ(font.GetPixelScale(), 1.0f / 8);
}

TEST_F(FontTest, LineSpacingScalesWithTheAskedSize)
{
    Font& font = CharacterRectFont({}, 16);
    font.SetLineSpacing(20);
    // 20 * 32 / 16 = 40. A requested size of 0 means the font's own size, so the spacing stays 20.
    EXPECT_FLOAT_EQ(font.GetLineSpacing(32), 40);
    EXPECT_FLOAT_EQ(font.GetLineSpacing(0), 20);
    font.SetFontSize(0);
    // A font with no size of its own cannot be scaled, and the spacing is returned as it is
    // instead of being divided by 0.
    EXPECT_FLOAT_EQ(font.GetLineSpacing(32), 20);
}

TEST_F(FontTest, CaseConversionWorksOnTheLowByte)
{
    Font& font = CharacterRectFont({Record(33, 6)});
    font.SetAsciiStartOffset(32);
    font.SetConvertCase(Font::kUpperCase);
    // 'a' (97) becomes 'A' (65), and less the offset of 32 that is 33, the index of the one
    // record.
    EXPECT_EQ(font.GetCharacterIndex('a'), 33);
    EXPECT_FLOAT_EQ(font.GetCharacterWidth('a'), 6);
    // A code with the top bit set gives a negative index, which has to count as absent and must
    // not be used to reach into the table.
    EXPECT_LT(font.GetCharacterIndex(0xE9), 0);
    EXPECT_FALSE(font.HasCharacter(0xE9));
    font.SetConvertCase(Font::kLowerCase);
    // The opposite direction: 'A' becomes 97, and the index is 65.
    EXPECT_EQ(font.GetCharacterIndex('A'), 'a' - 32);
}

TEST_F(FontTest, SizeOverridesAreOnlyForDynamicFonts)
{
    Font& font = CharacterRectFont({Record('x', 4)}, 16);
    const std::string message = "Font size and style overrides are only supported for dynamic fonts.";
    LogCapture log;
    // Asking for the font's own size of 16 is no override, so nothing is logged.
    EXPECT_FLOAT_EQ(font.GetCharacterWidth('x', 16, 0), 4);
    EXPECT_EQ(log.Count(), 0u);
    // A different size or style logs one message per call, but the width of the stored record is
    // still returned.
    EXPECT_FLOAT_EQ(font.GetCharacterWidth('x', 24, 0), 4);
    EXPECT_FLOAT_EQ(font.GetCharacterWidth('x', 0, 2), 4);
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains(message));
}

TEST_F(FontTest, KerningPairsAreFoundBySortedKey)
{
    Font& font = CharacterRectFont({});
    font.GetKerningValues() = KerningValues();
    // The pairs are added in ascending order, which the search depends on. Codes above 0x7FFF are
    // included because they would sort first if compared as signed numbers.
    font.GetKerningValues().push_back({{65, 86}, -1});
    font.GetKerningValues().push_back({{65, 0xFFFF}, -2});
    font.GetKerningValues().push_back({{0x8000, 1}, -3});
    ASSERT_NE(font.FindKerningValue(65, 0xFFFF), nullptr);
    EXPECT_FLOAT_EQ(font.FindKerningValue(65, 0xFFFF)->second, -2);
    EXPECT_FLOAT_EQ(font.FindKerningValue(0x8000, 1)->second, -3);
    // A pair has a direction: 65 followed by 86 has an entry, 86 followed by 65 has none.
    EXPECT_EQ(font.FindKerningValue(86, 65), nullptr);

    // Now the largest key comes first. A binary search for it meets a smaller key in the middle,
    // goes on to the right and ends without a match.
    std::swap(font.GetKerningValues()[0], font.GetKerningValues()[2]);
    EXPECT_EQ(font.FindKerningValue(0x8000, 1), nullptr) << "a map stored out of order only misses lookups";
}

TEST_F(FontTest, NamesBelongToDynamicFonts)
{
    Font& font = NewFont();
    font.SetConvertCase(Font::kDynamicFont);
    LogCapture log;
    // A dynamic font needs a name to look for, so an empty list is reported and replaced by a
    // default.
    font.FinishLoad(1);
    EXPECT_TRUE(log.Contains("Font does not contain font names!"));
    EXPECT_EQ(font.GetFontNames(), (std::vector<std::string>{"Arial"}));

    Font& other = CharacterRectFont({});
    // This font is not dynamic, so the call is logged and ignored and the list stays empty.
    other.SetFontNames({"Serif"});
    EXPECT_TRUE(log.Contains("Font.names can only be set for dynamic fonts."));
    EXPECT_TRUE(other.GetFontNames().empty());
}
