/*
 * Tests GUIText's own arithmetic and drawing with a fake text generator whose bounds are easy to
 * work out by hand. The element chooses a font and material, fills in generator settings, and
 * turns the generator's bounds into a window rectangle or its quads into a vertex chunk with a
 * view matrix. The tests read the settings from generator.last and the drawing from the recording
 * buffer. The fixture also installs a render manager with a 480 x 320 window.
 */
#include "Runtime/Camera/RenderLayers/GUIText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/CharacterInfo.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/Camera/RenderLayers/GUITestFixture.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// In place of the engine's generator (drawn with the built-in font in the
// engine pixel tests), so the element's own arithmetic shows on known
// bounds: every UTF-16 unit a 10 x 20 box in a row from the origin; the last
// settings it was given are kept.
class FakeTextGenerator final : public GUITextGenerator
{
public:
    // Remembers the installed generator before taking its place, and the destructor puts it back.
    FakeTextGenerator() : m_Previous(GetGUITextGenerator()) { SetGUITextGenerator(this); }
    ~FakeTextGenerator() override { SetGUITextGenerator(m_Previous); }
    void GetBounds(const GUITextGeneratorSettings& settings, Vector2f& outCentre, Vector2f& outExtents) override
    {
        last = settings;
        // Extents are half sizes. For "ab", n is 2, so the centre and the extents are both (10,
        // 10) and the box runs from the origin to (20, 20).
        const float n = static_cast<float>(settings.text.size());
        outCentre = Vector2f(5 * n, 10);
        outExtents = Vector2f(5 * n, 10);
    }
    // Needs room for four vertices and six indices per unit of text, which the caller must
    // reserve, and reports through the counts how much was really written.
    void WriteQuads(const GUITextGeneratorSettings& settings, TextVertex* vertices, std::uint16_t* indices,
                    int& outVertexCount, int& outIndexCount) override
    {
        last = settings;
        // Spaces draw nothing, so the counts are the generator's own.
        int quads = 0;
        for (std::uint16_t unit : settings.text)
        {
            if (unit == ' ')
                continue;
            // Counts quads and not units, so a space leaves no gap here, although GetBounds does
            // include it in the width.
            const float x = 10.0f * static_cast<float>(quads);
            // Bit 0 of the corner selects the right side and bit 1 the upper one: 0 is (0, 0), 1
            // is (10, 0), 2 is (0, 20) and 3 is (10, 20), relative to the quad.
            for (int corner = 0; corner < 4; ++corner)
                vertices[4 * quads + corner] = {Vector3f(x + 10.0f * (corner & 1), 20.0f * (corner >> 1), 0),
                                                Vector2f(0, 0)};
            // Indices have 16 bits, so the cast is exact only while four times the quad count
            // stays below 65536. The element's limit on the text length sees to that.
            const std::uint16_t k = static_cast<std::uint16_t>(4 * quads);
            // Two triangles sharing the diagonal between corners 1 and 2: (0, 2, 1) and (1, 2, 3).
            const std::uint16_t quad[6] = {k, static_cast<std::uint16_t>(k + 2), static_cast<std::uint16_t>(k + 1),
                                           static_cast<std::uint16_t>(k + 1), static_cast<std::uint16_t>(k + 2),
                                           static_cast<std::uint16_t>(k + 3)};
            std::copy(quad, quad + 6, indices + 6 * quads);
            ++quads;
        }
        outVertexCount = 4 * quads;
        outIndexCount = 6 * quads;
    }
    GUITextGeneratorSettings last;

private:
    GUITextGenerator* m_Previous;
};

