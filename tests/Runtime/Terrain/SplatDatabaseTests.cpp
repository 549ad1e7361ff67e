/*
 * Exercises the terrain's layer store: how weighted layers are baked into a base map, how the
 * weights are packed into alpha maps, and what happens at resolution limits, bad rectangles and
 * absent textures. The fixture makes one terrain with small maps of 16 x 16, so that tests can
 * compare whole images. A typical test sets the layers first, since their number decides how many
 * alpha maps exist, then paints weights, which marks the base map dirty, and then reads back the
 * baked texels. Expected colours follow the integer arithmetic of the bake, so they are compared
 * exactly.
 */
#include "Runtime/Terrain/SplatDatabase.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
constexpr ColorRGBA32 kRed(255, 0, 0, 255);
constexpr ColorRGBA32 kGreen(0, 255, 0, 255);
constexpr ColorRGBA32 kBlue(0, 0, 255, 255);
constexpr ColorRGBA32 kWhite(255, 255, 255, 255);

class SplatDatabaseTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        TerrainTest::SetUp();
        terrain = &MakeTerrain();
        splats = &terrain->GetSplatDatabase();
        // A 16-texel base map over 32 x 32 metres.
        splats->SetBaseMapResolution(16);
        // Set before any layers, so the alpha maps that the tests' layers bring are 16 texels wide
        // rather than the default 512.
        splats->SetAlphamapResolution(16);
    }
    static SplatPrototype Layer(Texture2D* texture, Vector2f tileSize = Vector2f(15, 15))
    {
        SplatPrototype layer;
        layer.texture = texture;
        layer.tileSize = tileSize;
        return layer;
    }
    // The same weights for every alpha texel.
    void PaintEverywhere(const std::vector<float>& weights)
    {
        const int side = splats->GetAlphamapResolution();
        std::vector<float> values;
        for (int i = 0; i < side * side; ++i)
            values.insert(values.end(), weights.begin(), weights.end());
        // A failed ASSERT in a helper returns from the helper alone; the calling test goes on.
        ASSERT_TRUE(splats->SetAlphamaps(0, 0, side, side, values.data()));
    }
    std::vector<ColorRGBA32> BasemapTexels()
    {
        Texture2D* basemap = splats->GetBasemap();
        // Texels come row by row, so texel x, y of the 16-wide map is at y * 16 + x.
        std::vector<ColorRGBA32> texels(static_cast<std::size_t>(basemap->GetDataWidth()) * basemap->GetDataHeight());
        EXPECT_TRUE(basemap->GetPixels32(0, texels.data()));
        return texels;
    }

    TerrainData* terrain = nullptr;
    SplatDatabase* splats = nullptr;
};
} // namespace

// With no layers there is nothing to weigh, and the map stays opaque white; a baked map, by
// contrast, has alpha 0.
TEST_F(SplatDatabaseTest, WithoutLayersTheBaseMapIsWhite)
{
    splats->SetSplatPrototypes({});
    Texture2D* basemap = splats->GetBasemap();
    ASSERT_NE(basemap, nullptr);
    EXPECT_EQ(basemap->GetDataWidth(), 16);
    EXPECT_EQ(basemap->GetTextureFormat(), kTexFormatRGBA32);
    EXPECT_TRUE(basemap->HasMipMap());
    EXPECT_EQ(basemap->GetHideFlags(), 13);
    for (const ColorRGBA32& texel : BasemapTexels())
        ASSERT_EQ(texel, ColorRGBA32(255, 255, 255, 255));
}

TEST_F(SplatDatabaseTest, TheBaseMapSumsTheWeightedLayersPerChannel)
{
    struct Case
    {
        std::vector<ColorRGBA32> layers;
        std::vector<float> weights;
        ColorRGBA32 expected;
    };
    // A weight is stored as a byte and each channel becomes channel * weight >> 8. Full red gives
    // 255 * 255 >> 8 = 254, not 255; weight 128 gives 127 and weight 127 gives 126. Two full
    // whites add 254 + 254 = 508, which is held at 255.
    const Case cases[] = {
        {{kRed}, {1.0f}, {254, 0, 0, 0}},
        {{kRed, kBlue}, {128 / 255.0f, 127 / 255.0f}, {127, 0, 126, 0}},
        // Sums above 255 saturate instead of carrying into the next channel.
        {{kWhite, kWhite}, {1.0f, 1.0f}, {255, 255, 255, 0}},
    };
    for (const Case& c : cases)
    {
        std::vector<SplatPrototype> layers;
        for (const ColorRGBA32& colour : c.layers)
            layers.push_back(Layer(SolidTexture(colour)));
        splats->SetSplatPrototypes(layers);
        PaintEverywhere(c.weights);
        EXPECT_TRUE(splats->IsBasemapDirty());
        // The first call bakes and clears the dirty flag, so the second finds nothing to do and
        // returns false.
        EXPECT_TRUE(splats->RecalculateBasemapIfDirty());
        EXPECT_FALSE(splats->RecalculateBasemapIfDirty());
        for (const ColorRGBA32& texel : BasemapTexels())
            ASSERT_EQ(texel, c.expected) << c.layers.size() << " layers";
    }
}

