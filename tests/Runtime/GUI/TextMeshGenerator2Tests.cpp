/*
 * Pins the layout rules of text meshes on a small fixed font: where cursors, quads and line breaks
 * fall, how points map back to character indices, and how generators are cached. The fixture
 * builds the font, Generate() fetches a generator for a text, and the tests read its results.
 * Generators live in a static cache, so the references the tests hold point at shared entries and
 * end with Flush() or with a GarbageCollect() that drops them. In the results y grows downwards
 * from the first line's top.
 */
#include "Runtime/GUI/TextMeshGenerator2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "External/glazier/Library/ChannelBindings.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Misc/Font.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/GameCode/GameCodeTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// The height of -16 makes the glyph reach one line spacing down from the line's top, so its quad
// on a line at y 16 runs from 16 to 32.
CharacterInfo Glyph(char code, float advance)
{
    CharacterInfo glyph;
    glyph.index = static_cast<std::uint8_t>(code);
    glyph.vert = Rectf(0, 0, advance, -16);
    glyph.uv = Rectf(0.5f, 0.25f, 0.125f, 0.0625f);
    glyph.width = advance;
    return glyph;
}

using Points = std::vector<Vector2f>;
} // namespace

// A hand-made font: 'a' 10 wide, 'b' 8, 'c' 5, space 4, lines 16 apart.
class TextMeshGenerator2Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The cache is static and outlives a test, so it is emptied here and again before the font
        // goes; otherwise entries built from a destroyed font could remain.
        TextMeshGenerator2::Flush();
        font = NewTestObject<Font>();
        font->Reset();
        font->SetGridFont(false);
        font->SetLineSpacing(16);
        font->GetCharacterRects() = {Glyph('a', 10), Glyph('b', 8), Glyph('c', 5), Glyph(' ', 4)};
        font->FinishLoad(1);
    }
    void TearDown() override
    {
        TextMeshGenerator2::Flush();
        DestroyObjectLocked(font);
    }
    // Each char becomes one UTF-16 unit, which suits plain ASCII texts only. The units are kept in
    // a member because the UTF16Text passed to Get() merely points at them, and the next call
    // overwrites them. The returned generator belongs to the cache, so equal arguments can give
    // the same address.
    TextMeshGenerator2& Generate(const std::string& text, float wrapWidth = 0, int alignment = 0, float tabSize = 16,
                                 int fontSize = 0)
    {
        m_Units.assign(text.begin(), text.end());
        TextMeshGenerator2* generator =
            TextMeshGenerator2::Get(UTF16Text(m_Units.data(), static_cast<int>(m_Units.size())), font, alignment,
                                    wrapWidth, tabSize, fontSize, 0);
        EXPECT_NE(generator, nullptr);
        return *generator;
    }

    Font* font = nullptr;

private:
    std::vector<std::uint16_t> m_Units;
};

TEST_F(TextMeshGenerator2Test, TheEmptyTextIsOneLineWithOneCursor)
{
    const TextMeshGenerator2& empty = Generate("");
    EXPECT_EQ(empty.GetCursorPositions(), (Points{{0, 0}}));
    EXPECT_EQ(empty.GetRect(), Rectf(0, 0, 0, 16));
    // There is one quad for each cursor, including the one at the end of the text, so even an
    // empty text has four vertices. No index refers to that last quad.
    EXPECT_EQ(empty.GetVertices().size(), 4u);
    EXPECT_TRUE(empty.GetIndices().empty());
}

TEST_F(TextMeshGenerator2Test, ALineFeedStartsTheNextLine)
{
    const TextMeshGenerator2& text = Generate("a\nb");
    EXPECT_EQ(text.GetCursorPositions(), (Points{{0, 0}, {10, 0}, {0, 16}, {8, 16}}));
    EXPECT_EQ(text.GetRect(), Rectf(0, 0, 10, 32));
    // 'b' is drawn from the second line's top down one glyph height.
    EXPECT_EQ(text.GetVertices()[8], Vector3f(0, 16, 0));
    EXPECT_EQ(text.GetVertices()[10], Vector3f(8, 32, 0));
    // The line feed keeps its quad, vertices 4 to 7, but gets no indices. That is why the list
    // goes from quad 0 straight to vertex 8, and why 'b' is found at vertices 8 to 11.
    EXPECT_EQ(text.GetIndices(), (std::vector<std::uint16_t>{1, 2, 0, 2, 3, 0, 9, 10, 8, 10, 11, 8}));
}

