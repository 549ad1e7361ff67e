/*
 * Lays out short strings with a small known font and compares quad corners, texture coordinates,
 * indices and bounds with exact numbers. Tests set public fields of the layout, then call Lay,
 * which fills the fixture's buffers, or ask MeasureLine and GetNextTabStop directly. With the
 * settings of SetUp, lines go down by 16 in y, a advances the pen by 10 and b by 8.
 */
#include "Runtime/Filters/Misc/TextLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/Runtime/Filters/Misc/HandMadeFont.h"

class TextLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        font = &MakeHandMadeFont();
        layout.SetFont(font);
        layout.lineSpacing = 1.0f;
        layout.tabWidth = 16.0f;
        layout.offsetZ = 3.0f;
    }
    void TearDown() override { DestroyObjectLocked(font); }

    // Buffers are sized after SetText, because the code units the layout kept, not the bytes
    // passed in, decide the room needed. Zero filling makes indices that the layout leaves
    // unwritten read as 0.
    TextLayout::Result Lay(const std::string& text)
    {
        layout.SetText(text);
        vertices.assign(4 * layout.text.size(), TextVertex {});
        indices.assign(6 * layout.text.size(), 0);
        return layout.Layout(vertices.data(), indices.data());
    }
    // The corner of the glyph quad at code unit i: 0 (left, top of the
    // rectangle), 1 (right, top), 2 (right, bottom), 3 (left, bottom).
    Vector3f Corner(int i, int corner) const { return vertices[4 * i + corner].position; }

    Font* font = nullptr;
    TextLayout layout;
    std::vector<TextVertex> vertices;
    std::vector<std::uint16_t> indices;
};

TEST_F(TextLayoutTest, TheEmptyTextHasNoLinesAndZeroBoundsAtItsDepthForEveryAnchor)
{
    for (std::int16_t anchor = 0; anchor <= 8; ++anchor)
    {
        layout.anchor = anchor;
        const TextLayout::Result result = Lay("");
        EXPECT_EQ(result.vertexCount, 0) << anchor;
        EXPECT_EQ(result.indexCount, 0) << anchor;
        EXPECT_EQ(result.bounds, AABB(Vector3f(0, 0, 3), Vector3f::zero)) << anchor;
    }
}

TEST_F(TextLayoutTest, TheMiddleCentreAnchorCentresTheTextOnTheOrigin)
{
    // The line is 10 + 8 = 18 wide and 16 high, so the block starts at (-9, 8), and b follows one
    // advance later at -9 + 10 = 1.
    layout.anchor = TextLayout::kMiddleCenter;
    const TextLayout::Result result = Lay("ab");
    EXPECT_EQ(Corner(0, 0), Vector3f(-9, 8, 3));
    EXPECT_EQ(Corner(1, 0), Vector3f(1, 8, 3));
    EXPECT_EQ(result.bounds, AABB(Vector3f(0, 0, 3), Vector3f(9, 8, 0)));
}

TEST_F(TextLayoutTest, AnchorsOutsideTheTableLayOutAsUpperLeft)
{
    for (std::int16_t anchor : {-1, 9, 200})
    {
        layout.anchor = anchor;
        const TextLayout::Result result = Lay("ab");
        EXPECT_EQ(Corner(0, 0), Vector3f(0, 0, 3)) << anchor;
        EXPECT_EQ(result.bounds, AABB(Vector3f(9, -8, 3), Vector3f(9, 8, 0))) << anchor;
    }
}

TEST_F(TextLayoutTest, ALineFeedWritesPositionOnlyVerticesAtTheNextLineStart)
{
    // The line feed keeps its four vertices, so b's quad starts at vertex 4 * 2 = 8, but it gets
    // no indices: two quads give 12, and the last six of the 18 slots stay 0.
    const TextLayout::Result result = Lay("a\nb");
    EXPECT_EQ(result.vertexCount, 12);
    EXPECT_EQ(result.indexCount, 12);
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(Corner(1, corner), Vector3f(0, -16, 3));
    EXPECT_EQ(Corner(2, 0), Vector3f(0, -16, 3));
    EXPECT_EQ(indices, (std::vector<std::uint16_t> {1, 2, 0, 2, 3, 0, 9, 10, 8, 10, 11, 8, 0, 0, 0, 0, 0, 0}));
}

TEST_F(TextLayoutTest, AFinalLineFeedStartsNoCountedLine)
{
    const TextLayout::Result result = Lay("ab\n");
    EXPECT_EQ(result.bounds, AABB(Vector3f(9, -8, 3), Vector3f(9, 8, 0)));
    EXPECT_EQ(Corner(2, 0), Vector3f(0, -16, 3));
}

TEST_F(TextLayoutTest, AlignmentIgnoresTrailingSpacesAndUnknownValuesAlignLeft)
{
    layout.alignment = TextLayout::kRight;
    Lay("ab  \nab");
    // Unit 6 is the second b, as spaces and the line feed count too. The edge is 10 + 6 = 16,
    // because b's quad is narrower than its advance.
    EXPECT_EQ(Corner(1, 1).x, Corner(6, 1).x);
    EXPECT_EQ(Corner(1, 1).x, 16.0f);

    layout.alignment = TextLayout::kCenter;
    // The lines are 18 and 10 wide, so the second starts at (18 - 10) / 2 = 4.
    Lay("ab\na");
    EXPECT_EQ(Corner(3, 0).x, 4.0f);

    layout.alignment = 7;
    Lay("ab\na");
    EXPECT_EQ(Corner(3, 0).x, 0.0f);
}