TEST_F(SplatDatabaseTest, ALayerTiledOnceAcrossTheTerrainRepeatsOnce)
{
    const std::array<ColorRGBA32, 4> stripes = {kRed, kGreen, kBlue, kWhite};
    // The tile is as large as the terrain, 32 metres, so 64 texels of texture fall on 16 base map
    // texels. Each stripe of 16 texels then covers 4 of them, which is why the expected stripe is
    // x / 4 below.
    Texture2D* texture = MakeTexture(64, 64, [&](int x, int) { return stripes[static_cast<std::size_t>(x / 16)]; });
    splats->SetSplatPrototypes({Layer(texture, Vector2f(32, 32))});
    const std::vector<ColorRGBA32> texels = BasemapTexels();
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            const ColorRGBA32 stripe = stripes[static_cast<std::size_t>(x / 4)];
            // No weights are painted here: a new first alpha map gives layer 0 the full weight
            // 255, which turns a channel of 255 into 254.
            const auto weighted = [](std::uint8_t channel) { return static_cast<std::uint8_t>(channel * 255 >> 8); };
            ASSERT_EQ(texels[static_cast<std::size_t>(y) * 16 + x],
                      ColorRGBA32(weighted(stripe.r), weighted(stripe.g), weighted(stripe.b), 0))
                << x << ", " << y;
        }
    }
}

