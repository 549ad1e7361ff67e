// A camera's GUI layer drawing a GUI texture on a real device, read back.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/GUILayer.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Camera/RenderLayers/GUITestResources.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tools/datafolder/DefaultShaders.h"

namespace
{
// Renders a scene with one camera and one GUI texture element through the render manager, then
// checks single pixels of the picture read back. The fixture starts a device for the parameter,
// swaps in a render manager of its own and registers the GUI shader, which teardown undoes before
// the device stops. The window is square and its side divides evenly by four, so the element's
// edges and the texel centres fall at exact pixel positions.
constexpr int kSize = 100;

class GUITexturePixelTest : public ::testing::TestWithParam<int>, protected EngineDeviceFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp at once and the test body is skipped, but TearDown
        // still runs.
        ASSERT_TRUE(StartWithDevice(GetParam(), kSize)) << "no GL ES context on the surfaceless platform";
        // Saved before the slot is overwritten, so that TearDown can put the earlier manager back.
        m_PreviousManager = GetGlobalManagerTable().managers[kRenderManagerSlot];
        manager = Keep(NewTestObject<RenderManager>());
        SetGlobalManager(kRenderManagerSlot, manager);
        manager->SetWindowRect(Rectf(0, 0, kSize, kSize));
        // After the engine's start, which installs its own resources.
        builtins.emplace();
        // The entry is keyed by resource name and class ID together, so a lookup has to match
        // both.
        builtins->resources[{"Internal-GUITexture.shader", Shader::kClassID}] =
            Keep(MakeDefaultShader("Internal-GUITexture.shader"));
    }
    void TearDown() override
    {
        // Runs first, while the built-in shader entry and the device still exist; both go in the
        // steps below.
        Keep(GetGUITextureMaterial());
        builtins.reset();
        SetGlobalManager(kRenderManagerSlot, m_PreviousManager);
        StopWithDevice();
    }

    // Optional so that construction can wait until the device has started and destruction can come
    // before it stops.
    std::optional<FakeBuiltinResources> builtins;
    RenderManager* manager = nullptr;

private:
    Object* m_PreviousManager = nullptr;
};
INSTANTIATE_ON_BOTH_GL_DEVICES(GUITexturePixelTest);

TEST_P(GUITexturePixelTest, AFourTexelTextureCoversItsRectangleWithEachTexelUnchanged)
{
    GameObject& cameraObject = *Keep(&CreateGameObject("Camera", {"Transform", "Camera", "GUILayer"}));
    Camera& camera = *cameraObject.QueryComponent<Camera>();
    camera.SetClearFlags(Camera::kClearSolidColor);
    // None of the four texel colours is black, so a black pixel means that the element did not
    // reach it.
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));

    // Bottom row red, green; top row blue, white.
    Texture2D* texture = Keep(NewTestObject<Texture2D>());
    ASSERT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1));
    const ColorRGBA32 texels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    texture->SetPixels32(0, texels);
    texture->Apply(false, false);

    GameObject& element = *Keep(&CreateGameObject("GUI Texture", {"Transform", "GUITexture"}));
    Transform& transform = *element.QueryComponent<Transform>();
    // Position and scale are fractions of the window: the centre is 0.5 * 100 = 50 and the half
    // size 0.5 * 100 / 2 = 25, which gives 25 to 75 on both axes.
    transform.SetLocalPosition(Vector3f(0.5f, 0.5f, 0));
    transform.SetLocalScale(Vector3f(0.5f, 0.5f, 1));
    element.QueryComponent<GUITexture>()->SetTexture(texture);

    manager->RenderCameras();
    const std::vector<std::uint8_t> pixels =
        ReadBackAndSave(kSize, std::string("gui_texture_") + (GetParam() == 2 ? "ES20" : "ES11"));
    // Four bytes a pixel, row by row, with y = 0 as the bottom row, which matches the order of the
    // texels above.
    const auto pixelAt = [&](int x, int y) {
        const std::uint8_t* p = &pixels[(y * kSize + x) * 4];
        return PixelRGBA{p[0], p[1], p[2], p[3]};
    };
    // Each texel covers 25 pixels, so the first is centred at 25 + 12.5 = 37.5, the centre of
    // pixel 37, and the second at 62.5. Even linear filtering mixes in no neighbour there, so the
    // colours can be compared directly.
    EXPECT_TRUE(IsNearPixel(pixelAt(37, 37), {255, 0, 0, 255}));
    EXPECT_TRUE(IsNearPixel(pixelAt(62, 37), {0, 255, 0, 255}));
    EXPECT_TRUE(IsNearPixel(pixelAt(37, 62), {0, 0, 255, 255}));
    EXPECT_TRUE(IsNearPixel(pixelAt(62, 62), {255, 255, 255, 255}));
    // Covered exactly: [25, 75) both ways.
    for (int i : {25, 74})
    {
        // Only "not black" is asked for, since pixel 50 lies next to the seam between two texels,
        // where filtering may blend them.
        EXPECT_NE(pixelAt(i, 50), (PixelRGBA{0, 0, 0, 255})) << i;
        EXPECT_NE(pixelAt(50, i), (PixelRGBA{0, 0, 0, 255})) << i;
    }
    for (int i : {24, 75})
    {
        EXPECT_TRUE(IsNearPixel(pixelAt(i, 50), {0, 0, 0, 255})) << i;
        EXPECT_TRUE(IsNearPixel(pixelAt(50, i), {0, 0, 0, 255})) << i;
    }
}
} // namespace