TEST_F(TextLayoutTest, TabsMoveToTheNextStopBeyondThePen)
{
    Lay("\ta");
    EXPECT_EQ(Corner(0, 0), Vector3f(16, 0, 3));
    EXPECT_EQ(Corner(1, 0), Vector3f(16, 0, 3));

    layout.tabWidth = 10.0f;
    Lay("a\tb");
    EXPECT_EQ(Corner(2, 0).x, 20.0f);

    struct Case
    {
        float tabWidth;
        float offset;
        float stop;
    };
    // A pen already on a stop goes on to the next, 16 to 32, and negative pens follow the same
    // grid, -20 to -16. A tab width of zero or less leaves the pen in place.
    for (const Case& c : {Case {16, 0, 16}, Case {16, 16, 32}, Case {16, 5, 16}, Case {16, -8, 0}, Case {16, -20, -16},
                          Case {0, 7, 7}, Case {-4, 7, 7}})
    {
        layout.tabWidth = c.tabWidth;
        EXPECT_EQ(layout.GetNextTabStop(c.offset), c.stop) << c.tabWidth << " " << c.offset;
    }
}

TEST_F(TextLayoutTest, MeasuringCountsTabsAndSpacesOnlyBeforeAGlyph)
{
    // a takes 10, the tab moves the pen to 16 and b ends at 24; the tab and space after b add
    // nothing. next is the unit after the line feed, and a start at the end of the text, 9, gives
    // 10.
    layout.SetText("a \tb\t \nab");
    const TextLayout::Line first = layout.MeasureLine(0);
    EXPECT_EQ(first.width, 24.0f);
    EXPECT_EQ(first.next, 7);
    EXPECT_EQ(layout.MeasureLine(7).width, 18.0f);
    EXPECT_EQ(layout.MeasureLine(9).next, 10);
}

TEST_F(TextLayoutTest, SnappingRoundsHalvesUpForCharacterRectFontsOnly)
{
    layout.pixelCorrect = true;
    Lay("h");
    EXPECT_EQ(Corner(0, 0), Vector3f(3, -2, 3));

    font->SetGridFont(true);
    Lay("h");
    EXPECT_NE(Corner(0, 0), Vector3f(3, -2, 3));
}

TEST_F(TextLayoutTest, AFlippedGlyphKeepsItsPositionsAndTurnsItsTextureCoordinates)
{
    // f samples the same texture rectangle as a. Corners 1 and 3 keep their coordinates while 0
    // and 2 trade theirs, which mirrors the image across a diagonal.
    Lay("af");
    const float ua = 0.25f, ub = 0.375f, va = 0.5f, vb = 0.5625f;
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(vertices[corner].position + Vector3f(10, 0, 0), vertices[4 + corner].position) << corner;
    EXPECT_EQ(vertices[0].uv, Vector2f(ua, vb));
    EXPECT_EQ(vertices[1].uv, Vector2f(ub, vb));
    EXPECT_EQ(vertices[2].uv, Vector2f(ub, va));
    EXPECT_EQ(vertices[3].uv, Vector2f(ua, va));
    EXPECT_EQ(vertices[4].uv, Vector2f(ub, va));
    EXPECT_EQ(vertices[5].uv, Vector2f(ub, vb));
    EXPECT_EQ(vertices[6].uv, Vector2f(ua, vb));
    EXPECT_EQ(vertices[7].uv, Vector2f(ua, va));
}

TEST_F(TextLayoutTest, KerningMovesTheRestOfTheLineButNotItsMeasure)
{
    // The pair AV closes up by 2 font units, 0.2 at this size, and the a after it keeps that
    // shift. The measure is still three advances of 1.0.
    layout.characterSize = 0.1f;
    Lay("AVa");
    EXPECT_FLOAT_EQ(Corner(1, 0).x, 1.0f - 0.2f);
    EXPECT_FLOAT_EQ(Corner(2, 0).x, 2.0f - 0.2f);
    EXPECT_FLOAT_EQ(layout.MeasureLine(0).width, 3.0f);
}

TEST_F(TextLayoutTest, TextIsCutToWhatSixteenBitVertexNumbersReachAndIllFormedTextIsEmpty)
{
    layout.SetText(std::string(20000, 'a'));
    EXPECT_EQ(layout.text.size(), static_cast<std::size_t>(TextLayout::kMaxCodeUnits));
    const TextLayout::Result result = Lay(std::string(20000, 'a'));
    EXPECT_EQ(result.vertexCount, 4 * TextLayout::kMaxCodeUnits);
    // The last quad starts at vertex 4 * (n - 1) and its first index is one more, hence 4n - 3.
    // All 20000 units would need numbers up to 79999, beyond 65535.
    EXPECT_EQ(indices[indices.size() - 6], 4 * TextLayout::kMaxCodeUnits - 3);

    // C0 AF is an overlong form, which UTF-8 forbids; the valid a before it is dropped too.
    layout.SetText("a\xC0\xAF");
    EXPECT_TRUE(layout.text.empty());
}

TEST_F(TextLayoutTest, WithoutAnyFontNothingIsLaidOut)
{
    DestroyObjectLocked(font);
    font = nullptr;
    const TextLayout::Result result = Lay("ab");
    EXPECT_EQ(result.vertexCount, 0);
    EXPECT_EQ(result.bounds, AABB(Vector3f(0, 0, 3), Vector3f::zero));
}
