/*
 * Checks how a terrain's layers are spread over the materials that draw it. The fixture gives a
 * terrain of 64 x 32 metres with 16-texel maps, and SetLayers replaces its layers with distinct
 * textures, so a texture found in a material slot tells which layer filled it. Tests change the
 * layers and ask again with the same SplatMaterials, because the materials are kept between calls
 * and hold on to earlier slot values. Shaders are installed for the length of a test by
 * ScopedTerrainShaders.
 */
#include "Runtime/Terrain/SplatMaterials.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/Runtime/Terrain/TerrainShaders.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
class SplatMaterialsTest : public TerrainTest
{
protected:
    void SetUp() override
    {
        TerrainTest::SetUp();
        terrain = &MakeTerrain();
        terrain->GetHeightmap().SetSize(Vector3f(64, 10, 32));
        terrain->GetSplatDatabase().SetBaseMapResolution(16);
        terrain->GetSplatDatabase().SetAlphamapResolution(16);
    }

    // Layer i: its own texture, tile size (8 + i, 4), offset (2, 1).
    std::vector<Texture2D*> SetLayers(int count)
    {
        std::vector<SplatPrototype> layers(static_cast<std::size_t>(count));
        std::vector<Texture2D*> textures;
        for (int i = 0; i < count; ++i)
        {
            // Comparisons in the tests are by pointer, so each layer needs a texture object of its
            // own.
            textures.push_back(SolidTexture(ColorRGBA32(static_cast<std::uint8_t>(i), 0, 0, 255)));
            layers[static_cast<std::size_t>(i)].texture = textures.back();
            layers[static_cast<std::size_t>(i)].tileSize = Vector2f(8.0f + static_cast<float>(i), 4);
            layers[static_cast<std::size_t>(i)].tileOffset = Vector2f(2, 1);
        }
        terrain->GetSplatDatabase().SetSplatPrototypes(layers);
        return textures;
    }
    static int Id(const char* name) { return FastPropertyName(name).index; }

    TerrainData* terrain = nullptr;
    // GetSplatMaterials fills this array and returns the number of passes; it must have room for
    // kMaxPasses.
    Material* materials[SplatMaterials::kMaxPasses] = {};
};
} // namespace

TEST_F(SplatMaterialsTest, EachPassTakesFourLayersWithTheirTiling)
{
    ScopedTerrainShaders shaders;
    SplatMaterials splat(terrain);
    const std::vector<Texture2D*> eight = SetLayers(8);
    ASSERT_EQ(splat.GetSplatMaterials(materials), 2);
    Material* first = materials[0];
    Material* second = materials[1];
    EXPECT_EQ(first->GetTag("SplatCount", false, ""), "4");
    EXPECT_EQ(first->GetHideFlags(), 13);
    // A higher queue number draws later, so the second pass comes after the first.
    EXPECT_EQ(second->GetRenderQueue(), first->GetRenderQueue() + 1);
    EXPECT_EQ(first->GetTexture(Id("_MainTex")), terrain->GetSplatDatabase().GetBasemap());
    EXPECT_EQ(first->GetTexture(Id("_Control")), terrain->GetSplatDatabase().GetAlphamapTexture(0));
    EXPECT_EQ(second->GetTexture(Id("_Control")), terrain->GetSplatDatabase().GetAlphamapTexture(1));
    EXPECT_EQ(first->GetTexture(Id("_Splat3")), eight[3]);
    // Layer 5 on a 64 x 32 terrain: 64 / 13 repeats along x, 32 / 4 along z.
    const float scaleX = 64.0f / 13.0f;
    EXPECT_EQ(second->GetTexture(Id("_Splat1")), eight[5]);
    EXPECT_EQ(second->GetTextureScale(Id("_Splat1")), Vector2f(scaleX, 8));
    // The offset in metres is turned into repeats: scale * offset / terrain size. Along x that is
    // 2 / 13, about 0.154, and along z 8 * 1 / 32 = 0.25, a quarter of the 4 metre tile.
    EXPECT_EQ(second->GetTextureOffset(Id("_Splat1")), Vector2f(scaleX * 2 / 64, 8.0f * 1 / 32));

    // Five layers: the same two materials, the second's later layers untouched.
    const std::vector<Texture2D*> five = SetLayers(5);
    ASSERT_EQ(splat.GetSplatMaterials(materials), 2);
    EXPECT_EQ(materials[0], first);
    EXPECT_EQ(materials[1], second);
    EXPECT_EQ(second->GetTexture(Id("_Control")), terrain->GetSplatDatabase().GetAlphamapTexture(1));
    EXPECT_EQ(second->GetTexture(Id("_Splat0")), five[4]);
    EXPECT_EQ(second->GetTexture(Id("_Splat1")), eight[5]);

    // Two layers: one pass; the slots past the layers keep what they had.
    SetLayers(2);
    ASSERT_EQ(splat.GetSplatMaterials(materials), 1);
    // Slot 2 still has the texture from the five layers, since two layers write just slots 0 and
    // 1.
    EXPECT_EQ(first->GetTexture(Id("_Splat2")), five[2]);

    // No layers: one pass without a control map.
    SetLayers(0);
    ASSERT_EQ(splat.GetSplatMaterials(materials), 1);
    EXPECT_EQ(first->GetTexture(Id("_Control")), nullptr);
    // Having no layers is a case apart: slot 0 is emptied here, whereas smaller layer counts leave
    // unused slots alone.
    EXPECT_EQ(first->GetTexture(Id("_Splat0")), nullptr);

    const int firstID = first->GetInstanceID();
    splat.Cleanup();
    EXPECT_EQ(LookUpLoadedObject(firstID), nullptr);
}

