// GUI text laid out by the engine's own generator in the built-in font, and
// drawn by a camera's GUI layer on a real device, read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/GUIText.h"
#include "Runtime/Camera/RenderLayers/GUITextGenerator.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Camera/RenderLayers/GUITestResources.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tools/datafolder/BuiltinFontBaker.h"

namespace
{
constexpr int kSize = 128;
const PixelRGBA kBlack = {0, 0, 0, 255};

// A 128 x 128 window with a render manager of its own, the built-in font as
// the data-folder tool bakes it installed as "Arial.ttf", and a camera with
// a GUI layer clearing to black.
class GUITextFixture : protected EngineDeviceFixture
{
protected:
    bool Start(int glesVersion)
    {
        if (!StartWithDevice(glesVersion, kSize))
            return false;
        m_PreviousManager = GetGlobalManagerTable().managers[kRenderManagerSlot];
        manager = Keep(NewTestObject<RenderManager>());
        SetGlobalManager(kRenderManagerSlot, manager);
        manager->SetWindowRect(Rectf(0, 0, kSize, kSize));
        const BakedBuiltinFont baked = BakeBuiltinFont();
        Keep(baked.shader);
        // On the device, as a load from the resources file puts it.
        Keep(baked.texture)->UpdateImageData();
        Keep(baked.material);
        font = Keep(baked.font);
        // After the engine's start, which installs its own resources.
        builtins.emplace();
        builtins->resources[{"Arial.ttf", Font::kClassID}] = font;
        GameObject& cameraObject = *Keep(&CreateGameObject("Camera", {"Transform", "Camera", "GUILayer"}));
        camera = cameraObject.QueryComponent<Camera>();
        camera->SetClearFlags(Camera::kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        layer = cameraObject.QueryComponent<GUILayer>();
        return true;
    }
    void Stop()
    {
        builtins.reset();
        if (manager != nullptr)
            SetGlobalManager(kRenderManagerSlot, m_PreviousManager);
        StopWithDevice();
    }

    // A text in the default font at a viewport position.
    GUIText& MakeText(const std::string& string, const Vector3f& position)
    {
        GameObject& gameObject = *Keep(&CreateGameObject("GUI Text", {"Transform", "GUIText"}));
        gameObject.QueryComponent<Transform>()->SetLocalPosition(position);
        GUIText& text = *gameObject.QueryComponent<GUIText>();
        text.SetText(string);
        return text;
    }
    Rectf CameraRect() const { return camera->GetScreenViewportRect(); }
    // Advances of the built-in font at its own size.
    float Advance(std::uint16_t code) const { return font->GetCharacterWidth(code); }
    // A line's advances added up from its start, as a pen moves.
    float Width(const std::string& line) const
    {
        float pen = 0.0f;
        for (const char code : line)
            pen += Advance(static_cast<std::uint16_t>(code));
        return pen;
    }

    std::optional<FakeBuiltinResources> builtins;
    RenderManager* manager = nullptr;
    Font* font = nullptr;
    Camera* camera = nullptr;
    GUILayer* layer = nullptr;

private:
    Object* m_PreviousManager = nullptr;
};

class GUITextLayoutTest : public ::testing::Test, protected GUITextFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start(2)) << "no GL ES 2.0 context on the surfaceless platform";
        ASSERT_NE(GetGUITextGenerator(), nullptr) << "the font class installs the engine's generator";
    }
    void TearDown() override { Stop(); }

    // The text's pixel rectangle at (0.25, 0.5): it starts at pixel (32, 64).
    Rectf PixelRectOf(const std::string& string, float lineSpacing = 1.0f)
    {
        GUIText& text = MakeText(string, Vector3f(0.25f, 0.5f, 0));
        text.SetLineSpacing(lineSpacing);
        return text.GetScreenRect(CameraRect());
    }
};

