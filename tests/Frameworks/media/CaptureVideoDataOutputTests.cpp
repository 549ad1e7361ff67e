/*
 * Films cameras through a session into a video data output and checks the frames its delegate
 * receives. The main run loop runs on a virtual clock, so advancing that clock decides how many
 * frames fall due. The delegate runs on a dispatch queue of its own, so a test waits for delivery
 * before it counts, and both sides take the same mutex around the collected frames. Cameras,
 * current device and main loop are shared by the process and are put back after each test.
 */
#include "Frameworks/media/CaptureDevice.h"
#include "Frameworks/media/CaptureSession.h"
#include "Frameworks/media/CaptureVideoDataOutput.h"

#include "tests/support/TemporaryDirectory.h"
#include "Frameworks/foundation/DispatchQueue.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/ui/Bitmap.h"
#include "Frameworks/ui/Device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <thread>

namespace media {
namespace {

// Red, green and blue differ within each colour, and the two corners differ from each other, so
// swapped channels or a flipped picture would give a wrong value.
constexpr std::uint32_t kTopLeft = 0xFF102030;
constexpr std::uint32_t kBottomRight = 0xFFA0B0C0;

class CaptureVideoDataOutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::DeviceFacts facts;
        facts.hasCamera = true;
        ui::Device::setCurrent(facts);
        // setMain() answers the loop it replaces, which TearDown() needs. The new loop must be in
        // place before a session starts, or the frames would not follow the test's clock.
        previousLoop = foundation::RunLoop::setMain(foundation::RunLoop::create(clock));
    }
    void TearDown() override
    {
        // An empty list drops the host cameras and brings the built-in ones back, as the end of
        // the first test shows.
        EXPECT_EQ(CaptureDevice::setCameras({}), "");
        ui::Device::setCurrent(ui::DeviceFacts::phone());
        foundation::RunLoop::setMain(previousLoop);
    }

    // A 2 x 2 picture: kTopLeft at (0, 0), kBottomRight at (1, 1).
    std::string writePicture()
    {
        // Pixels are listed row by row, so index 0 is (0, 0) and index 3 is (1, 1).
        const ui::Bitmap bitmap{2, 2, {kTopLeft, 0xFF000000, 0xFF000000, kBottomRight}};
        const std::string path = folder.path() + "/camera.png";
        EXPECT_TRUE(bitmap.writePng(path));
        return path;
    }

    // A running session filming the first camera into an output whose
    // delegate keeps what it receives.
    std::shared_ptr<CaptureSession> film(const std::string& preset, CaptureFrameDuration duration)
    {
        auto session = std::make_shared<CaptureSession>();
        std::string error;
        // front() needs at least one camera, so the device facts or setCameras() must have
        // supplied one before film() is called.
        session->addInput(CaptureDeviceInput::withDevice(CaptureDevice::devices().front(), error));
        session->setSessionPreset(preset);
        output->setMinFrameDuration(duration);
        // The delegate runs on the queue's thread while the test's thread reads, hence the lock.
        // Each call adds to both vectors, so threads[i] is the thread that delivered frames[i].
        output->setSampleBufferDelegate(
            [this](const CapturePixelBuffer& frame) {
                std::lock_guard lock(mutex);
                frames.push_back(frame);
                threads.push_back(std::this_thread::get_id());
            },
            queue);
        session->addOutput(output);
        // Starting comes last, so the first frame already finds the camera, preset, duration and
        // delegate in place.
        session->startRunning();
        return session;
    }

    static std::uint32_t pixel(const CapturePixelBuffer& frame, int x, int y)
    {
        // Rows lie bytesPerRow apart, which may be more than width * 4, so the row offset uses the
        // stride. memcpy avoids an unaligned or wrongly typed read. On a little-endian machine the
        // bytes 30 20 10 FF come back as 0xFF102030.
        std::uint32_t value = 0;
        std::memcpy(&value, frame.baseAddress() + y * frame.bytesPerRow + x * 4, 4);
        return value;
    }

    quorva::test::TemporaryDirectory folder;
    std::shared_ptr<foundation::VirtualClock> clock = std::make_shared<foundation::VirtualClock>();
    std::shared_ptr<foundation::RunLoop> previousLoop;
    std::shared_ptr<foundation::DispatchQueue> queue = std::make_shared<foundation::DispatchQueue>("cameraQueue");
    std::shared_ptr<CaptureVideoDataOutput> output = std::make_shared<CaptureVideoDataOutput>();
    std::mutex mutex;
    std::vector<CapturePixelBuffer> frames;
    std::vector<std::thread::id> threads;
};

