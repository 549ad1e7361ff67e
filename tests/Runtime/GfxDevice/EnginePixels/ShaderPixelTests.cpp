// Shaders and materials drawn through each device and read back.
#include <gtest/gtest.h>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/TexEnv.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"

class ShaderPixelTest : public EnginePixelTest
{
};
INSTANTIATE_ON_BOTH_GL_DEVICES(ShaderPixelTest);

TEST_P(ShaderPixelTest, ShaderThatDoesNotParseDrawsMagenta)
{
    // The error pass samples whatever stands behind the default texture
    // environments, as ES 1.1 skips a unit without a complete texture. Until
    // the engine's built-in textures exist a white one stands in for them.
    const int white = MakeSolidTexture(255, 255, 255, 255);
    for (int dimension : {kTexDim2D, kTexDimAny})
        Glazier::GetDefaultTexEnv(dimension).SetTextureInternal(white, kTexDim2D, nullptr, nullptr, false);

    Material* material = MakeMaterial("Shader \"Broken\" { SubShader { Pass { Nonsense } } ");
    material->SetPass(0);
    DrawFullScreenQuad();
    EXPECT_TRUE(IsNearPixel(ReadCenterPixel(), {255, 0, 255, 255}));
}
