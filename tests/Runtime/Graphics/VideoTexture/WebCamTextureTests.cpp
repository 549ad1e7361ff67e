/*
 * Runs the webcam texture against fake capture hooks, so no real camera is needed. Play asks the
 * installed hooks for a capture and hands it a frame exchange; the tests push frames into that
 * exchange, and the texture takes them up when it is updated or uploaded. The fixture installs the
 * hooks, keeps a shared record of what was asked of the capture, and destroys the textures left
 * over. The last test swaps in captures that film from threads of their own.
 */
#include "Runtime/Graphics/VideoTexture/WebCamTexture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// What the platform's capture did, as the texture asked for it.
struct CaptureRecord
{
    int creations = 0;
    int destructions = 0;
    int starts = 0;
    int pauses = 0;
    std::vector<int> requests; // index, width, height, frames per second of the last creation
    // Set when a capture is created and not owned here; frames may be delivered through it only
    // while the texture that passed it lives.
    WebCamFrameExchange* exchange = nullptr;
};

class FakeCapture final : public WebCamCapture
{
public:
    explicit FakeCapture(CaptureRecord& record) : m_Record(record) {}
    // Writes to the record, which therefore has to outlive every capture.
    ~FakeCapture() override { ++m_Record.destructions; }
    void Start() override { ++m_Record.starts; }
    void Pause() override { ++m_Record.pauses; }

private:
    CaptureRecord& m_Record;
};

// A frame whose pixel (x, y) reads (y << 16) | x.
std::vector<std::uint32_t> MakeFrame(int width, int height)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y * width + x)] = (static_cast<std::uint32_t>(y) << 16) | x;
    return pixels;
}

void Deliver(WebCamFrameExchange& exchange, const std::vector<std::uint32_t>& frame, int width, int height)
{
    // The rows are packed without padding, so the stride is exactly four bytes per pixel.
    exchange.ReceiveFrame(reinterpret_cast<const std::uint8_t*>(frame.data()), width, height, width * 4);
}

// The platform: the cameras a test names, captures recorded.
class FakeCaptureHooks : public WebCamCaptureHooks
{
public:
    explicit FakeCaptureHooks(CaptureRecord& record) : m_Record(record) {}
    std::optional<std::vector<WebCamCamera>> ListCameras() override { return cameras; }
    std::unique_ptr<WebCamCapture> CreateCapture(int index, int width, int height, int fps,
                                                 WebCamFrameExchange& exchange) override
    {
        ++m_Record.creations;
        m_Record.requests = {index, width, height, fps};
        m_Record.exchange = &exchange;
        return std::make_unique<FakeCapture>(m_Record);
    }

    // One camera by default, so tests that don't care about devices can simply call Play.
    std::vector<WebCamCamera> cameras {{"Cam", false}};

private:
    CaptureRecord& m_Record;
};

class WebCamTextureTest : public ::testing::Test
{
protected:
    WebCamTextureTest() { InstalledHooks<WebCamCaptureHooks>::Install(&hooks); }
    ~WebCamTextureTest() override
    {
        // Textures go first, while the hooks and the record still exist, because destroying one
        // also destroys its capture, which counts itself in the record.
        for (Object* object : made)
            DestroyObjectLocked(object);
        InstalledHooks<WebCamCaptureHooks>::Install(nullptr);
    }

    void InstallCameras(std::vector<WebCamCamera> cameras) { hooks.cameras = std::move(cameras); }

    WebCamTexture* Make()
    {
        auto* texture = NewTestObject<WebCamTexture>();
        // Registers the texture for the destructor. A test that destroys one itself must take it
        // off this list first, or it would be destroyed twice.
        made.push_back(texture);
        return texture;
    }

    ScopedRecordingDevice scoped;
    // Declared before the hooks, which keep a reference to it, so that it is constructed earlier
    // and destroyed later.
    CaptureRecord record;
    FakeCaptureHooks hooks {record};
    std::vector<Object*> made;
};
} // namespace

TEST_F(WebCamTextureTest, IsClass158DerivedFromTextureFilmingFourBytesPerPixelInBlueGreenRedAlpha)
{
    EXPECT_EQ(ClassIDToString(158), "WebCamTexture");
    EXPECT_EQ(GetBaseClassID(158), 27);
    Object* produced = Object::Produce(158, 0, kMemWebCam, kCreateObjectDefault);
    ASSERT_NE(produced, nullptr);
    made.push_back(produced);
    EXPECT_EQ(static_cast<WebCamTexture*>(produced)->GetBufferTextureFormat(), 37);
}

