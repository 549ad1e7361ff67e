/*
 * Follows a Texture2D from InitTexture through pixel edits and Apply to the uploads the recording
 * device notes, and also covers screen reads, storage, resizing, PNG encoding and loading off the
 * main thread. Pixel edits stay in memory until Apply. Two kinds of work are deferred and need a
 * static call to run: ReadPixels with the Apply behind it waits for ProcessPendingReadPixels, and
 * ThreadAwake waits for IntegrateThreadedUploads.
 */
#include "Runtime/Graphics/Texture2D.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/TextureFormat.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

class Texture2DTest : public ::testing::Test
{
protected:
    ~Texture2DTest() override
    {
        // Runs reads a test left waiting while their textures still exist, so that they do not
        // carry over into the next test.
        Texture2D::ProcessPendingReadPixels();
        for (Object* object : made)
            DestroyObjectLocked(object);
    }

    Texture2D* Make(int width, int height, int format = kTexFormatRGBA32, int flags = 0)
    {
        auto* texture = NewTestObject<Texture2D>();
        made.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(width, height, format, flags, 1));
        return texture;
    }

    ScopedRecordingDevice scoped;
    // Bound to a member of scoped, so scoped has to be declared first.
    RecordingGfxDevice& device = scoped.device;
    std::vector<Object*> made;
};

TEST_F(Texture2DTest, SizesAreLimited)
{
    // Made by hand because Make expects InitTexture to succeed. Alpha8 takes one byte per texel,
    // which keeps the largest accepted size at 10000 bytes.
    auto* texture = NewTestObject<Texture2D>();
    made.push_back(texture);
    EXPECT_TRUE(texture->InitTexture(10000, 1, kTexFormatAlpha8, 0, 1));
    EXPECT_FALSE(texture->InitTexture(10001, 1, kTexFormatAlpha8, 0, 1));
    EXPECT_FALSE(texture->InitTexture(1, -1, kTexFormatAlpha8, 0, 1));
    EXPECT_FALSE(texture->InitTexture(-5, 1, kTexFormatAlpha8, 0, 1));
    EXPECT_FALSE(texture->InitTexture(4, 4, 99, 0, 1));
    EXPECT_EQ(texture->GetDataWidth(), 10000) << "a refused size leaves the texture as it was";
}

TEST_F(Texture2DTest, NonPowerOfTwoImagesGoUpStretchedAndPadded)
{
    Texture2D* texture = Make(100, 60);
    // Only the last column is red and only the last row is green, so each edge can be traced
    // separately through stretching and padding.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            texture->SetPixel(0, x, y, ColorRGBAf(x == 99 ? 1.0f : 0.0f, y == 59 ? 1.0f : 0.0f, 0.0f, 1.0f));
    texture->Apply(false, false);

    // 100x60 rounds up to 128x64. One upload stretches the image over that size, the other keeps
    // its scale and fills the remainder, each under its own device name.
    ASSERT_EQ(device.uploads.size(), 2u);
    const RecordedUpload& stretched = device.uploads[0];
    const RecordedUpload& padded = device.uploads[1];
    EXPECT_EQ(stretched.textureID, texture->GetTextureID());
    EXPECT_EQ(padded.textureID, texture->GetUnscaledTextureID());
    EXPECT_NE(padded.textureID, stretched.textureID);
    EXPECT_EQ(Texture::FindTextureByID(padded.textureID), texture) << "both device names find the texture";
    for (const RecordedUpload* upload : {&stretched, &padded})
    {
        EXPECT_EQ(upload->width, 128);
        EXPECT_EQ(upload->height, 64);
        EXPECT_EQ(upload->format, kTexFormatRGBA32);
        EXPECT_TRUE(upload->newTexture);
    }
    // Rows are 128 texels of 4 bytes, so pixel (99, 0) starts at byte 396. Channel 0 is red and
    // channel 1 is green.
    const auto pixel = [](const RecordedUpload& upload, int x, int y) { return &upload.data[(y * 128 + x) * 4]; };
    EXPECT_EQ(pixel(stretched, 127, 0)[0], 255) << "the right edge is stretched to the right edge";
    // Column 99 is the last of the image; columns 100 to 127 and rows 60 to 63 are padding.
    EXPECT_EQ(pixel(padded, 99, 0)[0], 255);
    EXPECT_EQ(pixel(padded, 127, 0)[0], 255) << "the padding repeats the edge to the right";
    EXPECT_EQ(pixel(padded, 0, 63)[1], 255) << "and upwards";
    // An inner pixel stays without red, so the red at the right comes from the edge and not from a
    // general fill.
    EXPECT_EQ(pixel(padded, 50, 30)[0], 0);
    // The texel size follows the uploaded width of 128, not the image width of 100.
    EXPECT_FLOAT_EQ(texture->GetTexelSizeX(), 1.0f / 128.0f);

    texture->Apply(false, false);
    EXPECT_FALSE(device.uploads[2].newTexture) << "later uploads replace the device texture's contents";
}

