// GUI styles drawn on the ES 2.0 device in a repaint pass with the built-in
// GUI shaders: backgrounds, the clip mask and text in the built-in font.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIEvent.h"
#include "Runtime/GUI/GUIStyle.h"
#include "Runtime/GUI/TextMeshGenerator2.h"
#include "Runtime/GUI/UTF16Text.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Camera/RenderLayers/GUITestFixture.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tools/datafolder/BuiltinFontBaker.h"
#include "tools/datafolder/DefaultShaders.h"

namespace
{
constexpr int kSize = 64;
const PixelRGBA kClear = {0, 0, 128, 255};

// Holds a repaint pass open around each test body, on a 64 x 64 screen with the GUI shaders
// registered. Tests draw in GUI coordinates, where y runs downwards from the top, and look pixels
// up through At, which turns the rows round.
class GUIStylePixelTest : public ::testing::Test, protected EngineDeviceFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartWithDevice(2, kSize)) << "no GL ES 2.0 context on the surfaceless platform";
        auto* screen = new ScreenManager();
        // The same size as the target, so one GUI unit is one pixel and the tests can name pixels
        // by their GUI position.
        screen->SetScreenSize(kSize, kSize);
        InstallScreenManager(screen);
        // After the start, which installs the engine's own table.
        builtins.emplace();
        // Registered before a test draws, so the GUI materials can find their shaders. Keep ties
        // each shader to this device's lifetime.
        for (const char* name :
             {"Internal-GUITextureClip.shader", "Internal-GUITextureClipText.shader", "Internal-GUITextureBlit.shader"})
            builtins->resources[{name, Shader::kClassID}] = Keep(MakeDefaultShader(name));
        ClearTarget(0, 0, 0.5f, 1);
        GUIEvent repaint;
        repaint.type = kGUIRepaint;
        // The pass stays open through the test body; TearDown closes it.
        m_Clip.Begin(repaint, kGUIRepaint);
    }
    void TearDown() override
    {
        // Tests leave the clips they pushed in place, so the pass is ended here with those still
        // on the stack.
        m_Clip.EndThroughException();
        // Flushed while the test's fonts and their materials still exist; StopWithDevice destroys
        // those at the end.
        TextMeshGenerator2::Flush();
        // The materials live for the run; their shaders go with this device.
        for (Material* material : {GetGUIBlendMaterial(), GetGUIBlitMaterial(), GetGUITextMaterial()})
            DestroyObjectImmediately(material);
        // Dropped after the material getters above, which may still look up a shader.
        builtins.reset();
        ReleaseScreenManager();
        StopWithDevice();
    }

    Texture2D* SolidTexture(int size, ColorRGBA32 color)
    {
        auto* texture = Keep(NewTestObject<Texture2D>());
        texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1);
        const std::vector<ColorRGBA32> pixels(static_cast<std::size_t>(size) * size, color);
        texture->SetPixels32(0, pixels.data());
        texture->UpdateImageData();
        return texture;
    }
    // The clip stays until TearDown, so a test makes its unclipped draw first. The callers pass
    // rectangles starting at (0, 0), which keeps later positions on the same pixels as before.
    void PushClip(const Rectf& rect)
    {
        GUIEvent repaint;
        repaint.type = kGUIRepaint;
        m_Clip.Push(repaint, kGUIRepaint, rect, Vector2f(), Vector2f(), false);
    }
    // The pixel at GUI position (x, y): rows are read bottom first.
    static PixelRGBA At(const std::vector<std::uint8_t>& pixels, int x, int y)
    {
        // GUI row 0 is the last row read: At(pixels, 0, 0) starts at byte 63 * 64 * 4 = 16128,
        // while row 63 starts at byte 0.
        const std::uint8_t* p = &pixels[static_cast<std::size_t>(((kSize - 1 - y) * kSize + x) * 4)];
        return {p[0], p[1], p[2], p[3]};
    }

    // Optional, so that it can be made after the engine's start and dropped before the engine
    // stops.
    std::optional<FakeBuiltinResources> builtins;

private:
    GUIClipState m_Clip;
};

TEST_F(GUIStylePixelTest, ABackgroundFillsItsRectangleAndStopsAtTheClip)
{
    GUIStyle style;
    style.normal.background = SolidTexture(8, ColorRGBA32(255, 0, 0, 255));
    style.border = {2, 2, 2, 2};
    style.Draw(Rectf(8, 8, 32, 16), UTF16Text(), nullptr, false, false, false, false);
    const std::vector<std::uint8_t> whole = ReadBackAndSave(kSize, "guistyle_background");
    // The rectangle covers columns 8 to 39 and rows 8 to 23. (9, 9) and (38, 22) lie in opposite
    // corners of the 2 pixel border; column 7, column 40 and row 24 are the first ones outside.
    EXPECT_TRUE(IsNearPixel(At(whole, 9, 9), {255, 0, 0, 255}));
    EXPECT_TRUE(IsNearPixel(At(whole, 38, 22), {255, 0, 0, 255}));
    EXPECT_TRUE(IsNearPixel(At(whole, 7, 16), kClear));
    EXPECT_TRUE(IsNearPixel(At(whole, 40, 16), kClear));
    EXPECT_TRUE(IsNearPixel(At(whole, 20, 24), kClear));

    // Wipes the first draw, whose red would otherwise still show beyond the clip.
    ClearTarget(0, 0, 0.5f, 1);
    PushClip(Rectf(0, 0, 24, 64));
    style.Draw(Rectf(8, 8, 32, 16), UTF16Text(), nullptr, false, false, false, false);
    const std::vector<std::uint8_t> clipped = ReadBackAndSave(kSize, "guistyle_background_clipped");
    EXPECT_TRUE(IsNearPixel(At(clipped, 20, 16), {255, 0, 0, 255}));
    // Columns 24 to 39 belong to the rectangle but lie past the clip's right edge at 24.
    for (int x = 24; x < 40; ++x)
        EXPECT_TRUE(IsNearPixel(At(clipped, x, 16), kClear)) << x;
}