TEST_F(GUITextLayoutTest, BoundsComeFromTheBuiltinFontsAdvancesAndLineHeight)
{
    const float lineHeight = font->GetLineSpacing();
    ASSERT_GT(lineHeight, 0.0f);
    ASSERT_GT(Advance('H'), 0.0f);

    // One line hangs below the start, as wide as its advances.
    EXPECT_EQ(PixelRectOf("Hello"), Rectf(32, 64 - lineHeight, Width("Hello"), lineHeight));

    // Two lines: the wider line's width, two spaced line heights.
    EXPECT_EQ(PixelRectOf("ab\nabc", 1.5f), Rectf(32, 64 - 2 * 1.5f * lineHeight, Width("abc"), 2 * 1.5f * lineHeight));

    // A tab goes to the stop four space advances on; trailing spaces do not count.
    const float tabStop = 4 * Advance(' ');
    ASSERT_GT(tabStop, Advance('a'));
    EXPECT_EQ(PixelRectOf("a\tb  "), Rectf(32, 64 - lineHeight, tabStop + Advance('b'), lineHeight));

    // The middle centre anchor centres the block on the start.
    GUIText& centred = MakeText("Hello", Vector3f(0.25f, 0.5f, 0));
    centred.SetAnchor(4);
    EXPECT_EQ(centred.GetScreenRect(CameraRect()),
              Rectf(32 - Width("Hello") / 2, 64 - lineHeight / 2, Width("Hello"), lineHeight));
}

TEST_F(GUITextLayoutTest, EveryUnitWritesFourVerticesAndEveryGlyphSixIndices)
{
    GUIText& text = MakeText("a b\tc\nd", Vector3f(0.5f, 0.5f, 0));
    const GUITextGeneratorSettings settings = text.SetupTextGenerator(font);
    std::vector<TextVertex> vertices(4 * settings.text.size());
    std::vector<std::uint16_t> indices(6 * settings.text.size());
    int vertexCount = 0;
    int indexCount = 0;
    GetGUITextGenerator()->WriteQuads(settings, vertices.data(), indices.data(), vertexCount, indexCount);
    EXPECT_EQ(vertexCount, 4 * 7);
    EXPECT_EQ(indexCount, 6 * 4);
    // The line feed's four corners start the second line, one line height
    // down, snapped to a whole unit.
    const float secondLine = std::floor(-font->GetLineSpacing() + 0.5f);
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(vertices[4 * 5 + corner].position, Vector3f(0, secondLine, 0)) << corner;
    Vector2f centre;
    Vector2f extents;
    GetGUITextGenerator()->GetBounds(settings, centre, extents);
    EXPECT_FLOAT_EQ(centre.y - extents.y, -2 * font->GetLineSpacing());
}

TEST_F(GUITextLayoutTest, AlignmentAndDepthReachTheQuads)
{
    GUIText& text = MakeText("ab\nabc", Vector3f(0.5f, 0.5f, 0));
    const auto firstGlyphLeft = [&](int alignment, float zOffset) {
        text.SetAlignment(alignment);
        GUITextGeneratorSettings settings = text.SetupTextGenerator(font);
        settings.zOffset = zOffset;
        std::vector<TextVertex> vertices(4 * settings.text.size());
        std::vector<std::uint16_t> indices(6 * settings.text.size());
        int vertexCount = 0;
        int indexCount = 0;
        GetGUITextGenerator()->WriteQuads(settings, vertices.data(), indices.data(), vertexCount, indexCount);
        EXPECT_EQ(vertices[0].position.z, zOffset);
        return vertices[0].position.x;
    };
    const float left = firstGlyphLeft(0, 0.0f);
    // The shorter first line moves right by what the second has more, to
    // within the pixel snapping.
    EXPECT_NEAR(firstGlyphLeft(2, 2.0f) - left, Width("abc") - Width("ab"), 1.0f);
    EXPECT_NEAR(firstGlyphLeft(1, 0.0f) - left, (Width("abc") - Width("ab")) / 2, 1.0f);
}

class GUITextPixelTest : public ::testing::TestWithParam<int>, protected GUITextFixture
{
protected:
    void SetUp() override { ASSERT_TRUE(Start(GetParam())) << "no GL ES context on the surfaceless platform"; }
    void TearDown() override { Stop(); }

