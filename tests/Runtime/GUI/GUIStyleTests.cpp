/*
 * Checks how a GUIStyle picks its state, measures text and images, lays them out, clips them, and
 * places selections and cursors. The fixture gives each test a style in a hand-made font of known
 * widths, so the expected rectangles can be worked out by hand: "ab" is 10 + 8 = 18 wide and one
 * line is 16 high. Besides the style, results depend on shared state, namely the GUI enabled flag
 * and the GUI clip rectangle, which teardown resets.
 */
#include "Runtime/GUI/GUIStyle.h"

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "Runtime/GUI/GUIClipMask.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/GUI/UTF16Text.h"
#include "Runtime/Graphics/Texture2D.h"
#include "tests/Runtime/Filters/Misc/HandMadeFont.h"
#include "tests/Runtime/Threads/LogCapture.h"

// A style in the hand-made font ('a' 10 wide, 'b' 8, space 4, lines 16).
class GUIStyleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TextMeshGenerator2::Flush();
        font = &MakeHandMadeFont();
        style.font = font;
    }
    void TearDown() override
    {
        TextMeshGenerator2::Flush();
        GUIStyle::SetGUIEnabled(true);
        SetGUIClipRect(Rectf());
        for (Texture2D* texture : m_Textures)
            DestroyObjectLocked(texture);
        // Null when a test has destroyed the font itself, as the last one does.
        if (font != nullptr)
            DestroyObjectLocked(font);
    }

    Texture2D* NewTexture(int width, int height)
    {
        auto* texture = NewTestObject<Texture2D>();
        texture->InitTexture(width, height, 1, 0, 1);
        m_Textures.push_back(texture);
        return texture;
    }
    // The returned reference stays valid for the whole test, because both lists keep their
    // elements in place as they grow. Each char becomes one 16-bit unit, which suits the plain
    // ASCII used here.
    const UTF16Text& Text(const std::string& text)
    {
        m_Units.emplace_back(text.begin(), text.end());
        m_Text.emplace_back(m_Units.back().data(), static_cast<int>(m_Units.back().size()));
        return m_Text.back();
    }

    Font* font = nullptr;
    GUIStyle style;

private:
    std::vector<Texture2D*> m_Textures;
    // Lists: the texts view the units, which must not move.
    std::list<std::vector<std::uint16_t>> m_Units;
    std::list<UTF16Text> m_Text;
};

TEST_F(GUIStyleTest, TheStateFollowsInteractionBackgroundsAndTheEnabledFlag)
{
    Texture2D* image = NewTexture(8, 8);
    struct Case
    {
        const char* name;
        bool enabled;
        bool isHover, isActive, on, focus;
        std::vector<GUIStyleState GUIStyle::*> withBackground;
        GUIStyleState GUIStyle::*expected;
    };
    // A state other than normal is chosen only if it has a background: focused falls back to
    // hover, and hover to normal. Pressing counts only under the mouse, and focus wins over hover.
    // When disabled, only the on flag still matters, and only if onNormal has a background.
    const std::vector<Case> cases = {
        {"plain", true, false, false, false, false, {&GUIStyle::hover}, &GUIStyle::normal},
        {"hovered", true, true, false, false, false, {&GUIStyle::hover}, &GUIStyle::hover},
        {"hovered without a background", true, true, false, false, false, {}, &GUIStyle::normal},
        {"pressed", true, true, true, false, false, {&GUIStyle::hover, &GUIStyle::active}, &GUIStyle::active},
        {"pressed away from the mouse", true, false, true, false, false, {&GUIStyle::active}, &GUIStyle::normal},
        {"focused", true, true, false, false, true, {&GUIStyle::hover, &GUIStyle::focused}, &GUIStyle::focused},
        {"focused shows hover", true, false, false, false, true, {&GUIStyle::hover}, &GUIStyle::hover},
        {"on and hovered", true, true, false, true, false, {&GUIStyle::onHover}, &GUIStyle::onHover},
        {"on and disabled", false, true, true, true, true,
         {&GUIStyle::onNormal, &GUIStyle::onHover, &GUIStyle::onActive, &GUIStyle::onFocused}, &GUIStyle::onNormal},
        {"on, disabled, no on background", false, true, false, true, false, {&GUIStyle::onHover}, &GUIStyle::normal},
        {"off and disabled", false, true, false, false, false, {&GUIStyle::hover}, &GUIStyle::normal},
    };
    for (const Case& c : cases)
    {
        GUIStyle styled;
        for (GUIStyleState GUIStyle::*state : c.withBackground)
            (styled.*state).background = image;
        GUIStyle::SetGUIEnabled(c.enabled);
        // Compares addresses, so GetState must return a reference to the style's own member, not
        // to a copy with equal contents.
        EXPECT_EQ(&styled.GetState(c.isHover, c.isActive, c.on, c.focus), &(styled.*c.expected)) << c.name;
    }
}

