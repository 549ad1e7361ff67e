// A line renderer's camera-facing strip drawn on a real device and read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// Draws one line straight through its renderer, without the render loop, and measures the
// rectangle of bright pixels it leaves. The test therefore does by hand what a camera render would
// otherwise set up: the current camera, the projection and view matrices, and the material pass.
// The fixture provides the device, a render manager, a camera and a line object, and releases them
// in an order that leaves no manager pointing at a destroyed camera.
constexpr int kSize = 100;

// The rectangle of pixels that are not the clear colour, as [first, end).
struct Covered
{
    // Starts inside out, so the first bright pixel sets all four sides. A picture with none keeps
    // left = 100 and right = 0, which fails the checks.
    int left = kSize;
    int right = 0;
    int bottom = kSize;
    int top = 0;
};

// Looks only at the red byte and takes more than 128 as covered, which is enough for a white line
// on black.
Covered CoveredArea(const std::vector<std::uint8_t>& pixels)
{
    Covered area;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (pixels[static_cast<std::size_t>((y * kSize + x) * 4)] > 128)
            {
                area.left = std::min(area.left, x);
                // One past the pixel, as the end is exclusive: a lone pixel at x = 40 gives left
                // 40 and right 41.
                area.right = std::max(area.right, x + 1);
                area.bottom = std::min(area.bottom, y);
                area.top = std::max(area.top, y + 1);
            }
    return area;
}

class LinePixelTest : public ::testing::TestWithParam<int>, protected EngineDeviceFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(StartWithDevice(GetParam(), kSize)) << "no GL ES context on the surfaceless platform";
        m_PreviousManager = GetGlobalManagerTable().managers[kRenderManagerSlot];
        m_Manager = NewTestObject<RenderManager>();
        SetGlobalManager(kRenderManagerSlot, m_Manager);
        m_Manager->SetWindowRect(Rectf(0, 0, kSize, kSize));
        m_Camera = &CreateGameObject("Camera", {"Transform", "Camera"});
        m_Line = &CreateGameObject("Line", {"Transform", "LineRenderer"});
    }
    void TearDown() override
    {
        // The pointers are still null when SetUp stopped at the device assertion, and the manager
        // check below covers the same case.
        for (GameObject* gameObject : {m_Line, m_Camera})
            if (gameObject != nullptr)
                DestroyObjectImmediately(gameObject);
        if (m_Manager != nullptr)
        {
            // The camera object is already gone here, so the manager must drop its pointer before
            // anything else uses it.
            m_Manager->SetCurrentCamera(nullptr);
            SetGlobalManager(kRenderManagerSlot, m_PreviousManager);
            DestroySingleObject(m_Manager);
        }
        StopWithDevice();
    }

    RenderManager* m_Manager = nullptr;
    GameObject* m_Camera = nullptr;
    GameObject* m_Line = nullptr;

private:
    Object* m_PreviousManager = nullptr;
};

// From the origin looking down +z with a 90 degree view, a unit-wide white line
// across x from -1 to 1 at depth 5 spans a fifth of the view each way and a
// tenth of its height.
TEST_P(LinePixelTest, AUnitWideLineCoversItsProjectedRectangle)
{
    Camera& camera = *m_Camera->QueryComponent<Camera>();
    camera.SetFieldOfView(90.0f);
    // Set before the line is rendered, since the strip is turned to face the camera.
    m_Manager->SetCurrentCamera(&camera);
    // At depth 5 a 90 degree view is 10 units across, so 100 pixels give 10 to a unit. The line's
    // x from -1 to 1 becomes 40 to 60, and its width of 1 becomes 45 to 55.
    Device().SetProjectionMatrix(camera.GetProjectionMatrix().m_Data);
    Device().SetViewMatrix(camera.GetWorldToCameraMatrix().m_Data);

    LineRenderer& line = *m_Line->QueryComponent<LineRenderer>();
    line.SetVertexCount(2);
    line.SetPosition(0, Vector3f(-1, 0, 5));
    line.SetPosition(1, Vector3f(1, 0, 5));
    line.SetWidth(1.0f, 1.0f);

    // The pass has no texture or lighting, so the white checked below comes from the line's own
    // vertex colours.
    Material* material = MakeMaterial("Shader \"Vertex Colour\" { SubShader { Pass { Cull Off ZTest Always "
                                      "BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color } } } }");
    ClearTarget(0, 0, 0, 1);
    const ChannelBindings* channels = material->SetPass(0);
    // Stops the test here, because the next line dereferences the pointer.
    ASSERT_NE(channels, nullptr);
    line.Render(0, *channels);
    const std::vector<std::uint8_t> pixels =
        ReadBackAndSave(kSize, std::string("line_unit_width_") + (GetParam() == 2 ? "ES20" : "ES11"));

    const Covered area = CoveredArea(pixels);
    // One pixel of slack on each side allows for how an edge on a pixel boundary is rasterised.
    EXPECT_NEAR(area.left, 40, 1);
    EXPECT_NEAR(area.right, 60, 1);
    EXPECT_NEAR(area.bottom, 45, 1);
    EXPECT_NEAR(area.top, 55, 1);
    const std::uint8_t* centre = &pixels[(50 * kSize + 50) * 4];
    EXPECT_TRUE(IsNearPixel({centre[0], centre[1], centre[2], centre[3]}, {255, 255, 255, 255}));
}

// Runs each test on both devices, 2 for ES 2.0 and 1 for ES 1.1, as in the picture names above.
INSTANTIATE_TEST_SUITE_P(Devices, LinePixelTest, ::testing::Values(2, 1), DeviceNameOf);
} // namespace
