// Cameras rendered by the render manager on a real device, read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// Even, so the half viewport begins exactly at column 50.
constexpr int kSize = 100;
// The default background colour, as bytes.
const PixelRGBA kBackground = {49, 77, 121, 5};

// A 100 x 100 window with a render manager of its own and one camera.
class CameraPixelTest : public ::testing::TestWithParam<int>, protected EngineDeviceFixture
{
protected:
    void SetUp() override
    {
        // A failed assertion returns from here with manager and m_Camera still null; TearDown runs
        // even then, hence its null checks.
        ASSERT_TRUE(StartWithDevice(GetParam(), kSize)) << "no GL ES context on the surfaceless platform";
        m_PreviousManager = GetGlobalManagerTable().managers[kRenderManagerSlot];
        manager = NewTestObject<RenderManager>();
        SetGlobalManager(kRenderManagerSlot, manager);
        manager->SetWindowRect(Rectf(0, 0, kSize, kSize));
        m_Camera = &CreateGameObject("Camera", {"Transform", "Camera"});
    }
    void TearDown() override
    {
        // The camera goes while its manager is still installed, and the slot gets its previous
        // manager back before this one is destroyed, so the slot never holds a destroyed object.
        if (m_Camera != nullptr)
            DestroyObjectImmediately(m_Camera);
        if (manager != nullptr)
        {
            SetGlobalManager(kRenderManagerSlot, m_PreviousManager);
            DestroySingleObject(manager);
        }
        StopWithDevice();
    }
    Camera& TheCamera() { return *m_Camera->QueryComponent<Camera>(); }

    // Every pixel, bottom row first, and a PNG of them to look at.
    std::vector<std::uint8_t> ReadBack(const std::string& name)
    {
        // The device's name is part of the file name, so the ES 2.0 and ES 1.1 runs don't
        // overwrite each other's picture.
        return ReadBackAndSave(kSize, "camera_" + name + "_" + (GetParam() == 2 ? "ES20" : "ES11"));
    }
    // The pixels of the columns [firstColumn, lastColumn) that differ from the colour by more than 1 in a channel.
    static int CountOff(const std::vector<std::uint8_t>& pixels, int firstColumn, int lastColumn,
                        const PixelRGBA& color)
    {
        int off = 0;
        for (int y = 0; y < kSize; ++y)
        {
            for (int x = firstColumn; x < lastColumn; ++x)
            {
                // Rows follow one another at four bytes a pixel: x = 50, y = 1 starts at byte (100
                // + 50) * 4 = 600.
                const std::uint8_t* pixel = &pixels[(y * kSize + x) * 4];
                for (int channel = 0; channel < 4; ++channel)
                {
                    // The subtraction is done in int, so it can go negative before abs. Against
                    // 49, the values 48 to 50 pass and 51 counts as off.
                    if (std::abs(pixel[channel] - color[channel]) > 1)
                    {
                        ++off;
                        // Leaves only the channel loop, so a pixel wrong in several channels
                        // counts once.
                        break;
                    }
                }
            }
        }
        return off;
    }

    RenderManager* manager = nullptr;

private:
    Object* m_PreviousManager = nullptr;
    GameObject* m_Camera = nullptr;
};
} // namespace

TEST_P(CameraPixelTest, ASolidColourCameraClearsEveryPixelToItsBackground)
{
    TheCamera().SetClearFlags(Camera::kClearSolidColor);
    // White is far from the background in every channel, so a pixel the camera missed would be
    // counted.
    ClearTarget(1, 1, 1, 1);
    manager->RenderCameras();
    EXPECT_EQ(CountOff(ReadBack("solid"), 0, kSize, kBackground), 0);
}

TEST_P(CameraPixelTest, AViewportOverTheRightHalfClearsOnlyThatHalf)
{
    TheCamera().SetClearFlags(Camera::kClearSolidColor);
    // x, y, width and height are fractions of the window: 0.5 of 100 columns starts the view at
    // column 50 and ends it after column 99.
    TheCamera().SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    ClearTarget(0, 0, 0, 1);
    manager->RenderCameras();
    const std::vector<std::uint8_t> pixels = ReadBack("right_half");
    // The left half must still hold the black from ClearTarget, whose alpha of 1 reads back as
    // 255.
    EXPECT_EQ(CountOff(pixels, 0, kSize / 2, {0, 0, 0, 255}), 0);
    EXPECT_EQ(CountOff(pixels, kSize / 2, kSize, kBackground), 0);
}

TEST_P(CameraPixelTest, TheCamerasConstantsNeedNoProjectionFlipAndHoldTheGammaGrey)
{
    // Rendering comes first because the values checked below are read from the device after the
    // camera has drawn.
    manager->RenderCameras();
    const BuiltinShaderParamValues& values = Device().GetBuiltinParamValues();
    EXPECT_EQ(values.GetVectorParam(FindBuiltinVectorParam("_ProjectionParams")).x, 1.0f);
    const Vector4f grey = values.GetVectorParam(FindBuiltinVectorParam("mirun_ColorSpaceGrey"));
    EXPECT_EQ(grey, Vector4f(0.5f, 0.5f, 0.5f, 0.5f));
}

// The parameter selects the device, 2 for ES 2.0 and 1 for ES 1.1, and each test runs once on
// both.
INSTANTIATE_TEST_SUITE_P(Devices, CameraPixelTest, ::testing::Values(2, 1), DeviceNameOf);
