/*
 * Checks how a video texture sizes its padded texture and its frame buffer, fills the spare edge,
 * joins the global update and pause calls, and refuses bad sizes. The fixture installs a recording
 * device first, then makes fake textures whose upload hook sends their frame buffer on to it.
 * Tests write pixels into that buffer and read the outcome from the texture or from the device's
 * lists. The last test stands apart and checks the YUV conversion tables.
 */
#include "Runtime/Graphics/BaseVideoTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// A video source whose frames the test writes; each update uploads one.
class FakeVideoTexture final : public BaseVideoTexture
{
public:
    using Super = BaseVideoTexture;
    static constexpr int kClassID = 230;
    static constexpr const char* kClassName = "FakeVideoTexture";
    static constexpr bool kIsAbstract = false;

    FakeVideoTexture(MemLabelId label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void UploadToGfxDevice() override
    {
        // InitVideoMemory does not come through here, so the count is that of the update calls
        // alone.
        ++updates;
        UploadVideoFrame();
    }

    using BaseVideoTexture::GetFrameBuffer;
    using BaseVideoTexture::InitVideoMemory;
    using BaseVideoTexture::UploadVideoFrame;
    int updates = 0;
};

// Registers the class during static initialisation, ahead of the tests that create instances
// through NewTestObject.
const int kFakeVideoTextureRegistered = AddTestClass<FakeVideoTexture>();

// Records the sub-image uploads of video frames as "width x height".
class FrameRecordingDevice final : public RecordingGfxDevice
{
public:
    void UploadTextureSubData2D(int, const std::uint8_t*, int, int, int, int, int width, int height, int,
                                int) override
    {
        // Whole-texture uploads are kept apart, in the inherited uploads list, so this one stays
        // empty until a frame is sent.
        frames.push_back(std::to_string(width) + "x" + std::to_string(height));
    }
    std::vector<std::string> frames;
};

class VideoTextureTest : public ::testing::Test
{
protected:
    VideoTextureTest() { SetGfxDevice(&device); }
    ~VideoTextureTest() override
    {
        // Destroying a texture deletes its device texture, so the objects must go while the device
        // is still installed.
        for (Object* object : made)
            DestroyObjectLocked(object);
        SetGfxDevice(nullptr);
    }
    FakeVideoTexture* Make()
    {
        auto* texture = NewTestObject<FakeVideoTexture>();
        made.push_back(texture);
        return texture;
    }