TEST_F(TextMeshGenerator2Test, WrappingMovesWholeWordsAndAlignsEachLine)
{
    // Without a wrap width the advances simply add up: 10 + 8 + 4 + 10 + 8 = 40.
    EXPECT_EQ(Generate("ab ab").GetRect(), Rectf(0, 0, 40, 16));

    // The second 'a' would end at 18 + 4 + 10 = 32, past 30, so its whole word moves down. The
    // space at the break adds nothing to the width, which stays 18, and the cursor after it is
    // already the start of the second line.
    const TextMeshGenerator2& wrapped = Generate("ab ab", 30);
    EXPECT_EQ(wrapped.GetRect(), Rectf(0, 0, 18, 32));
    EXPECT_EQ(wrapped.GetCursorPositions(), (Points{{0, 0}, {10, 0}, {18, 0}, {0, 16}, {10, 16}, {18, 16}}));

    // Alignment 1 puts x 0 in the middle of each line: both are 18 wide, so every cursor shifts by
    // -9 and the rectangle starts there too.
    const TextMeshGenerator2& centred = Generate("ab ab", 30, 1);
    EXPECT_EQ(centred.GetCursorPositions(), (Points{{-9, 0}, {1, 0}, {9, 0}, {-9, 16}, {1, 16}, {9, 16}}));
    EXPECT_EQ(centred.GetRect(), Rectf(-9, 0, 18, 32));

    // A word wider than the line breaks before the character that crosses it.
    EXPECT_EQ(Generate("aaa", 25).GetCursorPositions(), (Points{{0, 0}, {10, 0}, {0, 16}, {10, 16}}));
}

TEST_F(TextMeshGenerator2Test, TabsGoToTheNextStopStrictlyAhead)
{
    // Stops are 16 apart. Two 'b' end exactly on 16, and that stop does not count as ahead, so the
    // tab goes on to 32. In the next case 'a' and 'c' end at 15 and the tab moves by just 1.
    EXPECT_EQ(Generate("bb\t").GetCursorPositions().back(), Vector2f(32, 0));
    EXPECT_EQ(Generate("ac\t").GetCursorPositions().back(), Vector2f(16, 0));
    EXPECT_EQ(Generate("\t").GetCursorPositions().back(), Vector2f(16, 0));
}

TEST_F(TextMeshGenerator2Test, KerningMovesThePenBeforeTheCharacter)
{
    font->GetKerningValues().push_back({{'a', 'b'}, -2});
    const TextMeshGenerator2& kerned = Generate("ab");
    // The pen stands at 10 after 'a', the pair moves it to 8, and the advance of 'b' ends at 16.
    // The cursor between the two keeps the 10 from before the kerning, while the quad of 'b'
    // starts at 8.
    EXPECT_EQ(kerned.GetCursorPositions(), (Points{{0, 0}, {10, 0}, {16, 0}}));
    EXPECT_EQ(kerned.GetVertices()[4], Vector3f(8, 0, 0));
}

TEST_F(TextMeshGenerator2Test, KerningOfADynamicFontWithoutASizeIsNotScaled)
{
    font->SetConvertCase(Font::kDynamicFont);
    font->SetFontSize(0);
    font->GetKerningValues().push_back({{'a', 'b'}, -2});
    // No glyph exists at size 24, so 'a' advances nothing and 'b' starts at the kerning.
    const TextMeshGenerator2& kerned = Generate("ab", 0, 0, 16, 24);
    EXPECT_EQ(kerned.GetVertices()[4].x, -2.0f) << "the pair's own value, not one divided by a size of 0";
}