TEST_F(GUIStyleTest, DisabledContentHasHalfAlpha)
{
    style.normal.textColor = ColorRGBAf(1, 0, 0, 1);
    GUIStyle::SetGUIEnabled(false);
    const GUIContentLayout layout = style.LayoutContent(Rectf(0, 0, 100, 20), Text("ab"), nullptr, style.normal);
    EXPECT_EQ(layout.textColor, ColorRGBAf(1, 0, 0, 0.5f));
    EXPECT_EQ(layout.imageColor, ColorRGBAf(1, 1, 1, 0.5f));
}

TEST_F(GUIStyleTest, SizesComeFromContentPaddingAndFixedSizes)
{
    style.padding = {2, 3, 4, 5};
    // Padding is left, right, top, bottom: 18 + 2 + 3 = 23 wide and 16 + 4 + 5 = 25 high. Empty
    // text still takes one line of height.
    EXPECT_EQ(style.CalcSize(Text("ab"), nullptr), Vector2f(23, 25));
    EXPECT_EQ(style.CalcSize(Text(""), nullptr), Vector2f(5, 25));
    EXPECT_EQ(style.CalcHeight(Text("ab"), nullptr, 100), 25.0f);

    style.wordWrap = true;
    EXPECT_EQ(style.CalcMinMaxWidth(Text("ab ab"), nullptr), Vector2f(32 + 5, 40 + 5));
    style.wordWrap = false;
    // Without wrapping the text cannot get narrower, so minimum and maximum are both 18 + 4 + 18 =
    // 40 plus 5 of padding.
    EXPECT_EQ(style.CalcMinMaxWidth(Text("ab ab"), nullptr), Vector2f(40 + 5, 40 + 5));
    style.imagePosition = GUIStyle::kImageLeft;
    EXPECT_EQ(style.CalcMinMaxWidth(Text("ab"), NewTexture(16, 16)), Vector2f(18 + 16 + 5, 18 + 16 + 5));

    style.fixedWidth = 70;
    style.fixedHeight = 9;
    // Fixed sizes replace the measured ones entirely; not even the padding is added.
    EXPECT_EQ(style.CalcSize(Text("ab ab ab ab"), NewTexture(64, 64)), Vector2f(70, 9));
    EXPECT_EQ(style.CalcMinMaxWidth(Text("ab"), nullptr), Vector2f(70, 70));
}

TEST_F(GUIStyleTest, ImagesShrinkToTheContentButNeverGrow)
{
    style.imagePosition = GUIStyle::kImageOnly;
    const Rectf rect(10, 20, 32, 32);
    EXPECT_EQ(style.LayoutContent(rect, Text(""), NewTexture(64, 64), style.normal).imageRect, Rectf(10, 20, 32, 32));
    EXPECT_EQ(style.LayoutContent(rect, Text(""), NewTexture(16, 16), style.normal).imageRect, Rectf(10, 20, 16, 16));

    style.imagePosition = GUIStyle::kImageLeft;
    style.alignment = 4;
    // The 32 x 32 image is limited by the rectangle's height of 16 and keeps its proportions, so
    // it becomes 16 x 16.
    const GUIContentLayout beside = style.LayoutContent(Rectf(0, 0, 40, 16), Text("ab"), NewTexture(32, 32), style.normal);
    EXPECT_EQ(beside.imageRect, Rectf(3, 0, 16, 16));
    EXPECT_EQ(beside.textRect, Rectf(20, 0, 18, 16));
}

TEST_F(GUIStyleTest, DrawPositionsSnapTheFarEdgesOrEachValue)
{
    const Rectf position(0.4f, 0.6f, 10.2f, 10.2f);
    // Here the edges are rounded and the size follows: the right edge 0.4 + 10.2 = 10.6 becomes
    // 11, so the width is 11 - 0. The selection variant rounds the width 10.2 by itself and gets
    // 10.
    EXPECT_EQ(style.GetDrawPosition(position), Rectf(0, 1, 11, 10));
    EXPECT_EQ(style.GetSelectionDrawPosition(position), Rectf(0, 1, 10, 10));
    style.fixedWidth = 4.6f;
    EXPECT_EQ(style.GetDrawPosition(position), Rectf(0, 1, 5, 10));
    EXPECT_EQ(style.GetSelectionDrawPosition(position), Rectf(0, 1, 5, 10));
}