TEST_F(Texture2DTest, PowerOfTwoImagesGoUpFromMemory)
{
    Texture2D* texture = Make(4, 2, kTexFormatRGB24, Texture2D::kInitMipMaps);
    texture->Apply(true, false);
    ASSERT_EQ(device.uploads.size(), 1u);
    // The levels are 4x2, 2x1 and 1x1, which is 24 + 6 + 3 = 33 bytes of RGB24.
    EXPECT_EQ(device.uploads[0].mipCount, 3);
    EXPECT_EQ(device.uploads[0].data.size(), static_cast<std::size_t>(ComputeMipmapSize(4, 2, kTexFormatRGB24)));
    EXPECT_EQ(texture->GetUnscaledTextureID(), texture->GetTextureID());
}

TEST_F(Texture2DTest, UnreadableTexturesDropTheirMemoryAndCannotReload)
{
    Texture2D* texture = Make(4, 4);
    // The second argument gives up the memory copy once the upload is done.
    texture->Apply(false, true);
    EXPECT_FALSE(texture->HasImageData());
    const ColorRGBAf pixel = texture->GetPixel(0, 1, 1);
    // White is 1 in all four channels, hence the sum of 4.
    EXPECT_EQ(pixel.r + pixel.g + pixel.b + pixel.a, 4.0f) << "an inaccessible pixel reads white";
    ColorRGBAf none;
    // Width 0 and height 3 ask for no pixels, so the call succeeds without image data and the
    // single colour is room enough.
    EXPECT_TRUE(texture->GetPixels(0, 0, 0, 3, 0, &none)) << "an empty rectangle needs no access";
    const std::size_t uploads = device.uploads.size();
    // With the memory copy gone there is nothing to upload again, so the reload must leave the
    // device alone.
    texture->ReloadToGfxDevice();
    EXPECT_EQ(device.uploads.size(), uploads);

    Texture2D* readable = Make(4, 4);
    readable->Apply(false, false);
    readable->ReloadToGfxDevice();
    // A reload deletes the device texture and then uploads it as new. The name is read after the
    // reload, so this also shows that the texture keeps it.
    EXPECT_EQ(device.deletedTextures, std::vector<int>{readable->GetTextureID()});
    EXPECT_TRUE(device.uploads.back().newTexture);
}