class GUITextTest : public GUIRecordingTest
{
protected:
    GUITextTest() : m_Previous(GetGlobalManagerTable().managers[kRenderManagerSlot])
    {
        m_Manager = Keep(NewTestObject<RenderManager>());
        SetGlobalManager(kRenderManagerSlot, m_Manager);
        // With this window the default position (0.5, 0.5) of a text lands on pixel (240, 160).
        m_Manager->SetWindowRect(Rectf(0, 0, 480, 320));
        fontMaterial = Keep(Material::CreateWithShaderText(kTestGUITextureShader, 0));
        // The shader is an object of its own, so it has to be kept alongside its material to be
        // destroyed with the test.
        Keep(fontMaterial->GetShader());
    }
    // Runs before the base destructor destroys the kept objects, so the previous manager is back
    // in its slot before the test's own is gone.
    ~GUITextTest() override { SetGlobalManager(kRenderManagerSlot, m_Previous); }

    // Not dynamic, not a grid: a space advances 7 units.
    Font* MakeFont()
    {
        Font* font = Keep(NewTestObject<Font>());
        font->SetGridFont(false);
        CharacterInfo space;
        space.index = ' ';
        // A width unlike the other numbers in use, so that a tab width derived from it can be
        // recognized.
        space.width = 7.0f;
        font->InsertCharacterInfo(space);
        font->SetMaterial(fontMaterial);
        return font;
    }
    // A grid of 16 cells across a 256-wide texture: a pixel scale of 1/16;
    // every character advances 3 units.
    Font* MakeGridFont()
    {
        Font* font = Keep(NewTestObject<Font>());
        // 256 pixels over 16 cells makes each cell 16 pixels wide, the factor the grid tests
        // expect.
        font->SetGrid(16, 16);
        font->SetKerning(3.0f);
        font->SetTexture(MakeTexture(256, 256));
        font->SetMaterial(fontMaterial);
        return font;
    }
    GUIText& MakeText(const std::string& text, Font* font, const Vector3f& position = Vector3f(0.5f, 0.5f, 0))
    {
        GameObject& gameObject = *Keep(&CreateGameObject("GUI Text", {"Transform", "GUIText"}));
        gameObject.QueryComponent<Transform>()->SetLocalPosition(position);
        GUIText& element = *gameObject.QueryComponent<GUIText>();
        element.SetText(text);
        element.SetFont(font);
        return element;
    }

    FakeTextGenerator generator;
    Material* fontMaterial = nullptr;

private:
    Object* m_Previous;
    RenderManager* m_Manager = nullptr;
};

TEST_F(GUITextTest, PixelCorrectTextStartsAtTheSnappedWindowPixel)
{
    GUIText& text = MakeText("ab", MakeFont());
    const struct
    {
        float offsetX;
        float x;
    } cases[] = {{0.0f, 240.0f}, {0.4f, 240.0f}, {0.5f, 241.0f}, {-0.6f, 239.0f}};
    // The offset is added to pixel 240 and the sum is rounded, with halves going up: 240.4 gives
    // 240, 240.5 gives 241 and 239.4 gives 239. The size is the 20 x 20 box of two characters.
    for (const auto& c : cases)
    {
        text.SetPixelOffset(Vector2f(c.offsetX, 0));
        EXPECT_EQ(text.GetScreenRect(Rectf(0, 0, 480, 320)), Rectf(c.x, 160, 20, 20)) << c.offsetX;
    }

    // A grid font's units are its cells' pixels.
    GUIText& grid = MakeText("ab", MakeGridFont());
    // The same 20 x 20 units, each now 16 pixels, give 320 x 320.
    EXPECT_EQ(grid.GetScreenRect(Rectf(0, 0, 480, 320)), Rectf(240, 160, 320, 320));
}

