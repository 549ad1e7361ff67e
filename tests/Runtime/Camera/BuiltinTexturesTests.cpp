/*
 * Checks the built-in textures: their size, format and texels, the shader slots they are bound to
 * and the texel sizes published with them. The fixture makes the textures on a recording device
 * for each test and destroys them afterwards. Most checks go from a slot name to the texture ID
 * bound there, from the ID to the texture, and then read single texels of level 0. The light
 * attenuation curve is also checked by itself, without a device.
 */
#include "Runtime/Camera/BuiltinTextures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Camera/LightAttenuationCurve.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "tests/Runtime/Camera/BuiltinTexturesFixture.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"

namespace
{
using Texel = std::array<int, 4>;

class BuiltinTexturesTest : public ::testing::Test
{
protected:
    Glazier::TexEnv& Slot(const char* name)
    {
        return scoped.device.GetBuiltinParamValues().GetTexEnvParam(FindBuiltinTexEnvParam(name));
    }
    // The cast gives null when the slot holds another kind of texture, such as a cube map.
    Texture2D* SlotTexture(const char* name) { return dynamic_cast<Texture2D*>(Texture::FindTextureByID(Slot(name).GetTextureID())); }

    // The bytes of texel (x, y) of level 0.
    static Texel TexelAt(Texture2D& texture, int x, int y)
    {
        ImageView image;
        EXPECT_TRUE(texture.GetImageView(image, 0, 0));
        const int bytes = GetBytesFromTextureFormat(texture.GetTextureFormat());
        const std::uint8_t* texel = image.GetRowPtr(y) + x * bytes;
        // Bytes the format does not have stay 0. An Alpha8 texel fills only entry 0, which is why
        // the halo and attenuation checks look at [0] alone.
        Texel result {};
        for (int i = 0; i < bytes; ++i)
            result[static_cast<std::size_t>(i)] = texel[i];
        return result;
    }

    // Members are built in this order and destroyed in reverse, so the recording device is there
    // both when the textures are made and when they are destroyed.
    ScopedRecordingDevice scoped;
    ScopedBuiltinTextures builtins;
};

TEST_F(BuiltinTexturesTest, NamedTexturesHoldTheirSizeFormatAndContent)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        Texel firstTexel;
        bool mipmaps;
        int wrapMode;
    };
    const Case cases[] = {
        {"bump", 4, 4, {127, 127, 255, 127}, false, kTexWrapRepeat},
        {"white", 4, 4, {255, 255, 255, 255}, false, kTexWrapRepeat},
        {"black", 4, 4, {0, 0, 0, 0}, false, kTexWrapRepeat},
        {"red", 4, 4, {255, 0, 0, 0}, true, kTexWrapRepeat},
        {"gray", 4, 4, {127, 127, 127, 127}, false, kTexWrapRepeat},
        {"mirun_RandomRotation16", 16, 16, {17, 192, 63, 17}, false, kTexWrapRepeat},
        {"grayscaleRamp", 256, 2, {0, 0, 0, 0}, false, kTexWrapClamp},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture2D* texture = SlotTexture(c.name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetDataWidth(), c.width);
        EXPECT_EQ(texture->GetDataHeight(), c.height);
        EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGBA32);
        EXPECT_EQ(texture->HasMipMap(), c.mipmaps);
        EXPECT_EQ(texture->GetSettings().m_WrapMode, c.wrapMode);
        EXPECT_EQ(texture->GetSettings().m_Aniso, 0);
        EXPECT_EQ(texture->GetHideFlags(), 13);
        const Texel first = TexelAt(*texture, 0, 0);
        // Each byte may be off by one, so a half value passes as 127 or as 128.
        for (std::size_t i = 0; i < first.size(); ++i)
            EXPECT_NEAR(first[i], c.firstTexel[i], 1) << "byte " << i;
    }
}