TEST_F(SplatDatabaseTest, AlphaMapsHoldFourLayersEachInARGBOrder)
{
    // Five layers at four a map need a second map, of which just one channel is used.
    std::vector<SplatPrototype> five(5, Layer(SolidTexture(kRed)));
    splats->SetSplatPrototypes(five);
    ASSERT_EQ(splats->GetAlphaTextures().size(), 2u);
    Texture2D* first = splats->GetAlphamapTexture(0);
    Texture2D* second = splats->GetAlphamapTexture(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(splats->GetAlphamapTexture(2), nullptr);
    EXPECT_EQ(splats->GetAlphamapTexture(-1), nullptr);
    EXPECT_STREQ(first->GetName(), "SplatAlpha 0");
    EXPECT_STREQ(second->GetName(), "SplatAlpha 1");
    EXPECT_EQ(first->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_TRUE(first->HasMipMap());
    EXPECT_EQ(first->GetDataWidth(), 16);
    // A new first map weighs layer 0 fully: bytes a, r, g, b.
    ImageView image;
    ASSERT_TRUE(first->GetImageView(image, 0, 0));
    EXPECT_EQ((std::array<std::uint8_t, 4>{image.GetImageData()[0], image.GetImageData()[1],
                                           image.GetImageData()[2], image.GetImageData()[3]}),
              (std::array<std::uint8_t, 4>{0, 255, 0, 0}));

    // Layer 4 is the second map's red channel.
    PaintEverywhere({0, 0, 0, 0, 1});
    EXPECT_EQ(second->GetPixel(0, 3, 5), ColorRGBAf(1, 0, 0, 0));
    EXPECT_EQ(first->GetPixel(0, 3, 5), ColorRGBAf(0, 0, 0, 0));
    std::vector<float> read(5);
    ASSERT_TRUE(splats->GetAlphamaps(3, 5, 1, 1, read.data()));
    EXPECT_EQ(read, (std::vector<float>{0, 0, 0, 0, 1}));

    // Going down to three layers destroys the surplus map.
    const int secondID = second->GetInstanceID();
    splats->SetSplatPrototypes(std::vector<SplatPrototype>(3, Layer(SolidTexture(kRed))));
    EXPECT_EQ(splats->GetAlphaTextures().size(), 1u);
    EXPECT_EQ(LookUpLoadedObject(secondID), nullptr);
}

TEST_F(SplatDatabaseTest, ResolutionsAreClampedAndAlphaMapsReset)
{
    splats->SetSplatPrototypes(std::vector<SplatPrototype>(2, Layer(SolidTexture(kRed))));
    struct Case
    {
        int asked;
        int expected;
    };
    // After the clamp, each change of resolution must throw away the painted 0.25 and 0.75 and
    // give layer 0 everything. Asking for 0 yields 16, the size the map already has, so this round
    // shows that the reset does not depend on the size changing.
    for (const Case& c : {Case{5000, 2048}, Case{0, 16}, Case{100, 100}})
    {
        PaintEverywhere({0.25f, 0.75f});
        splats->SetAlphamapResolution(c.asked);
        EXPECT_EQ(splats->GetAlphamapResolution(), c.expected);
        EXPECT_EQ(splats->GetAlphamapTexture(0)->GetDataWidth(), c.expected);
        // Two by two texels of two layers, taken from the far corner, where a map of the wrong
        // size would refuse the read.
        std::vector<float> read(2 * 4);
        ASSERT_TRUE(splats->GetAlphamaps(c.expected - 2, c.expected - 2, 2, 2, read.data()));
        EXPECT_EQ(read, (std::vector<float>{1, 0, 1, 0, 1, 0, 1, 0})) << c.asked;
        // The next round paints at the current resolution, so going back to 16 keeps that cheap
        // after the 2048 case.
        splats->SetAlphamapResolution(16);
    }
    splats->SetBaseMapResolution(9000);
    EXPECT_EQ(splats->GetBaseMapResolution(), 2048);
    EXPECT_EQ(splats->GetBasemap()->GetDataWidth(), 2048);
    splats->SetBaseMapResolution(-3);
    EXPECT_EQ(splats->GetBasemap()->GetDataWidth(), 16);
}

TEST_F(SplatDatabaseTest, RectanglesOutsideTheAlphaMapsAreRefused)
{
    splats->SetSplatPrototypes({Layer(SolidTexture(kRed))});
    std::vector<float> values(64, 0.5f);
    splats->SetBasemapDirty(false);
    // In turn: a negative start, a right edge at 15 + 2 = 17 on a map of 16, a negative width, and
    // a row one past the last.
    for (const std::array<int, 4>& rect : {std::array<int, 4>{-1, 0, 2, 2}, std::array<int, 4>{15, 0, 2, 1},
                                           std::array<int, 4>{0, 0, -1, 1}, std::array<int, 4>{0, 16, 1, 1}})
    {
        LogCapture log;
        EXPECT_FALSE(splats->SetAlphamaps(rect[0], rect[1], rect[2], rect[3], values.data()));
        EXPECT_FALSE(splats->GetAlphamaps(rect[0], rect[1], rect[2], rect[3], values.data()));
        EXPECT_TRUE(log.Contains("Trying to access out-of-bounds alphamap information.")) << rect[0];
    }
    EXPECT_FALSE(splats->IsBasemapDirty());
    // Texel 15, 0 lies inside the second rectangle; had the refused write been applied in part,
    // its red would be 0.5.
    EXPECT_EQ(splats->GetAlphamapTexture(0)->GetPixel(0, 15, 0), ColorRGBAf(1, 0, 0, 0));
}

TEST_F(SplatDatabaseTest, MissingAndUnreadableTexturesAreReported)
{
    // Layer 2 has no texture and blends as white; layer 1 cannot be read and blends as black.
    Texture2D* unreadable = MakeTexture(0, 0, nullptr);
    splats->SetSplatPrototypes({Layer(SolidTexture(kRed)), Layer(unreadable), Layer(nullptr)});
    {
        LogCapture log;
        PaintEverywhere({0, 0, 1});
        splats->RecalculateBasemapIfDirty();
        EXPECT_TRUE(log.Contains("Terrain splat 2 is null."));
        EXPECT_TRUE(log.Contains("Failed to get pixels of splat texture"));
        EXPECT_EQ(BasemapTexels()[7], ColorRGBA32(254, 254, 254, 0));
    }
    {
        PaintEverywhere({0, 1, 0});
        splats->RecalculateBasemapIfDirty();
        EXPECT_EQ(BasemapTexels()[7], ColorRGBA32(0, 0, 0, 0));
    }

    // A missing alpha map weighs nothing and takes no weights.
    splats->SetSplatPrototypes(std::vector<SplatPrototype>(5, Layer(SolidTexture(kWhite))));
    DestroySingleObject(splats->GetAlphamapTexture(1));
    LogCapture log;
    std::vector<float> read(5, 9.0f);
    EXPECT_TRUE(splats->GetAlphamaps(0, 0, 1, 1, read.data()));
    // The first map outlives the change from three layers to five, so layer 1 still has the weight
    // painted above. The buffer starts at 9, which proves that the last 0 was written for the
    // missing map and not merely left there.
    EXPECT_EQ(read, (std::vector<float>{0, 1, 0, 0, 0}));
    EXPECT_TRUE(splats->SetAlphamaps(0, 0, 1, 1, read.data()));
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains("splatdatabase alphamap 1 is null"));

    // The terrain's awake makes it again, empty.
    terrain->FinishLoad(kDidLoadFromDisk);
    ASSERT_NE(splats->GetAlphamapTexture(1), nullptr);
    // Unlike a new first map, a later one starts with no weight at all; otherwise layer 4 would be
    // added on top of layer 0.
    EXPECT_EQ(splats->GetAlphamapTexture(1)->GetPixel(0, 0, 0), ColorRGBAf(0, 0, 0, 0));
}

TEST_F(SplatDatabaseTest, TheBaseMapIsInGammaSpaceWhenAnyLayerIs)
{
    Texture2D* gamma = SolidTexture(kRed);
    gamma->SetStoredColorSpace(1);
    // The same red texture without the colour space set gives 0, so the 1 below can come only from
    // the second layer.
    splats->SetSplatPrototypes({Layer(SolidTexture(kRed))});
    EXPECT_EQ(splats->GetBasemap()->GetStoredColorSpace(), 0);
    splats->SetSplatPrototypes({Layer(SolidTexture(kRed)), Layer(gamma)});
    EXPECT_EQ(splats->GetBasemap()->GetStoredColorSpace(), 1);
}