    FrameRecordingDevice device;
    std::vector<Object*> made;
};

TEST_F(VideoTextureTest, FramesGetAPowerOfTwoTextureAndAnEdgeWhereThereIsRoom)
{
    struct Case
    {
        int width;
        int height;
        int padded[2];
        int buffer[2];
        float uvScale[2];
    };
    // 640 x 480 pads to 1024 x 512, giving scales of 640 / 1024 = 0.625 and 480 / 512 = 0.9375,
    // and the buffer gains one column and one row. 512 x 256 is already a power of two each way,
    // so there is no room for an edge and the scale is 1.
    for (const Case& c : {Case {640, 480, {1024, 512}, {641, 481}, {0.625f, 0.9375f}},
                          Case {512, 256, {512, 256}, {512, 256}, {1.0f, 1.0f}}})
    {
        FakeVideoTexture* video = Make();
        EXPECT_EQ(video->GetDataWidth(), 16);
        video->InitVideoMemory(c.width, c.height);
        EXPECT_EQ(video->GetPaddedWidth(), c.padded[0]);
        EXPECT_EQ(video->GetPaddedHeight(), c.padded[1]);
        EXPECT_EQ(video->GetBufferWidth(), c.buffer[0]);
        EXPECT_EQ(video->GetBufferHeight(), c.buffer[1]);
        EXPECT_EQ(video->GetUVScaleX(), c.uvScale[0]);
        EXPECT_EQ(video->GetUVScaleY(), c.uvScale[1]);
        EXPECT_EQ(video->GetDataWidth(), c.width);
        ASSERT_FALSE(device.uploads.empty());
        EXPECT_EQ(device.uploads.back().width, c.padded[0]);
        EXPECT_EQ(device.uploads.back().height, c.padded[1]);
        EXPECT_EQ(device.uploads.back().format, kTexFormatARGB32);
        // Alpha is the first byte of an ARGB32 pixel, and 255 is fully opaque.
        EXPECT_EQ(device.uploads.back().data[0], 255) << "opaque until the first frame";
    }
}

TEST_F(VideoTextureTest, TheLastRowAndColumnAreRepeatedIntoTheEdge)
{
    FakeVideoTexture* video = Make();
    // A 3 x 3 video pads to 4 x 4, which leaves exactly one spare column and row for the edge.
    video->InitVideoMemory(3, 3);
    std::uint32_t* frame = video->GetFrameBuffer();
    const int stride = video->GetBufferWidth();
    ASSERT_EQ(stride, 4);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            frame[y * stride + x] = static_cast<std::uint32_t>(10 * y + x);
    video->UploadVideoFrame();
    // Pixels hold 10 * y + x, so column 3 of row 0 must repeat column 2, which is 2.
    EXPECT_EQ(frame[0 * stride + 3], 2u);
    EXPECT_EQ(frame[1 * stride + 3], 12u);
    EXPECT_EQ(frame[3 * stride + 1], 21u) << "row 2 copied into row 3";
    EXPECT_EQ(frame[3 * stride + 3], 22u) << "the corner too";
    EXPECT_EQ(device.frames, (std::vector<std::string>{"4x4"}));

    ImageBuffer extracted(3, 3, kTexFormatARGB32);
    EXPECT_TRUE(video->ExtractImage(extracted, 0));
    // Byte 4 of row 1 starts its second pixel, whose value 10 * 1 + 1 = 11 sits in the lowest byte
    // on a little-endian machine.
    EXPECT_EQ(extracted.GetRowPtr(1)[4], 11) << "the video part only, row by row";
}

TEST_F(VideoTextureTest, OnlyPlayingTexturesUpdateAndAllStopOrPause)
{
    FakeVideoTexture* playing = Make();
    FakeVideoTexture* stopped = Make();
    playing->InitVideoMemory(8, 8);
    playing->Play();
    BaseVideoTexture::UpdateAllVideoTextures();
    EXPECT_EQ(playing->updates, 1);
    EXPECT_EQ(stopped->updates, 0);
    EXPECT_TRUE(playing->WasUpdatedThisFrame());
    EXPECT_FALSE(stopped->WasUpdatedThisFrame());

    BaseVideoTexture::PauseAllVideoTextures();
    EXPECT_FALSE(playing->IsPlaying());
    BaseVideoTexture::UpdateAllVideoTextures();
    EXPECT_EQ(playing->updates, 1);
    EXPECT_FALSE(playing->WasUpdatedThisFrame()) << "cleared each frame";

    // Read the ID now, since the object is gone by the time it is compared.
    const int textureID = stopped->GetTextureID();
    DestroyObjectLocked(stopped);
    // The stopped texture was made last, so this removes it from the list and keeps the fixture
    // from destroying it twice.
    made.pop_back();
    EXPECT_EQ(device.deletedTextures.back(), textureID);
    // Updating once more shows that a destroyed texture is no longer visited.
    BaseVideoTexture::UpdateAllVideoTextures();
}

TEST_F(VideoTextureTest, UnusableSizesAreRefused)
{
    FakeVideoTexture* video = Make();
    for (const int size : {0, -4})
    {
        LogCapture log;
        video->InitVideoMemory(size, 8);
        EXPECT_TRUE(log.Contains("Video frames need a positive size"));
    }
    LogCapture log;
    // 1.6 billion pixels still fit in 32 bits, but at four bytes each the 6.4 billion bytes do
    // not.
    video->InitVideoMemory(40000, 40000);
    EXPECT_TRUE(log.Contains("integer overflow in multiplication"));
    EXPECT_EQ(video->GetFrameBuffer(), nullptr);
    EXPECT_EQ(video->GetDataWidth(), 16) << "left as it was";
    // With no frame buffer the upload must do nothing, rather than read through null.
    video->UploadVideoFrame();
    EXPECT_TRUE(device.frames.empty());
}

TEST(YuvConversionTablesTest, FollowTheIntegerBT601Form)
{
    const YuvConversionTables& tables = GetYuvConversionTables();
    EXPECT_EQ(tables.luma[16], 0);
    // Luma is offset by 16 and scaled by 298 / 256: 239 * 298 / 256 is about 278. Sums can thus
    // leave the byte range, which is why Clamp takes values below 0 and above 255.
    EXPECT_EQ(tables.luma[255], 278);
    EXPECT_EQ(tables.vToRed[128], 0);
    EXPECT_EQ(tables.uToBlue[0], -258);
    EXPECT_EQ(tables.Clamp(-384), 0);
    EXPECT_EQ(tables.Clamp(100), 100);
    EXPECT_EQ(tables.Clamp(639), 255);
}
} // namespace