TEST_F(BuiltinTexturesTest, SecondSpellingsAndLightmapSlotsShareOneTexture)
{
    EXPECT_EQ(Slot("grey").GetTextureID(), Slot("gray").GetTextureID());
    EXPECT_EQ(Slot("greyscaleRamp").GetTextureID(), Slot("grayscaleRamp").GetTextureID());
    for (const char* name : {"lightmap", "mirun_Lightmap", "mirun_LightmapInd", "mirun_LightmapThird"})
        EXPECT_EQ(Slot(name).GetTextureID(), GetBuiltinBlackTextureID()) << name;
    // Rules out that the slots above matched only because everything was still unset.
    EXPECT_NE(GetBuiltinBlackTextureID(), 0);
    EXPECT_EQ(Slot("_DitherMaskLOD").GetTextureID(), 0) << "left for others to bind";
}

TEST_F(BuiltinTexturesTest, EachBindingPublishesItsTexelSize)
{
    const BuiltinShaderParamValues& values = scoped.device.GetBuiltinParamValues();
    // The vector holds 1/width, 1/height, width and height: a 4 by 4 texture gives 0.25, 0.25, 4,
    // 4.
    EXPECT_EQ(values.GetVectorParam(FindBuiltinVectorParam("white_TexelSize")), Vector4f(0.25f, 0.25f, 4, 4));
    EXPECT_EQ(values.GetVectorParam(FindBuiltinVectorParam("greyscaleRamp_TexelSize")),
              Vector4f(1.0f / 256, 0.5f, 256, 2));
    EXPECT_EQ(values.GetVectorParam(FindBuiltinVectorParam("mirun_LightmapThird_TexelSize")),
              Vector4f(0.25f, 0.25f, 4, 4));
}

TEST_F(BuiltinTexturesTest, RampHoldsItsColumnInEveryByteOfBothRows)
{
    Texture2D& ramp = *SlotTexture("grayscaleRamp");
    for (int y = 0; y < 2; ++y)
        for (int x : {0, 1, 128, 255})
            EXPECT_EQ(TexelAt(ramp, x, y), (Texel {x, x, x, x})) << x << ", " << y;
}

TEST_F(BuiltinTexturesTest, HaloFallsOffFromItsCentreToZeroAtTheCircle)
{
    Texture2D* halo = GetBuiltinHaloTexture();
    ASSERT_NE(halo, nullptr);
    EXPECT_EQ(halo->GetDataWidth(), 64);
    EXPECT_EQ(halo->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_EQ(halo->GetSettings().m_WrapMode, kTexWrapClamp);
    // The value is 255 * (1 - d), where d is the squared distance from texel 32 in units of 32
    // texels. Texel 48 is 16 / 32 = 0.5 away, so d is 0.25 and the value 191. In the corners d is
    // above 1 and the value stays at 0.
    EXPECT_EQ(TexelAt(*halo, 32, 32)[0], 255);
    EXPECT_EQ(TexelAt(*halo, 0, 32)[0], 0) << "d = 1 rounds to 0";
    EXPECT_EQ(TexelAt(*halo, 48, 32)[0], 191) << "d = 0.25";
    for (const auto& [x, y] : {std::pair {0, 0}, {63, 0}, {0, 63}, {63, 63}})
        EXPECT_EQ(TexelAt(*halo, x, y)[0], 0);
}

TEST_F(BuiltinTexturesTest, AttenuationTextureSamplesTheCurveAcrossItsWidth)
{
    Texture2D* attenuation = GetBuiltinAttenuationTexture();
    ASSERT_NE(attenuation, nullptr);
    EXPECT_EQ(attenuation->GetDataWidth(), 1024);
    EXPECT_EQ(attenuation->GetDataHeight(), 1);
    EXPECT_EQ(attenuation->GetTextureFormat(), kTexFormatAlpha8);
    EXPECT_EQ(TexelAt(*attenuation, 0, 0)[0], 255);
    // Texel 512 of 1024 samples the curve at about 0.5, where it is 1 / 13.5, and 255 / 13.5
    // rounds to 19. Texel 768, at about 0.75, is already in the part that bends to zero.
    EXPECT_EQ(TexelAt(*attenuation, 512, 0)[0], 19);
    EXPECT_EQ(TexelAt(*attenuation, 768, 0)[0], 9);
}

TEST(LightAttenuationCurve, FallsAsInverseSquareThenBendsToZeroAtTheRange)
{
    // The expected values follow 1 / (1 + 25x) up to 0.64. From there the result is also scaled by
    // (1 - x) / 0.36, so 0.82 gives 0.5 / 21.5; from 1 on it is 0.
    const std::pair<float, float> cases[] = {
        {0.0f, 1.0f},          {0.5f, 1.0f / 13.5f}, {0.64f, 1.0f / 17.0f},
        {0.82f, 0.5f / 21.5f}, {1.0f, 0.0f},         {1.5f, 0.0f},
    };
    for (const auto& [x, expected] : cases)
        EXPECT_NEAR(LightAttenuationCurve(x), expected, 1e-6f) << x;
}

TEST_F(BuiltinTexturesTest, DefaultTexturesStandInByDimension)
{
    const int any = GetBuiltinDefaultTextureID(kTexDimAny);
    EXPECT_NE(any, 0);
    EXPECT_EQ(GetBuiltinDefaultTextureID(kTexDim2D), any);
    Texture2D* texture = dynamic_cast<Texture2D*>(Texture::FindTextureByID(any));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetDataWidth(), 16);
    EXPECT_EQ(TexelAt(*texture, 5, 5), (Texel {128, 128, 128, 128}));
    // These have no default, and 6 and -1, which lie outside the dimensions, are answered with 0
    // as well. The cube entry is 0 because the device used here has no cube-map support.
    for (int dimension : {int {kTexDimNone}, int {kTexDim1D}, int {kTexDim3D}, int {kTexDimCUBE}, 6, -1})
        EXPECT_EQ(GetBuiltinDefaultTextureID(dimension), 0) << dimension;
}