TEST_F(GUIStylePixelTest, ALabelInTheBuiltinFontLightsOnlyItsTextRectangle)
{
    BakedBuiltinFont baked = BakeBuiltinFont();
    // Kept in order of dependence, so the reverse destruction takes the font first, then its
    // material, then the texture and the shader.
    Keep(baked.shader);
    Keep(baked.texture);
    Keep(baked.material);
    Keep(baked.font);
    // The style below sets no font of its own; the built-in one is found under this name and
    // class.
    builtins->resources[{"Arial.ttf", Font::kClassID}] = baked.font;

    GUIStyle style;
    style.normal.textColor = ColorRGBAf(1, 1, 1, 1);
    // UTF-16 units without a terminator, so the length is passed along with them.
    const std::uint16_t label[] = {'I'};
    const Rectf position(8, 8, 40, 20);
    const UTF16Text text(label, 1);
    // Laid out from the same position, text and state as the draw, so the expected rectangle
    // follows the font's metrics instead of fixed numbers.
    const Rectf textRect = style.LayoutContent(position, text, nullptr, style.normal).textRect;
    // With no width, no pixel could count as inside.
    ASSERT_GT(textRect.width, 0.0f);
    style.Draw(position, text, nullptr, false, false, false, false);
    const std::vector<std::uint8_t> pixels = ReadBackAndSave(kSize, "guistyle_label");
    int lit = 0;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            // A pixel more than two steps off the ground in some channel counts as lit, so the
            // soft edges of a glyph are tested too.
            if (IsNearPixel(At(pixels, x, y), kClear))
                continue;
            ++lit;
            EXPECT_TRUE(x >= textRect.x && x < textRect.x + textRect.width && y >= textRect.y &&
                        y < textRect.y + textRect.height)
                << x << "," << y;
        }
    }
    // A label that drew nothing would pass the loop above.
    EXPECT_GT(lit, 0);

    // Text is cut by the clip mask as backgrounds are: the glyph's stem
    // covers columns 9 to 11, the clip ends before column 10.
    ClearTarget(0, 0, 0.5f, 1);
    PushClip(Rectf(0, 0, 10, 64));
    style.Draw(position, text, nullptr, false, false, false, false);
    const std::vector<std::uint8_t> clipped = ReadBackAndSave(kSize, "guistyle_label_clipped");
    int litInside = 0;
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            const bool isLit = !IsNearPixel(At(clipped, x, y), kClear);
            EXPECT_FALSE(isLit && x >= 10) << x << "," << y;
            litInside += isLit ? 1 : 0;
        }
    }
    // The stem's column 9 has to survive: the clip must cut the glyph, not drop it whole.
    EXPECT_GT(litInside, 0);
}
TEST_F(GUIStylePixelTest, ASelectionIsFilledBehindTheTextWithTheSelectionColour)
{
    BakedBuiltinFont baked = BakeBuiltinFont();
    Keep(baked.shader);
    Keep(baked.texture);
    Keep(baked.material);
    Keep(baked.font);
    builtins->resources[{"Arial.ttf", Font::kClassID}] = baked.font;

    GUIStyle style;
    style.normal.textColor = ColorRGBAf(1, 1, 1, 1);
    const std::uint16_t label[] = {'a', 'b'};
    const UTF16Text text(label, 2);
    const Rectf position(8, 8, 40, 20);
    // The range 0 to 2 takes in both letters, which share a line and so give one rectangle.
    const std::vector<Rectf> selection = style.GetSelectionRects(position, text, nullptr, 0, 2);
    // An ASSERT, since front() below is undefined on an empty vector.
    ASSERT_EQ(selection.size(), 1u);
    // Two different colours show which one fills the selection: the probe below expects green, the
    // last argument.
    style.DrawWithTextSelection(position, text, nullptr, false, false, false, true, false, 0, 2,
                                ColorRGBAf(1, 0, 0, 1), ColorRGBAf(0, 1, 0, 1));
    const std::vector<std::uint8_t> pixels = ReadBackAndSave(kSize, "guistyle_selection");
    // Above the x-height of the a, inside the selection; the right of it stays clear.
    const Rectf& filled = selection.front();
    // Truncating and adding 1 steps inside a fractional corner: 8.5 becomes 9.
    EXPECT_TRUE(IsNearPixel(At(pixels, static_cast<int>(filled.x) + 1, static_cast<int>(filled.y) + 1),
                            {0, 255, 0, 255}));
    // Two pixels on clears a fractional right edge: 20.6 gives column 22.
    EXPECT_TRUE(IsNearPixel(At(pixels, static_cast<int>(filled.x + filled.width) + 2, static_cast<int>(filled.y) + 1),
                            kClear));
}
} // namespace