TEST_F(SplatMaterialsTest, AFirstPassWithoutFourLayersAPassDrawsOnce)
{
    ScopedTerrainShaders shaders(false);
    SplatMaterials splat(terrain);
    SetLayers(8);
    // Eight layers take two passes with the default shaders; with this set a single material comes
    // back, still carrying the base map.
    EXPECT_EQ(splat.GetSplatMaterials(materials), 1);
    EXPECT_EQ(materials[0]->GetTexture(Id("_MainTex")), terrain->GetSplatDatabase().GetBasemap());
}

TEST_F(SplatMaterialsTest, OnlyTheFirst128LayersAreDrawnWithOneMessage)
{
    ScopedTerrainShaders shaders;
    SplatMaterials splat(terrain);
    // At four layers a pass, 128 layers fill 32 passes and 130 would need 33, one more than the
    // array holds.
    SetLayers(130);
    LogCapture log;
    EXPECT_EQ(splat.GetSplatMaterials(materials), SplatMaterials::kMaxPasses);
    EXPECT_EQ(splat.GetSplatMaterials(materials), SplatMaterials::kMaxPasses);
    // The whole list is compared, so a second message from the repeated call would fail the test.
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"Terrain has more than 128 splat layers; only the first 128 are drawn."}));
}

TEST_F(SplatMaterialsTest, TheBaseMapMaterialIsMadeAgainWhenItsTextureIsGone)
{
    ScopedTerrainShaders shaders;
    SplatMaterials splat(terrain);
    Material* basemap = splat.GetBasemapMaterial();
    ASSERT_NE(basemap, nullptr);
    EXPECT_STREQ(basemap->GetShader()->GetName(), "Diffuse");
    EXPECT_EQ(basemap->GetHideFlags(), 13);
    EXPECT_EQ(basemap->GetTexture(Id("_MainTex")), terrain->GetSplatDatabase().GetBasemap());
    // While its texture is in place the material is reused, and repeated calls return the same
    // object.
    EXPECT_EQ(splat.GetBasemapMaterial(), basemap);

    const int oldID = basemap->GetInstanceID();
    basemap->SetTexture(Id("_MainTex"), nullptr);
    Material* again = splat.GetBasemapMaterial();
    // The old material is destroyed rather than refilled, so it is looked up by the ID saved
    // before; its pointer must not be used any more.
    EXPECT_EQ(LookUpLoadedObject(oldID), nullptr);
    EXPECT_EQ(again->GetTexture(Id("_MainTex")), terrain->GetSplatDatabase().GetBasemap());
}

TEST_F(SplatMaterialsTest, TheTerrainShadersParse)
{
    ScopedTerrainShaders shaders;
    for (const char* name : {TerrainShaders::kFirstPassName, TerrainShaders::kAddPassName, "Diffuse",
                             TerrainShaders::kBillboardDetailName, TerrainShaders::kVertexLitDetailName,
                             TerrainShaders::kGrassDetailName})
    {
        Shader* shader = GetScriptMapper()->FindShader(name);
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_TRUE(shader->IsSupported()) << name;
    }
}