TEST_F(GUITextTest, OtherTextIsSizedInViewportUnits)
{
    GUIText& text = MakeText("ab", MakeFont(), Vector3f(0.25f, 0.5f, 0));
    text.SetPixelCorrect(false);
    // The camera rectangle used here is 240 wide while the window is 480. The offset of 48 is
    // therefore 48 / 240 = 0.2 of the viewport, and the result is still given in window pixels:
    // 0.45 x 480 = 216.
    text.SetPixelOffset(Vector2f(48, 0));
    // Centre (10, 10) and extents (10, 10) units, each 0.05 of the window;
    // the offset counts in camera pixels.
    const Rectf rect = text.GetScreenRect(Rectf(0, 0, 240, 320));
    EXPECT_FLOAT_EQ(rect.x, (0.25f + 0.2f) * 480);
    EXPECT_FLOAT_EQ(rect.y, 0.5f * 320);
    EXPECT_FLOAT_EQ(rect.width, 1.0f * 480);
    EXPECT_FLOAT_EQ(rect.height, 1.0f * 320);
    EXPECT_FLOAT_EQ(generator.last.scale, 0.1f) << "a font that is not a grid is scaled down";

    text.SetFont(MakeGridFont());
    // The rectangle isn't needed; the call makes the generator record the settings it was given.
    text.GetScreenRect(Rectf(0, 0, 240, 320));
    EXPECT_FLOAT_EQ(generator.last.scale, 1.0f);
    // Now a font that is not a grid again, but pixel correct: the scale of 0.1 applies only when
    // the text is neither on a grid nor pixel correct.
    text.SetPixelCorrect(true);
    text.SetFont(MakeFont());
    text.GetScreenRect(Rectf(0, 0, 240, 320));
    EXPECT_FLOAT_EQ(generator.last.scale, 1.0f);
}

TEST_F(GUITextTest, GeneratorSettingsFollowTheComponent)
{
    GUIText& text = MakeText("a\tb", MakeFont());
    text.SetAlignment(2);
    text.SetAnchor(7);
    text.SetLineSpacing(1.5f);
    text.GetScreenRect(Rectf(0, 0, 480, 320));
    const GUITextGeneratorSettings& s = generator.last;
    EXPECT_EQ(s.text, (std::vector<std::uint16_t>{'a', '\t', 'b'}));
    EXPECT_EQ(s.alignment, 2);
    EXPECT_EQ(s.anchor, 7);
    EXPECT_EQ(s.lineSpacing, 1.5f);
    // The tab size is 4 by default and the space is 7 units wide, so a tab comes to 28 units.
    EXPECT_EQ(s.tabWidth, 4 * 7.0f) << "four space advances";
    EXPECT_TRUE(s.pixelCorrect);

    text.SetFont(MakeGridFont());
    text.GetScreenRect(Rectf(0, 0, 480, 320));
    // A grid font has no widths of its own for each character, so the kerning of 3 serves as the
    // advance: 4 x 3 = 12.
    EXPECT_EQ(generator.last.tabWidth, 4 * 3.0f) << "four tab advances on a grid";
}

TEST_F(GUITextTest, OverridesOnAFontThatIsNotDynamicAreReportedOnceAndCleared)
{
    GUIText& text = MakeText("ab", MakeFont());
    text.SetFontSize(20);
    text.SetFontStyle(1);
    LogCapture log;
    text.GetScreenRect(Rectf(0, 0, 480, 320));
    // The first call has set size and style back to 0, so the second finds no override left to
    // report. This is why the message appears once and not with each layout.
    text.GetScreenRect(Rectf(0, 0, 480, 320));
    const std::string message = "Font size and style overrides are only supported for dynamic fonts.";
    EXPECT_EQ(std::count(log.Messages().begin(), log.Messages().end(), message), 1);
    EXPECT_EQ(text.GetFontSize(), 0);
    EXPECT_EQ(text.GetFontStyle(), 0);
}

TEST_F(GUITextTest, MaterialFallsBackToTheFontsThenTheDefaultFonts)
{
    Font* own = MakeFont();
    GUIText& text = MakeText("ab", own);
    // No material was set on the text, so the font's own is used.
    EXPECT_EQ(text.GetFontAndMaterial(), std::make_pair(own, fontMaterial));

    Material* chosen = Keep(Material::CreateWithShaderText(kTestGUITextureShader, 0));
    Keep(chosen->GetShader());
    // A material set on the text takes precedence over the font's, and the font itself is
    // unaffected.
    text.SetMaterial(chosen);
    EXPECT_EQ(text.GetFontAndMaterial(), std::make_pair(own, chosen));

    Font* arial = MakeFont();
    // The default font is looked up under this name and class among the built-in resources, so
    // registering one here makes it the fallback for a text without a font.
    builtins.resources[{"Arial.ttf", Font::kClassID}] = arial;
    text.SetFont(nullptr);
    text.SetMaterial(nullptr);
    EXPECT_EQ(text.GetFontAndMaterial(), std::make_pair(arial, fontMaterial));
    EXPECT_EQ(text.GetFont(), arial);
}