TEST_F(WebCamTextureTest, DevicesAreListedUnderUniqueNamesWithTheFrontFacingFlag)
{
    InstallCameras({{"Cam", false}, {"Cam", false}, {"Cam", false}, {"Front", true}});
    const std::vector<WebCamDevice> devices = EnumerateVideoCaptureDevices();
    ASSERT_EQ(devices.size(), 4u);
    const char* names[] = {"Cam", "Cam 1", "Cam 2", "Front"};
    for (std::size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(devices[i].name, names[i]);
        EXPECT_EQ(devices[i].flags, i == 3 ? 1 : 0);
    }
    // The lookup uses the numbered name, so cameras with the same name remain separately
    // selectable; the result is the index in the device list.
    EXPECT_EQ(FindWebCamDevice("Cam 2"), 2);

    // With no hooks installed the list is empty and a message is logged, rather than a call going
    // through a null pointer.
    InstalledHooks<WebCamCaptureHooks>::Install(nullptr);
    LogCapture log;
    EXPECT_TRUE(EnumerateVideoCaptureDevices().empty());
    EXPECT_TRUE(log.Contains(
        "Video Capture is not available on this device. Make sure you are running iOS 4.0 or newer"));
}

TEST_F(WebCamTextureTest, PlayWithoutAMatchingCameraLogsAndPlaysNothingUntilACameraAppears)
{
    InstallCameras({});
    WebCamTexture* texture = Make();
    {
        LogCapture log;
        texture->Play();
        EXPECT_TRUE(log.Contains("No available webcams are found. Either there is no webcam connected, or they are "
                                 "all in use by other applications (like Skype)."));
    }
    // The texture counts as playing although it has no capture: the state records that Play was
    // called, not that frames arrive.
    EXPECT_TRUE(texture->IsPlaying());
    EXPECT_FALSE(texture->IsCaptureCreated());

    InstallCameras({{"Cam", false}});
    texture->SetDeviceName("X");
    {
        LogCapture log;
        texture->Play();
        EXPECT_TRUE(log.Contains("Cannot find webcam device X."));
    }
    EXPECT_EQ(record.creations, 0);

    texture->SetDeviceName("");
    // Called while the texture already counts as playing. Play must still try to create the
    // capture it lacks, and so picks up the camera that has appeared since.
    texture->Play();
    EXPECT_TRUE(texture->IsCaptureCreated());
    EXPECT_EQ(record.starts, 1);
}

TEST_F(WebCamTextureTest, ARequestIsReadAtCaptureCreationAndTheRateTruncated)
{
    InstallCameras({{"Back", false}, {"Front", true}});
    WebCamTexture* texture = Make();
    texture->SetDeviceName("Front");
    texture->SetRequestedWidth(640);
    texture->SetRequestedHeight(480);
    texture->SetRequestedFPS(30.7f);
    texture->Play();
    // The first number is the position of "Front" in the camera list. The rate 30.7 is cut to 30,
    // not rounded to 31.
    EXPECT_EQ(record.requests, (std::vector<int> {1, 640, 480, 30}));

    // Pause keeps the capture, Play restarts the same one.
    texture->Pause();
    EXPECT_FALSE(texture->IsPlaying());
    texture->Play();
    EXPECT_EQ(record.creations, 1);
    EXPECT_EQ(record.pauses, 1);
    EXPECT_EQ(record.starts, 2);

    // Stop destroys it; the next Play reads the requests again.
    texture->Stop();
    EXPECT_EQ(record.destructions, 1);
    texture->SetRequestedWidth(1000);
    // Converting infinity to int is undefined in C++, so such a rate has to be caught first; it
    // reaches the capture as 0.
    texture->SetRequestedFPS(std::numeric_limits<float>::infinity());
    texture->Play();
    EXPECT_EQ(record.creations, 2);
    // The device and the height were not set again, so they survive Stop. The width is passed on
    // as requested, without being matched to a preset here.
    EXPECT_EQ(record.requests, (std::vector<int> {1, 1000, 480, 0}));
}

