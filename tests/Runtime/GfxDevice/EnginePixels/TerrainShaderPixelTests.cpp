// The terrain's first splat pass on the ES 2.0 device: four layers weighted
// by the control texture's channels, drawn as a full-target quad.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/Terrain/TerrainShaders.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// Runs on device 2 only and has no parameter; textures and materials are handed to Keep rather
// than destroyed by the tests.
class TerrainShaderPixelTest : public ::testing::Test, protected EngineDeviceFixture
{
protected:
    void SetUp() override { ASSERT_TRUE(StartWithDevice(2)) << "no GL ES context on the surfaceless platform"; }
    void TearDown() override { StopWithDevice(); }

    // Makes a 2 x 2 texture of one colour, so the result does not depend on the uv or the
    // filtering at the centre pixel.
    Texture2D* MakeTexture(const ColorRGBA32& color)
    {
        auto* texture = Keep(NewTestObject<Texture2D>());
        texture->Resize(2, 2, kTexFormatRGBA32, false);
        const ColorRGBA32 texels[4] = {color, color, color, color};
        texture->SetPixels32(0, texels);
        texture->Apply(false, false);
        return texture;
    }
};
} // namespace

TEST_F(TerrainShaderPixelTest, TheFirstPassBlendsFourLayersByTheControlChannels)
{
    struct Case
    {
        // The channels r, g, b and a weigh layers 0 to 3. In each case they add up to 255, so the
        // blend is neither darkened nor brightened.
        ColorRGBA32 control;
        // The sum of layer times weight. For control 128, 0, 0, 127 red gets about 128 + 128 x 127
        // / 255, near 191, while green and blue get only the grey's share, about 64.
        PixelRGBA expected;
    };
    // Layers red, green, blue and grey.
    const Case cases[] = {{{0, 0, 255, 0}, {0, 0, 255, 255}},
                          {{128, 0, 0, 127}, {191, 64, 64, 255}},
                          {{0, 255, 0, 0}, {0, 255, 0, 255}}};
    // The fixture's quad faces away from the view, which terrain passes cull.
    std::string text = TerrainShaders::SplatShader(TerrainShaders::kFirstPassName, true);
    // The 7 is the length of "Pass { ", so the state lands just inside the first pass's brace. The
    // generated text must contain exactly that spelling.
    text.insert(text.find("Pass { ") + 7, "Cull Off ");
    Material* material = MakeMaterial(text);
    const ColorRGBA32 layers[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {128, 128, 128, 255}};
    for (int i = 0; i < 4; ++i)
        material->SetTexture(FastPropertyName(("_Splat" + std::to_string(i)).c_str()).index, MakeTexture(layers[i]));
    for (const Case& c : cases)
    {
        // The control texture is replaced before SetPass, which applies the material's current
        // textures for the draw; the four layers stay the same throughout.
        material->SetTexture(FastPropertyName("_Control").index, MakeTexture(c.control));
        ClearTarget(0, 0, 0, 1);
        ASSERT_NE(material->SetPass(0), nullptr);
        DrawFullScreenQuad();
        EXPECT_TRUE(IsNearPixel(ReadCenterPixel(), c.expected))
            << int(c.control.r) << ", " << int(c.control.g) << ", " << int(c.control.b) << ", " << int(c.control.a);
    }
}