TEST_F(GUITextTest, AMissingDefaultFontOrItsMaterialIsReported)
{
    // No font is set and none is registered as the default yet, so both the rectangle and the
    // drawing have to cope without one.
    GUIText& text = MakeText("ab", nullptr);
    {
        LogCapture log;
        EXPECT_EQ(text.GetScreenRect(Rectf(0, 0, 480, 320)), Rectf());
        text.RenderGUIElement(Rectf(0, 0, 480, 320));
        EXPECT_TRUE(log.Contains("Couldn't load default font!"));
    }
    Font* arial = MakeFont();
    // A default font without a material can't be drawn, so the font is withheld too and both
    // results are null, although the font itself was found.
    arial->SetMaterial(nullptr);
    builtins.resources[{"Arial.ttf", Font::kClassID}] = arial;
    LogCapture log;
    EXPECT_EQ(text.GetFontAndMaterial(), std::make_pair(static_cast<Font*>(nullptr), static_cast<Material*>(nullptr)));
    EXPECT_TRUE(log.Contains("Couldn't load default font material!"));
    EXPECT_TRUE(VBO().chunks.empty());
}

TEST_F(GUITextTest, EmptyTextHasNoRectangleAndDrawsNothing)
{
    GUIText& text = MakeText("", MakeFont());
    // An empty rectangle at the origin is expected, and not one of zero size at the text's
    // position.
    EXPECT_EQ(text.GetScreenRect(Rectf(0, 0, 480, 320)), Rectf());
    text.RenderGUIElement(Rectf(0, 0, 480, 320));
    // Not UTF-8: nothing to lay out either.
    text.SetText("\xff\xfe");
    text.RenderGUIElement(Rectf(0, 0, 480, 320));
    // Covers both drawings above, the one with empty text and the one with undecodable bytes.
    EXPECT_TRUE(VBO().chunks.empty());
}

TEST_F(GUITextTest, DrawsOneChunkSizedForTheTextWithTheGeneratorsCounts)
{
    GUIText& text = MakeText("a b", MakeGridFont());
    text.SetPixelOffset(Vector2f(0.5f, 0));
    text.RenderGUIElement(Rectf(0, 0, 480, 320));
    ASSERT_EQ(VBO().chunks.size(), 1u);
    const RecordedChunk& chunk = VBO().chunks[0];
    EXPECT_EQ(chunk.channelMask, 9u);
    // Space is reserved for all three units, 3 x 4 = 12 vertices and 3 x 6 = 18 indices. The space
    // draws nothing, so only two quads are released: 8 vertices, 12 indices and 4 triangles.
    EXPECT_EQ(chunk.vertexCount, 12);
    EXPECT_EQ(chunk.indexCount, 18);
    EXPECT_EQ(chunk.releasedVertices, 8);
    EXPECT_EQ(chunk.releasedIndices, 12);
    EXPECT_EQ(chunk.triangleCount, 4);
    // Pixel-correct: at the snapped pixel, one unit a cell pixel.
    EXPECT_EQ(chunk.viewAtDraw.Get(0, 3), 241.0f);
    EXPECT_EQ(chunk.viewAtDraw.Get(1, 3), 160.0f);
    // A grid unit is one cell of 16 pixels, so the view scales by 16.
    EXPECT_EQ(chunk.viewAtDraw.Get(0, 0), 16.0f);

    text.SetPixelCorrect(false);
    text.SetPixelOffset(Vector2f(48, 0));
    text.RenderGUIElement(Rectf(0, 0, 240, 320));
    const RecordedChunk& scaled = VBO().chunks.back();
    // Without pixel correction the view works in viewport units: the offset is divided by the
    // camera's width of 240, giving 0.5 + 0.2 = 0.7, and one unit of text is 0.05.
    EXPECT_FLOAT_EQ(scaled.viewAtDraw.Get(0, 3), 0.5f + 48.0f / 240);
    EXPECT_FLOAT_EQ(scaled.viewAtDraw.Get(0, 0), 0.05f);
}