TEST_F(GUIStyleTest, OnlyContentLargerThanItsRectangleIsClipped)
{
    const Rectf everything(-1000, -1000, 4000, 4000);
    SetGUIClipRect(everything);
    style.clipping = 1;
    style.contentOffset = Vector2f(1, 2);
    style.clipOffset = Vector2f(10, 20);
    style.padding = {2, 2, 2, 2};
    EXPECT_FALSE(style.LayoutContent(Rectf(0, 0, 100, 30), Text("ab"), nullptr, style.normal).clips);

    // Padding leaves 14 - 4 = 10 for text 18 wide, so it clips. The origin adds padding,
    // contentOffset and clipOffset: 2 + 1 + 10 = 13 and 2 + 2 + 20 = 24.
    const GUIContentLayout large = style.LayoutContent(Rectf(0, 0, 14, 30), Text("ab"), nullptr, style.normal);
    EXPECT_TRUE(large.clips);
    EXPECT_EQ(large.clipRect, Rectf(13, 24, 10, 26));

    // The style's clip is cut by the GUI clip: from 13 to 20 leaves 7, and from 24 to 30 leaves 6.
    SetGUIClipRect(Rectf(0, 0, 20, 30));
    EXPECT_EQ(style.LayoutContent(Rectf(0, 0, 14, 30), Text("ab"), nullptr, style.normal).clipRect,
              Rectf(13, 24, 7, 6));

    style.clipping = 0;
    EXPECT_FALSE(style.LayoutContent(Rectf(0, 0, 14, 30), Text("ab"), nullptr, style.normal).clips);

    style.clipping = 1;
    SetGUIClipRect(everything);
    // Drawing clipped content must leave the GUI clip rectangle as it found it, or later drawing
    // would be cut as well.
    style.DrawContent(Rectf(0, 0, 14, 30), Text("ab"), nullptr, style.normal);
    EXPECT_EQ(GetGUIClipRect(), everything);
}

TEST_F(GUIStyleTest, SelectionsCoverEachLineTheyReach)
{
    const Rectf position(0, 0, 100, 100);
    const UTF16Text& text = Text("ab\nab\nab");
    // The ends may come in either order. A line where the selection ends gets one extra unit, 18 +
    // 1 = 19, while a line it runs past is covered to the right edge.
    EXPECT_EQ(style.GetSelectionRects(position, text, nullptr, 2, 0), (std::vector<Rectf> {Rectf(0, 0, 19, 16)}));
    EXPECT_EQ(style.GetSelectionRects(position, text, nullptr, 1, 7),
              (std::vector<Rectf> {Rectf(10, 0, 90, 16), Rectf(0, 16, 100, 16), Rectf(0, 32, 11, 16)}));
    // Index 6 is the start of the third line, so nothing on that line is selected and it gets no
    // rectangle.
    EXPECT_EQ(style.GetSelectionRects(position, text, nullptr, 1, 6),
              (std::vector<Rectf> {Rectf(10, 0, 90, 16), Rectf(0, 16, 100, 16)}));

    const std::vector<Rectf> underline = style.GetCompositionUnderlineRects(position, text, nullptr, 1, 4);
    ASSERT_EQ(underline.size(), 2u);
    EXPECT_FLOAT_EQ(underline[0].y, 16 * 0.95f - 1);
    EXPECT_EQ(underline[1].x, 0.0f);
    EXPECT_EQ(underline[1].width, 11.0f);
}

TEST_F(GUIStyleTest, ACursorAtTheEndPastTheRightEdgeIsPulledBackInside)
{
    const UTF16Text& text = Text("ab");
    // The cursor belongs at x = 18, just outside a rectangle 18 wide, and moves to 17 to stay
    // visible. That takes the final flag; without it, or with room to spare, it stays at 18.
    EXPECT_EQ(style.GetCursorRect(Rectf(0, 0, 18, 20), text, nullptr, 2, true), Rectf(17, 0, 1, 16));
    EXPECT_EQ(style.GetCursorRect(Rectf(0, 0, 18, 20), text, nullptr, 2, false), Rectf(18, 0, 1, 16));
    EXPECT_EQ(style.GetCursorRect(Rectf(0, 0, 30, 20), text, nullptr, 2, true), Rectf(18, 0, 1, 16));
    // x = 11 lies just past the boundary at 10 between 'a' and 'b', far from the end at 18, so the
    // index is 1.
    EXPECT_EQ(style.GetCursorStringIndex(Rectf(0, 0, 30, 20), text, nullptr, Vector2f(11, 4)), 1);
}

TEST_F(GUIStyleTest, WithoutAnyFontNothingIsMeasured)
{
    style.font = nullptr;
    DestroyObjectLocked(font);
    // Cleared so that TearDown does not destroy the font a second time.
    font = nullptr;
    LogCapture log;
    EXPECT_EQ(style.GetCurrentFont(), nullptr);
    EXPECT_TRUE(log.Contains("Couldn't load default font or font material!"));
    EXPECT_EQ(style.CalcSize(Text("ab"), nullptr), Vector2f(0, 0));
    // The generator is null when no font can be found, so code using a layout has to allow for
    // that.
    EXPECT_EQ(style.LayoutContent(Rectf(0, 0, 50, 50), Text("ab"), nullptr, style.normal).generator, nullptr);
}
