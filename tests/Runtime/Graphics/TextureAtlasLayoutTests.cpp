/*
 * Checks LayOutTextureAtlas by itself, as plain arithmetic on sizes, formats and mip flags with no
 * textures or device. It fills an AtlasLayout with the atlas size, a mode that says whether
 * compression survives, and one placement in texels for each input. The tests cover an exact fit,
 * the choice of mode, and the shrinking of inputs that are too large.
 */
#include "Runtime/Graphics/TextureAtlasLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/Graphics/TextureFormat.h"

namespace
{
AtlasInput Input(int size, int format, bool mips = false)
{
    return AtlasInput{size, size, format, mips};
}

TEST(TextureAtlasLayout, FourSquaresFillTwiceTheirSide)
{
    const std::vector<AtlasInput> inputs(4, Input(64, kTexFormatRGBA32));
    AtlasLayout layout;
    ASSERT_TRUE(LayOutTextureAtlas(inputs, 2048, 0, layout));
    EXPECT_EQ(layout.width, 128);
    EXPECT_EQ(layout.height, 128);
    EXPECT_EQ(layout.mode, kAtlasUncompressed);
    // The order of equal areas is not fixed, so the corners are compared as a set.
    std::set<std::pair<float, float>> corners;
    for (const AtlasPlacement& placement : layout.placements)
    {
        corners.insert({placement.x, placement.y});
        EXPECT_EQ(placement.width, 64);
    }
    // Four squares of 64 fill 128x128 exactly, so their corners can only be these four.
    EXPECT_EQ(corners, (std::set<std::pair<float, float>>{{0, 0}, {64, 0}, {0, 64}, {64, 64}}));
}

TEST(TextureAtlasLayout, CompressionIsKeptOnlyWhenEveryInputAllows)
{
    struct Case
    {
        std::vector<AtlasInput> inputs;
        int maxSize;
        int mode;
    };
    // Two DXT1 inputs stay DXT1, and a DXT5 among them raises the atlas to DXT5. An uncompressed
    // input, differing mip flags, or an input larger than the atlas limit, which has to be scaled,
    // each force the uncompressed mode.
    const Case cases[] = {
        {{Input(64, kTexFormatDXT1), Input(64, kTexFormatDXT1)}, 1024, kAtlasDXT1},
        {{Input(64, kTexFormatDXT1), Input(64, kTexFormatDXT5)}, 1024, kAtlasDXT5},
        {{Input(64, kTexFormatDXT1), Input(64, kTexFormatRGB24)}, 1024, kAtlasUncompressed},
        {{Input(64, kTexFormatDXT1, true), Input(64, kTexFormatDXT1, false)}, 1024, kAtlasUncompressed},
        {{Input(2048, kTexFormatDXT1)}, 1024, kAtlasUncompressed},
    };
    for (const Case& c : cases)
    {
        AtlasLayout layout;
        ASSERT_TRUE(LayOutTextureAtlas(c.inputs, c.maxSize, 0, layout));
        EXPECT_EQ(layout.mode, c.mode);
    }
    AtlasLayout halved;
    ASSERT_TRUE(LayOutTextureAtlas({Input(2048, kTexFormatDXT1)}, 1024, 0, halved));
    // 2048 is halved once to meet the limit of 1024, and the input then fills the atlas alone.
    EXPECT_EQ(halved.placements[0].width, 1024);
    EXPECT_EQ(halved.width, 1024);
}

TEST(TextureAtlasLayout, InputsThatDoNotFitShrink)
{
    // Five 64-square inputs fit a 128-square atlas only after two shrinking passes (64, 48, 36).
    const std::vector<AtlasInput> inputs(5, Input(64, kTexFormatRGBA32));
    AtlasLayout layout;
    ASSERT_TRUE(LayOutTextureAtlas(inputs, 128, 0, layout));
    EXPECT_EQ(layout.width, 128);
    EXPECT_EQ(layout.height, 128);
    // Each pass keeps three quarters of the side. At 64 or 48 only two squares fit along 128, so
    // four in all; at 36 three take 108, which leaves room for five.
    EXPECT_EQ(layout.placements[0].width, 36);
    EXPECT_TRUE(std::all_of(layout.placements.begin(), layout.placements.end(), [](const AtlasPlacement& p) {
        return p.x + p.width <= 128 && p.y + p.height <= 128;
    }));
}
} // namespace