TEST_F(BuiltinTexturesTest, ACubeDefaultComesWithCubeMapSupport)
{
    // The textures of the fixture have to go first, since creating them a second time makes
    // nothing.
    builtins.Destroy();
    DeviceCaps& caps = GetGraphicsCaps();
    const bool hadCubeMaps = caps.hasCubeMaps;
    caps.hasCubeMaps = true;
    builtins.Create();
    // Put back before the first ASSERT, which would leave the test on failure with the capability
    // still changed.
    caps.hasCubeMaps = hadCubeMaps;
    const Texture* cube = Texture::FindTextureByID(GetBuiltinDefaultTextureID(kTexDimCUBE));
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetDimension(), kTexDimCUBE);
    EXPECT_EQ(cube->GetDataWidth(), 1);
    EXPECT_EQ(cube->GetSettings().m_WrapMode, kTexWrapClamp);
}

TEST_F(BuiltinTexturesTest, ASecondCallMakesNothing)
{
    const std::vector<int> before = ScopedBuiltinTextures::TextureIDs();
    CreateBuiltinTextures();
    EXPECT_EQ(ScopedBuiltinTextures::TextureIDs(), before);
    // The seven named textures, the halo, the attenuation texture and the 2D default make ten;
    // second spellings and lightmap slots add none.
    EXPECT_EQ(builtins.made.size(), 10u) << "the cube default needs cube-map support";
}

TEST_F(BuiltinTexturesTest, RandomRotationsAreTheSameOnEveryRun)
{
    auto bytesOf = [this] {
        ImageView image;
        EXPECT_TRUE(SlotTexture("mirun_RandomRotation16")->GetImageView(image, 0, 0));
        // Copies the 1024 bytes, because the texture they come from is destroyed before the
        // comparison.
        return std::vector<std::uint8_t>(image.GetImageData(), image.GetImageData() + 16 * 16 * 4);
    };
    const std::vector<std::uint8_t> first = bytesOf();
    builtins.Destroy();
    builtins.Create();
    EXPECT_EQ(bytesOf(), first);
}

} // namespace
