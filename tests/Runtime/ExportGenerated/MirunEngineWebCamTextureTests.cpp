/*
 * Drives web camera textures from C# without a camera. Hooks installed by the fixture list two
 * invented cameras and hand out captures that do nothing, while remembering the frame exchange the
 * texture reads from. A test makes a texture through a managed case, plays it, pushes frames into
 * that exchange and lets the video texture update pick them up. Managed cases then read pixels,
 * and the log shows which reads were refused.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Graphics/BaseVideoTexture.h"
#include "Runtime/Graphics/VideoTexture/WebCamCapture.h"
#include "Runtime/Graphics/VideoTexture/WebCamFrameExchange.h"
#include "Runtime/Graphics/VideoTexture/WebCamTexture.h"
#include "tests/Runtime/ExportGenerated/RenderingBindingTest.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/ScopedHooks.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
constexpr int kFrameWidth = 160;
constexpr int kFrameHeight = 120;

class IdleCapture final : public WebCamCapture
{
public:
    void Start() override {}
    void Pause() override {}
};

// Two cameras, the second facing the user; a capture keeps the exchange the
// test delivers frames into.
class FakeCameras final : public WebCamCaptureHooks
{
public:
    std::optional<std::vector<WebCamCamera>> ListCameras() override { return cameras; }
    std::unique_ptr<WebCamCapture> CreateCapture(int, int, int, int, WebCamFrameExchange& frames) override
    {
        // The exchange is borrowed, not owned, and the pointer is null until a capture has been
        // created. DeliverFrames dereferences it, so a texture must be played first.
        exchange = &frames;
        return std::make_unique<IdleCapture>();
    }

    std::vector<WebCamCamera> cameras {{"Back", false}, {"Front", true}};
    WebCamFrameExchange* exchange = nullptr;
};

// Pixel (x, y) in blue, green, red, alpha bytes: x, y, 200, 255.
std::vector<std::uint32_t> MakeFrame()
{
    // Both coordinates stay below 160, so each fits in one byte. Pixel (3, 2) is entry 2 * 160 + 3
    // = 323 with value 0xFFC80203, which little-endian memory holds as 3, 2, 200, 255.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kFrameWidth * kFrameHeight));
    for (int y = 0; y < kFrameHeight; ++y)
        for (int x = 0; x < kFrameWidth; ++x)
            pixels[static_cast<std::size_t>(y * kFrameWidth + x)] =
                static_cast<std::uint32_t>(x) | static_cast<std::uint32_t>(y) << 8 | 200u << 16 | 255u << 24;
    return pixels;
}

int CountOf(const LogCapture& log, const std::string& message)
{
    int count = 0;
    // Whole messages are compared, so a longer message that merely contains the text is not
    // counted.
    for (const std::string& logged : log.Messages())
        count += logged == message ? 1 : 0;
    return count;
}

class WebCamTextureBindingTest : public RenderingBindingTest
{
protected:
    void TearDown() override
    {
        // Tests that never call Make leave this null. The texture goes before the base fixture
        // takes down the recording device and managers.
        if (m_Made != nullptr)
            DestroySingleObject(m_Made);
        RenderingBindingTest::TearDown();
    }

    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RenderingBindingTest::Run("WebCamTextureCases", method, arguments);
    }

    MonoObject* Make()
    {
        MonoObject* texture = nullptr;
        EXPECT_EQ(CallManagedStatic(ScriptClass("WebCamTextureCases"), "Make", {}, &texture), "");
        // Remembering the native object lets the test drive playback directly and hands its
        // destruction to TearDown.
        m_Made = ManagedToNative<WebCamTexture>(texture);
        return texture;
    }

    // The exchange sizes the texture with a camera's first frame and shows
    // the ones after it.
    void DeliverFrames()
    {
        const std::vector<std::uint32_t> frame = MakeFrame();
        for (int i = 0; i < 2; ++i)
        {
            // Rows are packed without padding: 160 pixels of 4 bytes make a stride of 640.
            m_Cameras.exchange->ReceiveFrame(reinterpret_cast<const std::uint8_t*>(frame.data()), kFrameWidth,
                                             kFrameHeight, kFrameWidth * 4);
            BaseVideoTexture::UpdateAllVideoTextures();
        }
    }

    FakeCameras m_Cameras;
    // Declared after m_Cameras so that it is destroyed first; the hooks are gone before the object
    // they point to.
    ScopedHooks<WebCamCaptureHooks> m_CameraHooks {&m_Cameras};
    WebCamTexture* m_Made = nullptr;
};

TEST_F(WebCamTextureBindingTest, CamerasNamesAndRequests)
{
    EXPECT_EQ(Run("CamerasAndRequests"), "");
    // The fake returns this list anew on each query, so emptying it takes the cameras away without
    // reinstalling the hooks.
    m_Cameras.cameras.clear();
    EXPECT_EQ(Run("WithoutCameras"), "");
}

// Including a capture that has not delivered a frame yet.
TEST_F(WebCamTextureBindingTest, ReadsOfATextureNotRunningGiveZeroes)
{
    MonoObject* texture = Make();
    LogCapture log;
    EXPECT_EQ(Run("NotRunning", {texture}), "");
    m_Made->Play();
    EXPECT_EQ(Run("NotRunning", {texture}), "");
    // Three logging reads in each of the two runs, one before Play and one after it, give 6.
    EXPECT_EQ(CountOf(log, "Cannot get pixels when webcam is not running"), 6)
        << "GetPixel, the block and GetPixels32 log; empty and refused blocks do not";
}

TEST_F(WebCamTextureBindingTest, ARunningCameraGivesItsFrame)
{
    MonoObject* texture = Make();
    m_Made->Play();
    DeliverFrames();
    LogCapture log;
    EXPECT_EQ(Run("Running", {texture}), "");
    // 160 * 120 is 19200, so an array of 19199 is one short. The block in the next check starts at
    // column 150 and is 20 wide, ending at 170, past the width of 160.
    EXPECT_TRUE(log.Contains("Input color array length needs to match width * height, but 19199 != 160 * 120"));
    EXPECT_TRUE(log.Contains("Texture rectangle is out of bounds (150 + 20 > 160)"));
    EXPECT_EQ(log.Count(), 2u);

    m_Made->Stop();
    EXPECT_EQ(Run("NotRunning", {texture}), "") << "a stopped capture has no frame";
}

TEST_F(WebCamTextureBindingTest, ADestroyedTextureRaises)
{
    MonoObject* texture = Make();
    // TearDown destroys whatever m_Made points at, so it is cleared before the case in which the
    // texture is destroyed; otherwise it would be destroyed twice.
    m_Made = nullptr;
    EXPECT_EQ(Run("DestroyedRaises", {texture}), "");
}
} // namespace
