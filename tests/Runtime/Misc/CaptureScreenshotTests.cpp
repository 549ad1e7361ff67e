/*
 * Drives screenshot requests, the capture and the writer against a fake device, a fake 100 by 50
 * window and a temporary documents folder, then decodes the PNG and checks its pixels. The fake
 * device stamps every pixel with its read-back number and position, so a test can tell where an
 * output pixel came from. The order is request, capture, wait for the writer, and only then look
 * at the files.
 */
#include "Runtime/Misc/CaptureScreenshot.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Misc/ScreenshotCameraHooks.h"
#include "Runtime/Utilities/File.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
struct ScreenshotPicture
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    // x and y must lie inside the picture. With a width of 100, At(7, 3) starts at byte (3 * 100 +
    // 7) * 3 = 921.
    const std::uint8_t* At(int x, int y) const { return rgb.data() + (y * width + x) * 3; }
};

// Global because the folder queries are plain functions and can carry no state of their own; SetUp
// fills it before installing them.
std::string gScreenshotDocuments;

std::string ScreenshotDocumentsFolder(SearchPathDirectory)
{
    return gScreenshotDocuments;
}

std::string NoScreenshotBundle()
{
    return std::string();
}

// Each read-back is one tile: red holds its number, green and blue the pixel.
class TileReadbackDevice final : public RecordingGfxDevice
{
public:
    bool ReadbackPixelsRGBA(int, int, int width, int height, std::uint8_t* destination) override
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                std::uint8_t* pixel = destination + (y * width + x) * 4;
                pixel[0] = static_cast<std::uint8_t>(readbacks);
                pixel[1] = static_cast<std::uint8_t>(x);
                pixel[2] = static_cast<std::uint8_t>(y);
                pixel[3] = 255;
            }
        // Raised after the pixels are filled, so the first tile is number 0.
        ++readbacks;
        return true;
    }
    int readbacks = 0;
};

class ScreenshotWindow final : public ScreenshotCameraHooks
{
public:
    void GetWindowRect(int rect[4]) override
    {
        rect[0] = rect[1] = 0;
        rect[2] = 100;
        rect[3] = 50;
    }
    void RenderFrame() override { ++frames; }
    int frames = 0;
};

class CaptureScreenshotTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gScreenshotDocuments = folder.path();
        SetHostFolderQueries(&NoScreenshotBundle, &ScreenshotDocumentsFolder);
        SetGfxDevice(&device);
        installedCamera.emplace(&window);
    }
    void TearDown() override
    {
        // Waits first, so that no picture is still being written when the hooks, and after them
        // the folder, go away.
        WaitForScreenshotWriter();
        installedCamera.reset();
        SetGfxDevice(nullptr);
        SetHostFolderQueries(nullptr, nullptr);
    }

    // The written picture as RGB rows, bottom row first like the read-back.
    bool ReadPicture(const std::string& name, ScreenshotPicture& picture)
    {
        std::ifstream file(folder.file(name), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        // A missing or empty file yields no bytes and counts as a failed read.
        if (bytes.empty() || !png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
            return false;
        // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from the format:
        // three bytes a pixel here.
        image.format = PNG_FORMAT_RGB;
        picture.width = static_cast<int>(image.width);
        picture.height = static_cast<int>(image.height);
        picture.rgb.resize(PNG_IMAGE_SIZE(image));
        // A negative stride stores the last row of the file first.
        return png_image_finish_read(&image, nullptr, picture.rgb.data(), -static_cast<int>(image.width) * 3,
                                     nullptr) != 0;
    }

    quorva::test::TemporaryDirectory folder;
    TileReadbackDevice device;
    ScreenshotWindow window;
    std::optional<ScopedHooks<ScreenshotCameraHooks>> installedCamera;
};

TEST_F(CaptureScreenshotTest, OnlyTheLastRequestIsWrittenAtItsPlainSize)
{
    RequestScreenshot("first.png", 1);
    // Replaces the first request. The factor of -3 still gives one read-back at the window's own
    // size.
    RequestScreenshot("second.png", -3);
    EXPECT_TRUE(IsScreenshotRequested());
    CaptureRequestedScreenshot();
    EXPECT_FALSE(IsScreenshotRequested());
    WaitForScreenshotWriter();
    EXPECT_FALSE(IsRegularFile(folder.file("first.png")));
    ScreenshotPicture picture;
    ASSERT_TRUE(ReadPicture("second.png", picture));
    EXPECT_EQ(picture.width, 100);
    EXPECT_EQ(picture.height, 50);
    EXPECT_EQ(picture.At(7, 3)[1], 7);
    EXPECT_EQ(picture.At(7, 3)[2], 3);
    EXPECT_EQ(device.readbacks, 1);
}

TEST_F(CaptureScreenshotTest, SupersampledTilesAreInterleaved)
{
    RequestScreenshot("big.png", 2);
    CaptureRequestedScreenshot();
    WaitForScreenshotWriter();
    // A factor of 2 renders the window 2 * 2 = 4 times, one frame for each tile.
    EXPECT_EQ(window.frames, 4);
    // Needs pngcheck on the path; without it the shell returns a nonzero status and the check
    // fails.
    EXPECT_EQ(std::system(("pngcheck -q " + folder.file("big.png") + " > /dev/null").c_str()), 0);
    ScreenshotPicture picture;
    ASSERT_TRUE(ReadPicture("big.png", picture));
    ASSERT_EQ(picture.width, 200);
    ASSERT_EQ(picture.height, 100);
    // Red names the tile (row-major), green and blue the tile's own pixel.
    EXPECT_EQ(picture.At(0, 0)[0], 0);
    EXPECT_EQ(picture.At(1, 0)[0], 1);
    EXPECT_EQ(picture.At(0, 1)[0], 2);
    // Pixel (3, 3) belongs to tile (3 % 2) * 2 + 3 % 2 = 3, and within that tile to pixel (3 / 2,
    // 3 / 2) = (1, 1).
    EXPECT_EQ(picture.At(3, 3)[0], 3);
    EXPECT_EQ(picture.At(3, 3)[1], 1);
    EXPECT_EQ(picture.At(3, 3)[2], 1);
}

TEST_F(CaptureScreenshotTest, AFailedReadBackDropsTheRequest)
{
    ScopedRecordingDevice failing; // reads back nothing
    RequestScreenshot("none.png", 0);
    LogCapture log;
    CaptureRequestedScreenshot();
    EXPECT_TRUE(log.Contains("Failed to capture screen shot"));
    EXPECT_FALSE(IsScreenshotRequested());
    WaitForScreenshotWriter();
    EXPECT_FALSE(IsRegularFile(folder.file("none.png")));
    SetGfxDevice(&device);
}
} // namespace
