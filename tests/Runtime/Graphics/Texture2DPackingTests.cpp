/*
 * Packs small textures into an atlas with PackTextures and checks the rectangles it returns as
 * fractions of the atlas, the format the atlas ends up with, and what reached the recording
 * device. The fixture's Make creates and remembers the inputs and the atlas; the tests then read
 * the atlas's own pixels or the bytes of the recorded upload. The shared maximum texture size is
 * pinned while a test runs and put back afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
class TexturePackingTest : public ::testing::Test
{
protected:
    // Pins the limit so that the results do not depend on what the shared caps held before the
    // test.
    TexturePackingTest()
    {
        savedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 2048;
    }
    ~TexturePackingTest() override
    {
        // The objects go while the recording device is still installed, because members are
        // destroyed only after this body has run.
        for (Object* object : made)
            DestroyObjectLocked(object);
        GetGraphicsCaps() = savedCaps;
    }

    Texture2D* Make(int width, int height, int format, const ColorRGBA32& fill = ColorRGBA32(0, 0, 0, 0))
    {
        auto* texture = NewTestObject<Texture2D>();
        // Remembered before it is initialised, so that a texture whose InitTexture fails is still
        // destroyed.
        made.push_back(texture);
        EXPECT_TRUE(texture->InitTexture(width, height, format, 0, 1));
        if (!IsCompressedTextureFormat(format))
            texture->SetPixels32(0, std::vector<ColorRGBA32>(static_cast<std::size_t>(width * height), fill).data());
        return texture;
    }

    ScopedRecordingDevice scoped;
    DeviceCaps savedCaps;
    std::vector<Object*> made;
};

TEST_F(TexturePackingTest, FourSquaresFillTheQuartersOfAnAtlasTwiceTheirSize)
{
    const ColorRGBA32 colors[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    std::vector<Texture2D*> inputs;
    for (const ColorRGBA32& color : colors)
        inputs.push_back(Make(64, 64, kTexFormatRGBA32, color));
    Texture2D* atlas = Make(4, 4, kTexFormatRGBA32);
    std::vector<Rectf> rects;
    // Four 64x64 inputs hold 4 * 4096 = 16384 texels, exactly 128x128, so the expected atlas has
    // no gap.
    ASSERT_TRUE(atlas->PackTextures(1024, inputs, rects, 0, true, false));
    EXPECT_EQ(atlas->GetDataWidth(), 128);
    EXPECT_EQ(atlas->GetDataHeight(), 128);
    EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatARGB32);

    const std::vector<Rectf> quarters = {{0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}, {0, 0.5f, 0.5f, 0.5f},
                                         {0.5f, 0.5f, 0.5f, 0.5f}};
    ASSERT_EQ(rects.size(), 4u);
    for (std::size_t i = 0; i < rects.size(); ++i)
    {
        EXPECT_TRUE(std::any_of(quarters.begin(), quarters.end(),
                                [&](const Rectf& quarter) { return quarter == rects[i]; }));
        // Four rectangles that are all quarters and all different must cover the whole atlas.
        // Which input gets which quarter is left open.
        EXPECT_EQ(std::count_if(rects.begin(), rects.end(), [&](const Rectf& r) { return r == rects[i]; }), 1);
        // Each input's colour lands inside its own rectangle.
        const int x = static_cast<int>(rects[i].x * 128) + 10;
        // For a rectangle at (0.5, 0) the sample is x = 64 + 10, y = 20, well inside the 64-texel
        // square.
        const int y = static_cast<int>(rects[i].y * 128) + 20;
        const ColorRGBAf pixel = atlas->GetPixel(0, x, y);
        EXPECT_EQ(pixel.r, colors[i].r / 255.0f);
        EXPECT_EQ(pixel.g, colors[i].g / 255.0f);
        EXPECT_EQ(pixel.b, colors[i].b / 255.0f);
    }
    EXPECT_FALSE(scoped.device.uploads.empty()) << "uploaded when asked to";
}

TEST_F(TexturePackingTest, DuplicatesShareARectangleAndNullGetsNone)
{
    Texture2D* red = Make(32, 32, kTexFormatRGBA32, ColorRGBA32(255, 0, 0, 255));
    Texture2D* green = Make(16, 16, kTexFormatRGBA32, ColorRGBA32(0, 255, 0, 255));
    Texture2D* atlas = Make(4, 4, kTexFormatRGBA32);
    std::vector<Rectf> rects;
    // The rectangles stay parallel to the input list: the null keeps slot 1, and the repeated red
    // fills slots 0 and 3.
    ASSERT_TRUE(atlas->PackTextures(1024, {red, nullptr, green, red}, rects, 2, false, false));
    ASSERT_EQ(rects.size(), 4u);
    EXPECT_EQ(rects[1], Rectf());
    EXPECT_EQ(rects[0], rects[3]);
    EXPECT_NE(rects[0], rects[2]);
    EXPECT_TRUE(scoped.device.uploads.empty()) << "nothing uploaded without upload";
    EXPECT_TRUE(atlas->IsReadable());
}

TEST_F(TexturePackingTest, AFailedPackingLeavesTheAtlasAlone)
{
    Texture2D* atlas = Make(4, 4, kTexFormatRGBA32);
    std::vector<Rectf> rects;
    std::vector<Texture2D*> inputs;
    // At 4x8 they need 40 * 32 = 1280 texels, where an 8x8 atlas has 64.
    for (int i = 0; i < 40; ++i)
        inputs.push_back(Make(4, 4096, kTexFormatRGBA32));
    // Halved to 4x8 each, too thin to shrink further, and 40 of them overflow 8x8.
    EXPECT_FALSE(atlas->PackTextures(8, inputs, rects, 0, true, true));
    // The old width and the old RGBA32 format show that nothing was replaced before the failure
    // was known; a successful uncompressed packing would have left ARGB32.
    EXPECT_EQ(atlas->GetDataWidth(), 4);
    EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatRGBA32);
    EXPECT_TRUE(atlas->IsReadable());
}

TEST_F(TexturePackingTest, DXT1BlocksInADXT5AtlasGetOpaqueAlpha)
{
    Texture2D* dxt1 = Make(16, 16, kTexFormatDXT1);
    Texture2D* dxt5 = Make(16, 16, kTexFormatDXT5);
    Texture2D* atlas = Make(4, 4, kTexFormatRGBA32);
    std::vector<Rectf> rects;
    ASSERT_TRUE(atlas->PackTextures(1024, {dxt1, dxt5}, rects, 0, true, false));
    EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatDXT5);
    ASSERT_FALSE(scoped.device.uploads.empty());
    // This refers into the recorded upload list, so nothing may upload until the block pointers
    // below have been used for the last time.
    const std::vector<std::uint8_t>& bytes = scoped.device.uploads.back().data;
    const int atlasBlocksAcross = atlas->GetDataWidth() / 4;
    // Turns a fractional rectangle into the address of its first 4x4 block, at 16 bytes per DXT5
    // block. In an atlas 32 texels wide, x = 0.5 gives texel 16, block 4 and byte 64.
    const auto blockAt = [&](const Rectf& rect) {
        const int x = static_cast<int>(rect.x * static_cast<float>(atlas->GetDataWidth())) / 4;
        const int y = static_cast<int>(rect.y * static_cast<float>(atlas->GetDataHeight())) / 4;
        return &bytes[static_cast<std::size_t>((x + y * atlasBlocksAcross) * 16)];
    };
    const std::uint8_t* fromDXT1 = blockAt(rects[0]);
    const std::uint8_t* fromDXT5 = blockAt(rects[1]);
    // A DXT1 block has no alpha half, so one must be made up. All 0xFF means equal end points of
    // 255 and code 7 throughout, which decodes to 255.
    EXPECT_TRUE(std::all_of(fromDXT1, fromDXT1 + 8, [](std::uint8_t b) { return b == 0xFF; }));
    // Make does not fill compressed textures, so zeros here show that the DXT5 alpha half was
    // copied as it was.
    EXPECT_TRUE(std::all_of(fromDXT5, fromDXT5 + 8, [](std::uint8_t b) { return b == 0; }));

    // With DXT1 inputs alone the same atlas goes from DXT5 to DXT1, so its earlier format has no
    // say in the choice.
    Texture2D* twin = Make(16, 16, kTexFormatDXT1);
    ASSERT_TRUE(atlas->PackTextures(1024, {dxt1, twin}, rects, 0, false, false));
    EXPECT_EQ(atlas->GetTextureFormat(), kTexFormatDXT1);
}
} // namespace