TEST_F(CaptureVideoDataOutputTest, HostCamerasReplaceTheTwoAndBoundThePresets)
{
    // The fourth value is the largest preset the camera offers. The second camera leaves it out.
    ASSERT_EQ(CaptureDevice::setCameras({{"Cam", CaptureDevicePosition::Back, "", kCaptureSessionPreset640x480},
                                         {"Front", CaptureDevicePosition::Front, writePicture()}}),
              "");
    const std::vector<std::shared_ptr<CaptureDevice>> cameras = CaptureDevice::devices();
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0]->localizedName(), "Cam");
    EXPECT_EQ(cameras[1]->position(), CaptureDevicePosition::Front);
    EXPECT_NE(cameras[1]->picture(), nullptr) << "a host camera films its own picture, whatever its position";

    CaptureSession session;
    std::string error;
    session.addInput(CaptureDeviceInput::withDevice(cameras[0], error));
    // The bound includes its own value: 640x480 is accepted and 1280x720 is not. High names no
    // fixed size and is accepted whatever the bound.
    EXPECT_TRUE(session.canSetSessionPreset(kCaptureSessionPreset640x480));
    EXPECT_FALSE(session.canSetSessionPreset(kCaptureSessionPreset1280x720));
    EXPECT_TRUE(session.canSetSessionPreset(kCaptureSessionPresetHigh));
    EXPECT_FALSE(session.canSetSessionPreset("AVCaptureSessionPresetPhoto"));

    // Bad settings change nothing.
    EXPECT_NE(CaptureDevice::setCameras({{"X", CaptureDevicePosition::Back, folder.path() + "/missing.png"}}), "");
    // High is refused as a camera's largest preset, although a session accepts it, because it
    // gives no size to compare with.
    EXPECT_NE(CaptureDevice::setCameras({{"X", CaptureDevicePosition::Back, "", kCaptureSessionPresetHigh}}), "");
    EXPECT_EQ(CaptureDevice::devices().front()->localizedName(), "Cam");

    ASSERT_EQ(CaptureDevice::setCameras({}), "");
    EXPECT_EQ(CaptureDevice::devices().front()->localizedName(), "Back Camera");
}

TEST_F(CaptureVideoDataOutputTest, ARunningSessionFilmsTheScaledPictureOncePerFrameDurationOnTheDelegatesQueue)
{
    ASSERT_EQ(CaptureDevice::setCameras({{"Cam", CaptureDevicePosition::Back, writePicture()}}), "");
    const std::shared_ptr<CaptureSession> session = film(kCaptureSessionPresetLow, {1, 10});
    // With a tenth of a second per frame, 0.35 seconds covers the frames due at 0.1, 0.2 and 0.3.
    // The further second after stopRunning() would add ten more if the session still filmed.
    clock->advance(0.35);
    output->waitUntilDelivered();
    session->stopRunning();
    clock->advance(1);
    output->waitUntilDelivered();

    std::lock_guard lock(mutex);
    ASSERT_EQ(frames.size(), 3u);
    const CapturePixelBuffer& frame = frames.front();
    EXPECT_EQ(frame.width, 192);
    EXPECT_EQ(frame.height, 144);
    // A row needs 192 * 4 = 768 bytes, and the stride must be a multiple of 64 that is no smaller.
    EXPECT_EQ(frame.bytesPerRow % 64, 0);
    EXPECT_GE(frame.bytesPerRow, 192 * 4);
    EXPECT_EQ(pixel(frame, 0, 0), kTopLeft) << "bytes blue, green, red, alpha";
    // The 2 x 2 picture is stretched over the whole frame, and its corner pixels keep their exact
    // colours.
    EXPECT_EQ(pixel(frame, 191, 143), kBottomRight);
    EXPECT_NE(threads.front(), std::this_thread::get_id());
}

TEST_F(CaptureVideoDataOutputTest, WithoutAFrameDurationThirtyFramesASecondOfAPlainColourAtThePresetSize)
{
    const std::shared_ptr<CaptureSession> session = film(kCaptureSessionPreset640x480, {});
    // The small excess over one second keeps the thirtieth frame, due at 1.0, from being lost to
    // rounding in the sum of thirty steps of 1/30.
    clock->advance(1.0001);
    output->waitUntilDelivered();
    session->stopRunning();

    std::lock_guard lock(mutex);
    ASSERT_EQ(frames.size(), 30u);
    EXPECT_EQ(frames.back().width, 640);
    // 640 * 4 = 2560 is already a multiple of 64, so the row has no padding.
    EXPECT_EQ(frames.back().bytesPerRow, 640 * 4);
    EXPECT_EQ(pixel(frames.back(), 639, 479), pixel(frames.back(), 0, 0));
}

}  // namespace
}  // namespace media
