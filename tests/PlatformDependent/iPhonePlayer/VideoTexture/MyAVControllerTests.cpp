/*
 * Runs the camera capture path against a simulated camera: choosing a session preset, listing
 * devices, failing to open one and showing frames in a WebCamTexture. The fixture installs the
 * capture hooks and a main run loop on a virtual clock, and can add a camera whose picture is a
 * PNG in a temporary folder. Advancing the clock makes frames due, but they arrive from another
 * thread, so the playing test keeps updating the texture until the result shows.
 */
#include "PlatformDependent/iPhonePlayer/VideoTexture/MyAVController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "Frameworks/foundation/ClassLookup.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/media/CaptureDevice.h"
#include "Frameworks/ui/Bitmap.h"
#include "Frameworks/ui/Device.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/VideoTexture/WebCamTexture.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

namespace
{
// Differs from the other three pixels, so finding it at index 0 shows that the picture's top left
// corner landed there.
constexpr std::uint32_t kTopLeft = 0xFF102030;

class MyAVControllerTest : public ::testing::Test
{
protected:
    MyAVControllerTest()
    {
        ui::DeviceFacts facts;
        facts.hasCamera = true;
        ui::Device::setCurrent(facts);
        previousLoop = foundation::RunLoop::setMain(foundation::RunLoop::create(clock));
        InstalledHooks<WebCamCaptureHooks>::Install(&hooks);
    }
    // Takes the hooks out first, because they are a member about to be destroyed. The cameras, the
    // loop and the device are global too and would otherwise carry over into other tests.
    ~MyAVControllerTest() override
    {
        InstalledHooks<WebCamCaptureHooks>::Install(nullptr);
        EXPECT_EQ(media::CaptureDevice::setCameras({}), "");
        foundation::RunLoop::setMain(previousLoop);
        ui::Device::setCurrent(ui::DeviceFacts::phone());
    }

    // The picture is 2 by 2 whatever size the camera films at; largestPreset is the biggest preset
    // the camera offers.
    void InstallCamera(const char* largestPreset)
    {
        const ui::Bitmap bitmap {2, 2, {kTopLeft, 0xFF000000, 0xFF000000, 0xFFFFFFFF}};
        const std::string path = folder.path() + "/camera.png";
        ASSERT_TRUE(bitmap.writePng(path));
        ASSERT_EQ(media::CaptureDevice::setCameras({{"Cam", media::CaptureDevicePosition::Back, path, largestPreset}}),
                  "");
    }