TEST_F(TextMeshGenerator2Test, CursorsMapToIndicesAndBack)
{
    const TextMeshGenerator2& wrapped = Generate("ab ab", 30);
    const Rectf box(100, 50, 200, 100);
    // Cursor 4 is (10, 16) in the text, and the box origin is added to it. Indices outside the
    // text are clamped to the first or the last cursor, here 0 and 5.
    EXPECT_EQ(wrapped.GetCursorPosition(box, 4), Vector2f(110, 66));
    EXPECT_EQ(wrapped.GetCursorPosition(box, -3), Vector2f(100, 50));
    EXPECT_EQ(wrapped.GetCursorPosition(box, 99), Vector2f(118, 66));

    struct Case
    {
        Vector2f point;
        int index;
    };
    // The line is picked by y, then the nearer side of a character by x: 4 lies in the left half
    // of the 10 wide 'a' and gives 0, 6 gives 1. A point left of a line gives that line's first
    // index. Below the last line the answer is the end of the text whatever x is, and above the
    // first line it is 0 here.
    const Case cases[] = {{{-5, 20}, 3}, {{5, 100}, 5}, {{4, 3}, 0}, {{6, 3}, 1}, {{17, 20}, 5}, {{-5, -20}, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        EXPECT_EQ(wrapped.GetCursorIndexAtPosition(Rectf(0, 0, 200, 100), c.point), c.index);
    }
}

TEST_F(TextMeshGenerator2Test, TheTextOffsetPlacesTheAlignmentPointInTheRectangle)
{
    const Rectf box(10, 20, 101, 60);
    // The columns follow alignment % 3 and the rows alignment / 3. Half the width gives 10 + 50.5
    // = 60.5, expected as the whole number 61. Vertically the text's height of 16 is taken off
    // first: 20 + (60 - 16) / 2 = 42 and 20 + 44 = 64. The text's width plays no part, since the
    // lines are already laid out around the alignment point.
    const Vector2f expected[] = {{10, 20}, {61, 20}, {111, 20}, {10, 42}, {61, 42}, {111, 42},
                                 {10, 64}, {61, 64}, {111, 64}};
    for (int alignment = 0; alignment < 9; ++alignment)
    {
        SCOPED_TRACE(alignment);
        EXPECT_EQ(Generate("a", 0, alignment).GetTextOffset(box), expected[alignment]);
    }
}

TEST_F(TextMeshGenerator2Test, TheCacheIgnoresSizesOfFixedFontsAndForgetsUnusedEntries)
{
    FakeTimeManager time;
    LogCapture log;
    TextMeshGenerator2& sized = Generate("ab", 0, 0, 16, 24);
    EXPECT_TRUE(log.Contains("Font size and style overrides are only supported for dynamic fonts."));
    EXPECT_EQ(log.Count(), 1u);
    // The font is not dynamic, so size 24 is dropped from the comparison and the request without a
    // size finds the same entry. kAnyAlignment accepts an entry of another alignment, while the
    // explicit alignment 2 below makes a second one.
    EXPECT_EQ(&Generate("ab", 0, 0, 16, 24), &sized);
    EXPECT_EQ(&Generate("ab"), &sized);
    EXPECT_EQ(&Generate("ab", 0, TextMeshGenerator2::kAnyAlignment), &sized);
    EXPECT_EQ(log.Count(), 1u) << "warned only when the entry was made";
    EXPECT_NE(&Generate("ab", 0, 2), &sized);
    EXPECT_EQ(TextMeshGenerator2::GetCacheSize(), 2u);

    time.frame = 10;
    // Asking again marks the alignment 0 entry as used at frame 10; the other was last used at
    // frame 0. At frame 15 an age of 5 is still kept, and at 16 an age of 6 is not.
    Generate("ab");
    time.frame = 15;
    TextMeshGenerator2::GarbageCollect();
    EXPECT_EQ(TextMeshGenerator2::GetCacheSize(), 1u) << "the entry used at frame 10 stays";
    time.frame = 16;
    TextMeshGenerator2::GarbageCollect();
    EXPECT_EQ(TextMeshGenerator2::GetCacheSize(), 0u);

    Generate("ab");
    TextMeshGenerator2::Flush();
    EXPECT_EQ(TextMeshGenerator2::GetCacheSize(), 0u);
}

TEST_F(TextMeshGenerator2Test, VeryLongTextsAreCutWhereSixteenBitIndicesEnd)
{
    const TextMeshGenerator2& text = Generate(std::string(20000, 'b'));
    // Sixteen bits address 65536 vertices, or 16384 quads. The cut leaves 16383 quads: 16382
    // characters and the end cursor.
    EXPECT_EQ(text.GetCursorPositions().size(), 16383u);
    EXPECT_EQ(text.GetVertices().size(), 16383u * 4);
    EXPECT_EQ(text.GetCursorPositions().back(), Vector2f(16382 * 8, 0));
    // A quad's six indices end with its first vertex, so the last one belongs to character 16381,
    // the last that is drawn.
    EXPECT_EQ(text.GetIndices().back(), 16381 * 4);
    EXPECT_EQ(text.GetCursorPosition(Rectf(), 20000), Vector2f(16382 * 8, 0));
}

TEST_F(TextMeshGenerator2Test, WithoutAnyFontThereIsNoGenerator)
{
    const std::uint16_t units[] = {'a'};
    EXPECT_EQ(TextMeshGenerator2::Get(UTF16Text(units, 1), nullptr, 0, 0, 16, 0, 0), nullptr);
    EXPECT_EQ(TextMeshGenerator2::GetCacheSize(), 0u);
}

TEST(UTF16Text, CopiesOwnTheirCharactersAndCompareByContent)
{
    const std::uint16_t units[] = {'h', 'i'};
    const UTF16Text view(units, 2);
    // A text made from a pointer only borrows the characters. Copying allocates its own 16-byte
    // aligned block, so the copy does not depend on the source buffer; an empty text is copied
    // without a block.
    EXPECT_FALSE(view.owns);
    const UTF16Text copy(view);
    EXPECT_TRUE(copy.owns);
    EXPECT_NE(copy.chars, view.chars);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(copy.chars) % 16, 0u);
    EXPECT_TRUE(copy == view);
    const std::uint16_t other[] = {'h', 'o'};
    EXPECT_FALSE(copy == UTF16Text(other, 2));
    EXPECT_FALSE(copy == UTF16Text(units, 1));
    const UTF16Text empty(nullptr, 0);
    EXPECT_EQ(UTF16Text(empty).chars, nullptr);
    EXPECT_TRUE(UTF16Text() == empty);
}

