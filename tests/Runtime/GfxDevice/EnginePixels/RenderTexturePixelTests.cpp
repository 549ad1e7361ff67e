// Render textures drawn into, then sampled on the main target.
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// Clears a small render texture, returns to the main target and draws the texture over it, so the
// clear colour can only show up by being sampled. The texture gets its size before Create, is
// active just for the clear, and is no longer the active target when it is read.
constexpr char kSampledShader[] = "Shader \"Sampled\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} } "
                                  "SubShader { Pass { Cull Off ZTest Always SetTexture [_MainTex] { combine texture } "
                                  "} } }";
} // namespace

TEST_F(EngineES20PixelTest, ClearedRenderTextureIsSampledOnTheMainTarget)
{
    auto* target = Keep(NewTestObject<RenderTexture>());
    target->SetWidth(8);
    target->SetHeight(8);
    target->FinishLoad(0);
    ASSERT_TRUE(target->Create());
    RenderTexture::SetActive(target);
    ClearTarget(0.0f, 0.5f, 0.5f, 1.0f);
    RenderTexture::SetActive(nullptr);
    // The quad must reach the centre of the main target whatever viewport the 8 x 8 texture left
    // behind.
    Device().SetViewport(0, 0, kTargetSize, kTargetSize);

    Material* material = MakeMaterial(kSampledShader);
    material->SetTexture(FastPropertyName("_MainTex").index, target);
    material->SetPass(0);
    DrawFullScreenQuad();
    EXPECT_TRUE(IsNearPixel(ReadCenterPixel(), {0, 128, 128, 255}));
}