    quorva::test::TemporaryDirectory folder;
    std::shared_ptr<foundation::VirtualClock> clock = std::make_shared<foundation::VirtualClock>();
    std::shared_ptr<foundation::RunLoop> previousLoop;
    IPhoneWebCamCaptureHooks hooks;
};

// Updates the texture until done holds; frames come from the capture queue's thread.
bool UpdateUntil(WebCamTexture& texture, const std::function<bool()>& done)
{
    // 500 tries with a 10 millisecond sleep give the other thread about five seconds before the
    // caller sees false.
    for (int attempt = 0; attempt < 500; ++attempt)
    {
        texture.UploadToGfxDevice();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
} // namespace

TEST_F(MyAVControllerTest, TheSessionGetsTheNearestPresetTheCameraFilmsAndTheRequestedFrameDuration)
{
    struct Case
    {
        const char* largest;
        int width;
        int framesPerSecond;
        const char* preset;
    };
    // Width 0 gets the low preset and 500 the medium one. 1000 gets 1280x720, but a camera that
    // stops at 640x480 gets that instead.
    const Case cases[] = {
        {media::kCaptureSessionPreset1280x720, 0, 30, media::kCaptureSessionPresetLow},
        {media::kCaptureSessionPreset1280x720, 500, 0, media::kCaptureSessionPresetMedium},
        {media::kCaptureSessionPreset1280x720, 1000, 15, media::kCaptureSessionPreset1280x720},
        {media::kCaptureSessionPreset640x480, 1000, 15, media::kCaptureSessionPreset640x480},
    };
    for (const Case& c : cases)
    {
        InstallCamera(c.largest);
        WebCamFrameExchange exchange;
        MyAVController controller(exchange);
        ASSERT_TRUE(controller.InitCapture(0, c.width, 0, c.framesPerSecond));
        const media::CaptureSession& session = *controller.GetCaptureSession();
        EXPECT_EQ(session.sessionPreset(), c.preset) << c.width;
        const media::CaptureVideoDataOutput& output = *session.outputs().front();
        // A rate of 15 gives a duration of 1/15 second; a rate of 0 leaves both numbers 0.
        EXPECT_EQ(output.minFrameDuration().value, c.framesPerSecond > 0 ? 1 : 0);
        EXPECT_EQ(output.minFrameDuration().timescale, c.framesPerSecond);
        EXPECT_TRUE(output.alwaysDiscardsLateVideoFrames());
        EXPECT_EQ(output.pixelFormatType(), 1111970369u);
    }
}

TEST_F(MyAVControllerTest, WithoutTheCaptureDeviceClassThereIsNoVideoCapture)
{
    InstallCamera(media::kCaptureSessionPreset640x480);
    ASSERT_TRUE(hooks.ListCameras().has_value());
    // Without the registered name the device class counts as absent, even though a camera is
    // installed. The name has to be registered again, or later tests would find no cameras.
    foundation::removeClassName(media::kCaptureDeviceClassName);
    LogCapture log;
    EXPECT_TRUE(EnumerateVideoCaptureDevices().empty());
    foundation::registerClassName(media::kCaptureDeviceClassName);
    EXPECT_TRUE(log.Contains("Video Capture is not available on this device. Make sure you are running iOS 4.0 or newer"));
    EXPECT_EQ(EnumerateVideoCaptureDevices().size(), 1u);
}

TEST_F(MyAVControllerTest, ACameraThatCannotBeOpenedGivesNoCaptureAndSaysWhy)
{
    InstallCamera(media::kCaptureSessionPreset640x480);
    media::CaptureDevice::setInputsFail(true);
    LogCapture log;
    WebCamFrameExchange exchange;
    EXPECT_EQ(hooks.CreateCapture(0, 640, 480, 0, exchange), nullptr);
    // Index 5 does not exist, since one camera is installed. Each of the two failing calls logs
    // once, which gives the count of 2 below.
    EXPECT_EQ(hooks.CreateCapture(5, 640, 480, 0, exchange), nullptr);
    media::CaptureDevice::setInputsFail(false);
    EXPECT_EQ(log.Count(), 2u);
}

TEST_F(MyAVControllerTest, APlayingTextureShowsTheCamerasPictureFromTheSecondFrame)
{
    InstallCamera(media::kCaptureSessionPreset640x480);
    auto* texture = NewTestObject<WebCamTexture>();
    texture->SetRequestedWidth(640);
    texture->SetRequestedFPS(10);
    texture->Play();
    ASSERT_TRUE(texture->IsCaptureCreated());

    // At 10 frames per second, 0.1 seconds makes one frame due.
    clock->advance(0.1);
    ASSERT_TRUE(UpdateUntil(*texture, [&] { return texture->GetDataWidth() == 640; }));
    EXPECT_EQ(texture->GetDataHeight(), 480);
    EXPECT_EQ(texture->GetBufferWidth(), 641);

    std::vector<std::uint32_t> pixels(640 * 480);
    ImageView extracted(640, 480, 640 * 4, kTexFormatBGRA32, pixels.data());
    clock->advance(0.1);
    // Extraction may fail or give other pixels until the second frame has arrived, so both its
    // result and the first pixel are part of the condition.
    ASSERT_TRUE(UpdateUntil(*texture, [&] { return texture->ExtractImage(extracted, 0) && pixels[0] == kTopLeft; }));

    // Pause keeps the session; destroying the texture stops the capture.
    texture->Pause();
    EXPECT_TRUE(texture->IsCaptureCreated());
    texture->Play();
    DestroyObjectLocked(texture);
}
