/*
 * Drives capture devices, inputs, sessions and the preview layer on a simulated device that is
 * told it has a camera. A test lists the cameras, wraps one in an input, gives that to a session,
 * and in the last case reads pixels from a rendered preview. The current device, the input failure
 * switch and the back camera's picture belong to the process, so the fixture sets them back after
 * each test. Failures come back as text, through an error argument or a returned string.
 */
#include "Frameworks/media/CaptureDevice.h"
#include "Frameworks/media/CaptureSession.h"
#include "Frameworks/media/CaptureVideoPreviewLayer.h"

#include "tests/support/TemporaryDirectory.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/Render.h"

#include <gtest/gtest.h>

#include <fstream>

namespace media {
namespace {

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The phone() facts have no camera, as the first test shows, so without this change
        // devices() would be empty and defaultVideoDevice() null.
        ui::DeviceFacts facts;
        facts.hasCamera = true;
        ui::Device::setCurrent(facts);
    }
    void TearDown() override
    {
        // These settings are static and outlive the fixture. Left as a test set them, they would
        // make later tests fail to open inputs or film the wrong picture.
        ui::Device::setCurrent(ui::DeviceFacts::phone());
        CaptureDevice::setInputsFail(false);
        EXPECT_EQ(CaptureDevice::setBackCameraPictureFile(""), "");
    }

    // A session filming the back camera, as the camera view sets one up.
    static std::shared_ptr<CaptureSession> runningBackCamera()
    {
        auto session = std::make_shared<CaptureSession>();
        std::string error;
        session->addInput(CaptureDeviceInput::withDevice(CaptureDevice::defaultVideoDevice(), error));
        session->startRunning();
        return session;
    }

    // gtest builds a new fixture for each test, so each gets its own folder and file names cannot
    // clash between tests.
    quorva::test::TemporaryDirectory folder;
};

TEST_F(CaptureTest, TheDeviceHasABackAndAFrontCameraUnlessItHasNone)
{
    const std::vector<std::shared_ptr<CaptureDevice>> cameras = CaptureDevice::devices();
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[0]->position(), CaptureDevicePosition::Back);
    EXPECT_EQ(cameras[1]->position(), CaptureDevicePosition::Front);
    EXPECT_EQ(CaptureDevice::defaultVideoDevice()->position(), CaptureDevicePosition::Back);

    std::string error;
    EXPECT_TRUE(CaptureDeviceInput::withDevice(cameras[0], error));
    // The switch affects opening, not listing: the same cameras[0] that opened a moment ago now
    // gives a null input and a message that begins with its name.
    CaptureDevice::setInputsFail(true);
    EXPECT_FALSE(CaptureDeviceInput::withDevice(cameras[0], error));
    EXPECT_EQ(error, "Back Camera cannot be opened: it is in use");

    // The failure switch is still on here, yet the message is the one for a null device, so the
    // missing camera is reported ahead of a camera in use.
    ui::Device::setCurrent(ui::DeviceFacts::phone());
    EXPECT_TRUE(CaptureDevice::devices().empty());
    EXPECT_EQ(CaptureDevice::defaultVideoDevice(), nullptr);
    EXPECT_FALSE(CaptureDeviceInput::withDevice(nullptr, error));
    EXPECT_EQ(error, "no camera to open");
}

TEST_F(CaptureTest, ASessionKeepsKnownPresetsAndEachInputOnce)
{
    CaptureSession session;
    EXPECT_TRUE(session.canSetSessionPreset(kCaptureSessionPresetHigh));
    session.setSessionPreset(kCaptureSessionPresetLow);
    // An unknown preset is dropped without an error, and Low, set just before, stays.
    session.setSessionPreset("AVCaptureSessionPresetHologram");
    EXPECT_EQ(session.sessionPreset(), kCaptureSessionPresetLow);

    std::string error;
    const auto input = CaptureDeviceInput::withDevice(CaptureDevice::defaultVideoDevice(), error);
    session.addInput(input);
    EXPECT_FALSE(session.canAddInput(input));
    EXPECT_FALSE(session.canAddInput(nullptr));
    // Adding the same input again without asking canAddInput() is harmless: the list keeps its one
    // entry.
    session.addInput(input);
    EXPECT_EQ(session.inputs().size(), 1u);
    EXPECT_FALSE(session.isRunning());
}

TEST_F(CaptureTest, ARuntimeErrorIsPostedWithTheSessionAndTheError)
{
    CaptureSession session;
    std::vector<std::string> errors;
    // The callback holds references to locals, so the observer is removed before they go out of
    // scope. No run loop is turned, so the notification has to arrive while reportRuntimeError()
    // is still running.
    const auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        "AVCaptureSessionRuntimeErrorNotification", &session, [&](const foundation::Notification& notification) {
            errors.push_back(notification.userInfo.get("AVCaptureSessionErrorKey").stringOr());
        });
    session.reportRuntimeError("media services were reset");
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(errors, std::vector<std::string>{"media services were reset"});
}

TEST_F(CaptureTest, ThePreviewShowsTheBackCamerasPictureWhileRunningElseAPlainColour)
{
    ui::Bitmap red{2, 2, std::vector<std::uint32_t>(4, 0xffff0000)};
    ASSERT_TRUE(red.writePng(folder.file("street.png")));
    EXPECT_EQ(CaptureDevice::setBackCameraPictureFile(folder.file("street.png")), "");
    // Text under a picture's name and a file that was never written are both refused, and neither
    // may displace the red picture loaded before them.
    std::ofstream(folder.file("notes.png")) << "not a picture";
    EXPECT_EQ(CaptureDevice::setBackCameraPictureFile(folder.file("notes.png")),
              folder.file("notes.png") + " is not a picture");
    EXPECT_EQ(CaptureDevice::setBackCameraPictureFile(folder.file("gone.png")).find("cannot read"), 0u);

    const std::shared_ptr<CaptureSession> session = runningBackCamera();
    CaptureVideoPreviewLayer preview(session);
    // The picture is square and the frame 40 by 20, so filling it scales the picture to 40 by 40
    // and crops the height. The centre, (20, 10), is then sure to lie on the picture.
    preview.setFrame({0, 0, 40, 20});
    preview.setVideoGravity(VideoGravity::ResizeAspectFill);
    EXPECT_EQ(preview.contentMode(), ui::ViewContentMode::ScaleAspectFill);
    EXPECT_EQ(ui::renderToBitmap(preview).pixelAt(20, 10), 0xffff0000u) << "the earlier picture stays";

    session->stopRunning();
    // The same layer is drawn again, so the change of colour comes from the session's state alone.
    // Shifting the pixel right by 24 bits leaves its alpha byte, ff when opaque.
    const std::uint32_t idle = ui::renderToBitmap(preview).pixelAt(20, 10);
    EXPECT_NE(idle, 0xffff0000u);
    EXPECT_EQ(idle >> 24, 0xffu) << "an opaque plain colour";
}

}  // namespace
}  // namespace media