TEST_F(GUITextTest, AnOverlongTextIsLaidOutUpToTheLastUnitA16BitChunkCanIndex)
{
    GUIText& text = MakeText(std::string(20000, 'x'), MakeFont());
    text.RenderGUIElement(Rectf(0, 0, 480, 320));
    ASSERT_EQ(VBO().chunks.size(), 1u);
    // Each character takes four vertices, and 65535 / 4 rounded down is 16383. The last vertex
    // index is then 4 x 16383 - 1 = 65531, which still fits in 16 bits.
    EXPECT_EQ(VBO().chunks[0].vertexCount, 4 * 16383);
    EXPECT_EQ(VBO().chunks[0].indexCount, 6 * 16383);
    // The text is cut before it reaches the generator, which writes into a buffer sized for the
    // shortened text and would overrun it with all 20000 characters.
    EXPECT_EQ(generator.last.text.size(), 16383u);
    EXPECT_EQ(VBO().chunks[0].indices.back(), 4 * 16383 - 1);
}

TEST_F(GUITextTest, ALockedOutBufferSkipsTheDraw)
{
    GUIText& text = MakeText("ab", MakeFont());
    // Makes the buffer refuse the next chunk. The element then has no memory to write to and must
    // give up without a draw call.
    VBO().refusedChunks = 1;
    text.RenderGUIElement(Rectf(0, 0, 480, 320));
    EXPECT_EQ(VBO().drawCount, 0);
}

TEST_F(GUITextTest, ResetAndStoredFieldsWithAnchorBeforeAlignment)
{
    GUIText& text = MakeText("ab", nullptr);
    // These values come from creating the component, as MakeText sets only the position, text and
    // font.
    EXPECT_TRUE(text.GetPixelCorrect());
    EXPECT_EQ(text.GetLineSpacing(), 1.0f);
    EXPECT_EQ(text.GetTabSize(), 4.0f);
    TypeTree tree;
    BuildTypeTree(text, tree, 0);
    EXPECT_EQ(tree.m_Version, 3);
    std::vector<std::string> names;
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    const std::vector<std::string> tail = {"m_Text",  "m_Anchor",   "m_Alignment", "m_PixelOffset",
                                           "m_LineSpacing", "m_TabSize", "m_Font", "m_Material",
                                           "m_FontSize", "m_FontStyle", "m_PixelCorrect"};
    // Fields of the base classes come first, so only the end of the list is compared. The order
    // counts as well, because the stored data is laid out in it.
    ASSERT_GE(names.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(names.end() - static_cast<long>(tail.size()), names.end()), tail);
}

TEST_F(GUITextTest, TheScriptMaterialIsTheTextsOwnInstance)
{
    GUIText& text = MakeText("ab", MakeFont());
    Material* instance = text.GetMaterialForScripts();
    ASSERT_NE(instance, nullptr);
    // The test takes over destroying the instance, which neither the font nor the fixture's own
    // material covers.
    Keep(instance);
    EXPECT_NE(instance, fontMaterial);
    // The instance is stored as the text's own material, so a second request finds it and returns
    // it without another copy. Scripts can change it without affecting other texts that use the
    // same font.
    EXPECT_EQ(text.GetMaterial(), instance);
    EXPECT_EQ(text.GetMaterialForScripts(), instance) << "made once";
}
} // namespace