TEST_F(WebCamTextureTest, TheFirstFrameSizesTheTextureAndTheSecondShows)
{
    WebCamTexture* texture = Make();
    texture->Play();
    ASSERT_NE(record.exchange, nullptr);
    const std::vector<std::uint32_t> frame = MakeFrame(640, 480);

    // This frame only gives the size; its pixels are not kept, which is why the same frame is
    // delivered again below.
    Deliver(*record.exchange, frame, 640, 480);
    BaseVideoTexture::UpdateAllVideoTextures();
    EXPECT_EQ(texture->GetDataWidth(), 640);
    EXPECT_EQ(texture->GetDataHeight(), 480);
    EXPECT_EQ(texture->GetBufferWidth(), 641) << "rows spaced for one spare pixel";

    Deliver(*record.exchange, frame, 640, 480);
    BaseVideoTexture::UpdateAllVideoTextures();
    std::vector<std::uint32_t> pixels(640 * 480);
    // The target rows are packed at 640 pixels while the buffer's are 641 apart, so extraction has
    // to leave out the spare pixel of each row.
    ImageView extracted(640, 480, 640 * 4, kTexFormatBGRA32, pixels.data());
    ASSERT_TRUE(texture->ExtractImage(extracted, 0));
    EXPECT_EQ(pixels[0], frame[0]);
    // The last pixel shows a wrong row spacing most clearly: an error of one pixel per row would
    // have grown to 479 pixels by then.
    EXPECT_EQ(pixels[479 * 640 + 639], frame[479 * 640 + 639]);
}

TEST_F(WebCamTextureTest, DestroyingAPlayingTextureDestroysItsCapture)
{
    WebCamTexture* texture = Make();
    texture->Play();
    // Taken off the list because the test destroys the texture itself on the next line.
    made.pop_back();
    DestroyObjectLocked(texture);
    EXPECT_EQ(record.destructions, 1);
}

namespace
{
// Films from a thread of its own until destroyed, as the capture queue does.
class ThreadedCapture final : public WebCamCapture
{
public:
    explicit ThreadedCapture(WebCamFrameExchange& exchange)
        : m_Frame(MakeFrame(32, 24)), m_Thread([this, &exchange] {
              // The loop keeps using the exchange by reference, so the exchange must stay alive
              // until the destructor has joined the thread.
              while (!m_Done.load())
                  Deliver(exchange, m_Frame, 32, 24);
          })
    {
    }
    ~ThreadedCapture() override
    {
        // The loop ends only when it sees the flag, so this has to come before the join.
        m_Done = true;
        m_Thread.join();
    }
    void Start() override {}
    void Pause() override {}

private:
    // Members are constructed in this order. The thread must stay last, because it reads the frame
    // and the flag as soon as it starts.
    std::vector<std::uint32_t> m_Frame;
    std::atomic<bool> m_Done {false};
    std::thread m_Thread;
};
} // namespace

TEST_F(WebCamTextureTest, FramesArrivingWhileTheTextureIsPlayedStoppedAndDestroyedNeverReachFreedMemory)
{
    struct ThreadedCaptureHooks : FakeCaptureHooks
    {
        using FakeCaptureHooks::FakeCaptureHooks;
        std::unique_ptr<WebCamCapture> CreateCapture(int, int, int, int, WebCamFrameExchange& exchange) override
        {
            return std::make_unique<ThreadedCapture>(exchange);
        }
    } threaded {record};
    // Replaces the hooks installed by the fixture. The camera list is inherited, so Play still
    // finds its one camera.
    InstalledHooks<WebCamCaptureHooks>::Install(&threaded);
    for (int round = 0; round < 1000; ++round)
    {
        WebCamTexture* texture = Make();
        texture->Play();
        // Two uploads in a row give the exchange a chance to size the buffer in the first and
        // receive a copied frame in the second; the thread's timing decides whether it does.
        texture->UploadToGfxDevice();
        texture->UploadToGfxDevice();
        if (round % 2 == 0)
        {
            // Every second round ends one capture thread and starts another on the same texture,
            // so a buffer may already be in place when the new thread begins.
            texture->Stop();
            texture->Play();
            texture->UploadToGfxDevice();
        }
        made.pop_back();
        // The capture is still filming at this point, so its thread must be joined before the
        // exchange and the pixel buffer go away.
        DestroyObjectLocked(texture);
    }
}