    struct Drawn
    {
        int lit = 0;
        int litOutside = 0;
        // The lit pixels' box: [left, right) x [bottom, top).
        int left = kSize;
        int right = 0;
        int bottom = kSize;
        int top = 0;
        // Glyphs, not their quads filled: the H's stems have room between them.
        bool LooksLikeGlyphs() const { return lit < 0.7 * (right - left) * (top - bottom); }
    };
    // Renders the cameras and finds the pixels the text lit, against its rectangle.
    Drawn Render(const Rectf& rect, const std::string& name)
    {
        manager->RenderCameras();
        const std::vector<std::uint8_t> pixels =
            ReadBackAndSave(kSize, "gui_text_" + name + "_" + (GetParam() == 2 ? "ES20" : "ES11"));
        Drawn drawn;
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = 0; x < kSize; ++x)
            {
                const std::uint8_t* p = &pixels[static_cast<std::size_t>((y * kSize + x) * 4)];
                if (IsNearPixel({p[0], p[1], p[2], p[3]}, kBlack))
                    continue;
                ++drawn.lit;
                const bool inside = x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
                drawn.litOutside += inside ? 0 : 1;
                drawn.left = std::min(drawn.left, x);
                drawn.right = std::max(drawn.right, x + 1);
                drawn.bottom = std::min(drawn.bottom, y);
                drawn.top = std::max(drawn.top, y + 1);
            }
        }
        return drawn;
    }
    // The layer finds the text at its rectangle's centre, and nothing just
    // left of it or just above it.
    void ExpectHitOnlyInside(GUIText& text, const Rectf& rect)
    {
        const float midX = rect.x + rect.width / 2;
        const float midY = rect.y + rect.height / 2;
        EXPECT_EQ(layer->HitTest(Vector3f(midX, midY, 0)), &text);
        EXPECT_EQ(layer->HitTest(Vector3f(rect.x - 1, midY, 0)), nullptr);
        EXPECT_EQ(layer->HitTest(Vector3f(midX, rect.y + rect.height + 1, 0)), nullptr);
    }
};
INSTANTIATE_ON_BOTH_GL_DEVICES(GUITextPixelTest);

TEST_P(GUITextPixelTest, PixelCorrectGlyphsLightOnlyTheirRectangleAndAreHitThere)
{
    GUIText& text = MakeText("HI", Vector3f(0.25f, 0.5f, 0));
    const Rectf rect = text.GetScreenRect(CameraRect());
    ASSERT_EQ(rect.x, 32.0f);
    const Drawn drawn = Render(rect, "pixel_correct");
    EXPECT_GT(drawn.lit, 40);
    EXPECT_TRUE(drawn.LooksLikeGlyphs());
    EXPECT_EQ(drawn.litOutside, 0);
    // The stems of H and I at the font's own size, a pixel or two in from the edges.
    EXPECT_LE(drawn.left, 35);
    EXPECT_GE(drawn.right, static_cast<int>(rect.x + rect.width) - 4);
    ExpectHitOnlyInside(text, rect);
}

TEST_P(GUITextPixelTest, ViewportTextFollowsTheObjectsScaleAndIsHitWhereItIsDrawn)
{
    GUIText& text = MakeText("HI", Vector3f(0.2f, 0.7f, 0));
    text.SetPixelCorrect(false);
    text.GetGameObject()->QueryComponent<Transform>()->SetLocalScale(Vector3f(4, 4, 1));
    const Rectf rect = text.GetScreenRect(CameraRect());
    // A font pixel is 0.1 unit, a unit 0.05 x 4 of the window's 128 pixels.
    const float fontPixel = 0.1f * 0.05f * 4 * kSize;
    EXPECT_NEAR(rect.width, fontPixel * Width("HI"), 1e-3);
    EXPECT_NEAR(rect.height, fontPixel * font->GetLineSpacing(), 1e-3);
    const Drawn drawn = Render(rect, "viewport_scaled");
    EXPECT_TRUE(drawn.LooksLikeGlyphs());
    EXPECT_EQ(drawn.litOutside, 0);
    // The glyphs fill most of the rectangle.
    EXPECT_GT(drawn.right - drawn.left, rect.width * 0.7f);
    EXPECT_GT(drawn.top - drawn.bottom, rect.height * 0.4f);
    ExpectHitOnlyInside(text, rect);
}
} // namespace
