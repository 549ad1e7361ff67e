// Materials of plain passes drawn as a full-target quad on each device; the
// centre pixel is compared with the value worked out by hand.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// Builds shaders from text, draws each over the whole target and checks one pixel read back. Every
// draw keeps the same order: textures are set on the material, SetPass(0) applies the pass, the
// quad is drawn and only then is the centre read. One test walks a table of pass texts with a
// fresh material for each; the other draws a single material again and again while its texture
// changes. MakeTexture gives both a source whose colour is the same wherever it is sampled.
class MaterialPixelTest : public EnginePixelTest
{
protected:
    // A 2 x 2 texture of one colour, kept.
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
INSTANTIATE_ON_BOTH_GL_DEVICES(MaterialPixelTest);

TEST_P(MaterialPixelTest, PassesDrawWhatTheirStatesSay)
{
    // The text in passes is pasted into a SubShader block, and only pass 0 of the result is drawn.
    // The name is printed when a check fails, since all cases share one test.
    struct Case
    {
        const char* name;
        const char* passes;
        PixelRGBA expected;
    };
    // Drawn over a target cleared to dark red, depth cleared to far; _MainTex is orange.
    const Case cases[] = {
        {"fixed colour", "Pass { Cull Off Color (0,1,0,1) }", {0, 255, 0, 255}},
        {"texture", "Pass { Cull Off SetTexture [_MainTex] { combine texture } }", {255, 128, 0, 255}},
        {"two stages",
         "Pass { Cull Off SetTexture [_MainTex] { combine texture } "
         "SetTexture [_MainTex] { constantColor (0,0,1,1) combine previous + constant } }",
         {255, 128, 255, 255}},
        {"additive blend", "Pass { Cull Off Blend One One Color (0,0.5,0,1) }", {128, 128, 0, 255}},
        {"failing depth test", "Pass { Cull Off ZTest Greater Color (0,1,0,1) }", {128, 0, 0, 255}},
    };
    Texture2D* orange = MakeTexture(ColorRGBA32(255, 128, 0, 255));
    for (const Case& c : cases)
    {
        // Cleared for each case, because two results depend on what was there. The additive case
        // adds green 0.5 to the red 0.5 already stored, giving (128, 128, 0), with alpha 1 + 1
        // clamped to 255. The failing depth test leaves the clear colour, as nothing lies farther
        // than far.
        ClearTarget(0.5f, 0.0f, 0.0f, 1.0f);
        Material* material =
            MakeMaterial(std::string("Shader \"Case\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } "
                                     "SubShader { ") +
                         c.passes + " } }");
        material->SetTexture(FastPropertyName("_MainTex").index, orange);
        material->SetPass(0);
        DrawFullScreenQuad();
        EXPECT_TRUE(IsNearPixel(ReadCenterPixel(), c.expected)) << c.name;
    }
}

TEST_P(MaterialPixelTest, TextureChangesBetweenDrawsOfOnePassAreDrawn)
{
    Material* material = MakeMaterial("Shader \"Textured\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } "
                                      "SubShader { Pass { Cull Off SetTexture [_MainTex] { combine texture } } } }");
    const int mainTex = FastPropertyName("_MainTex").index;
    // Goes through SetTexture and SetPass each time, so a new texture has to reach the device
    // although the pass itself is unchanged.
    auto drawWith = [&](Texture2D* texture)
    {
        material->SetTexture(mainTex, texture);
        material->SetPass(0);
        DrawFullScreenQuad();
        return ReadCenterPixel();
    };
    Texture2D* orange = MakeTexture(ColorRGBA32(255, 128, 0, 255));
    Texture2D* blue = MakeTexture(ColorRGBA32(0, 0, 255, 255));
    EXPECT_TRUE(IsNearPixel(drawWith(orange), {255, 128, 0, 255}));
    EXPECT_TRUE(IsNearPixel(drawWith(blue), {0, 0, 255, 255}));
    // A texture uploaded between two draws is left bound on unit 0.
    MakeTexture(ColorRGBA32(0, 255, 0, 255));
    // Blue was also the texture of the last draw. If the device took it for still bound and
    // skipped the bind, the quad would come out green.
    EXPECT_TRUE(IsNearPixel(drawWith(blue), {0, 0, 255, 255}));
}