TEST_F(Texture2DTest, PixelAccessChecksImageIndexAndLevel)
{
    Texture2D* texture = Make(2, 2, kTexFormatARGB32, Texture2D::kInitMipMaps);
    texture->SetPixel(0, 1, 0, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(texture->GetPixel(0, 1, 0).r, 1.0f);
    // The stored pixel is red with no green, so green = 1 can only come from the white fallback.
    EXPECT_EQ(texture->GetPixel(1, 1, 0).g, 1.0f) << "image index equal to the count is undefined: white";
    ColorRGBAf colors[4];
    // A 2x2 image has levels 0 and 1 only, so level 2 is refused.
    EXPECT_FALSE(texture->GetPixels(0, 0, 1, 1, 2, colors));
    EXPECT_TRUE(texture->GetPixels(0, 0, 2, 2, 0, colors));
    // Pixels come row by row, so (1, 0) is entry 1.
    EXPECT_EQ(colors[1].r, 1.0f);

    std::vector<ColorRGBA32> bytes(4);
    ASSERT_TRUE(texture->GetPixels32(0, bytes.data()));
    EXPECT_EQ(bytes[1].r, 255);
    EXPECT_EQ(bytes[1].a, 255);
}

TEST_F(Texture2DTest, ReadPixelsWaitsForRenderingNewestFirstAndClips)
{
    Texture2D* texture = Make(4, 4, kTexFormatARGB32);
    texture->ReadPixels(0, 0, 0, 2, 2, 0, 0, false, false);
    // The source starts at (-1, 0), is 4x2 and goes to (2, -1). Clipping the left gives x = 0,
    // width 3 and target column 3; the row below the texture drops out, leaving source y = 1 and
    // height 1; the far edge cuts the width to 1. What is left is the read {0, 1, 1, 1}, landing
    // on (3, 0).
    texture->ReadPixels(0, -1, 0, 4, 2, 2, -1, false, false);
    texture->Apply(false, false);
    EXPECT_TRUE(device.readbacks.empty());
    EXPECT_TRUE(device.uploads.empty()) << "Apply waits for the read it follows";

    Texture2D::ProcessPendingReadPixels();
    ASSERT_EQ(device.readbacks.size(), 2u);
    EXPECT_EQ(device.readbacks[0], (std::vector<int>{0, 1, 1, 1}))
        << "the newest first, clipped on the left, below the texture and at its far edge";
    EXPECT_EQ(device.readbacks[1], (std::vector<int>{0, 0, 2, 2}));
    // The one Apply runs after both reads, so a single upload carries their pixels.
    EXPECT_EQ(device.uploads.size(), 1u);
    // Pixels from the first recorded read carry alpha byte 1 and those from the second carry 2,
    // which tells who wrote what.
    EXPECT_EQ(texture->GetPixel(0, 3, 0).a, 1.0f / 255.0f) << "the first read landed at its clipped place";
    EXPECT_EQ(texture->GetPixel(0, 1, 1).a, 2.0f / 255.0f);
    // Pixel (2, 0) lies outside both targets: one covers columns 0 and 1, the other only (3, 0).
    EXPECT_EQ(texture->GetPixel(0, 2, 0).a, 0.0f);
}

TEST_F(Texture2DTest, StoredFormRoundTripsAndShortDataIsRefused)
{
    Texture2D* texture = Make(2, 2, kTexFormatARGB32);
    texture->SetPixel(0, 1, 1, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f));
    // The empty name's length, the width and the height take four bytes each, so the image size
    // begins at byte 12. Its low byte is 16 here, for 2 * 2 * 4.
    std::vector<std::uint8_t> bytes = WriteObjectBytes(*texture);

    auto* copy = NewTestObject<Texture2D>();
    made.push_back(copy);
    ReadObjectBytes(*copy, bytes);
    EXPECT_EQ(copy->GetDataWidth(), 2);
    EXPECT_EQ(copy->GetPixel(0, 1, 1).b, 1.0f);

    // The stored image size (after the empty name, width and height) says 8
    // bytes where the data holds 16.
    bytes[12] = 8;
    auto* shortened = NewTestObject<Texture2D>();
    made.push_back(shortened);
    ReadObjectBytes(*shortened, bytes);
    // The texture must end up without an image, not with one that is half filled.
    EXPECT_FALSE(shortened->HasImageData());
}

TEST_F(Texture2DTest, ResizeAndEncodeRefuseWhatTheyCannotDo)
{
    Texture2D* texture = Make(4, 4, kTexFormatRGBA32);
    std::vector<std::uint8_t> png;
    // RGBA32 is refused, while the RGB24 image after the resize is accepted.
    EXPECT_FALSE(texture->EncodeToPNG(png));
    EXPECT_FALSE(texture->Resize(8, 8, kTexFormatDXT1, false));
    ASSERT_TRUE(texture->Resize(8, 2, kTexFormatRGB24, false));
    EXPECT_TRUE(texture->EncodeToPNG(png));
    // A PNG signature alone takes 8 bytes, so a larger size means that something follows it.
    EXPECT_GT(png.size(), 8u);
}

TEST_F(Texture2DTest, TexturesReadOnTheLoadingThreadUploadOnTheMainThread)
{
    Texture2D* kept = Make(4, 4);
    kept->ThreadAwake();
    // Not added to made, because the test destroys it itself and the fixture would do so a second
    // time.
    auto* destroyed = NewTestObject<Texture2D>();
    ASSERT_TRUE(destroyed->InitTexture(8, 8, kTexFormatRGBA32, 0, 1));
    destroyed->ThreadAwake();
    DestroyObjectLocked(destroyed);
    EXPECT_TRUE(device.uploads.empty());

    Texture2D::IntegrateThreadedUploads();
    ASSERT_EQ(device.uploads.size(), 1u) << "a texture destroyed meanwhile is not uploaded";
    EXPECT_EQ(device.uploads[0].textureID, kept->GetTextureID());
    // The first call emptied the queue, so a second one must not upload the same texture again.
    Texture2D::IntegrateThreadedUploads();
    EXPECT_EQ(device.uploads.size(), 1u);
}