TEST_F(TextMeshGenerator2Test, TheQuadsLiveInAHiddenMeshThatRenderDraws)
{
    RecordingGfxDevice device;
    SetGfxDevice(&device);
    TextMeshGenerator2& generator = Generate("ab a");
    const Mesh* mesh = generator.GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetChannelMask(), 9u);
    EXPECT_EQ(mesh->GetHideFlags(), 13);
    ASSERT_EQ(mesh->GetVertexCount(), generator.GetVertices().size());
    std::vector<Vector3f> positions(mesh->GetVertexCount());
    mesh->GetVertices(positions.data());
    EXPECT_EQ(positions, generator.GetVertices());
    ASSERT_EQ(mesh->GetSubMeshCount(), 1u);
    // Three visible characters take six indices each. The space has vertices but no indices.
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 18u);

    ChannelBindings channels;
    channels.Bind(kShaderChannelVertex, ChannelBindings::IdentityInputOfChannel(kShaderChannelVertex));
    channels.Bind(kShaderChannelTexCoord0, ChannelBindings::IdentityInputOfChannel(kShaderChannelTexCoord0));
    generator.Render(channels);
    EXPECT_NE(std::find(device.calls.begin(), device.calls.end(), "DrawVBO 18"), device.calls.end());
    // The generator and its mesh are let go while the recording device is still installed, because
    // the device is a local that ends with this test.
    TextMeshGenerator2::Flush();
    SetGfxDevice(nullptr);
}
