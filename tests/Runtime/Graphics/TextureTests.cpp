/*
 * Checks the Texture base class through a small subclass that counts its reloads, with a recording
 * device noting each settings call. It covers device names and lookup by name, setters that reach
 * the device only on change, global anisotropy and size limits that act on existing textures, and
 * changes passed on to the material environments using a texture. Those limits are static, so the
 * fixture resets them after each test.
 */
#include "Runtime/Graphics/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/TexEnv.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/TextureAccess.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// A 2D texture with a mip chain that counts its reloads.
class CountingTexture final : public Texture
{
public:
    using Super = Texture;
    static constexpr int kClassID = 218;
    static constexpr const char* kClassName = "CountingTexture";
    static constexpr bool kIsAbstract = false;

    CountingTexture(MemLabelId label, ObjectCreationMode mode) : Texture(label, mode) {}
    int GetClassID() const override { return kClassID; }

    int GetDimension() const override { return kTexDim2D; }
    // There is no image behind this class; the tests need only its size, mip flag and settings.
    bool ExtractImage(ImageView&, int) const override { return false; }
    int GetDataWidth() const override { return 4; }
    int GetDataHeight() const override { return 4; }
    bool HasMipMap() const override { return true; }
    void ReloadToGfxDevice() override { ++reloads; }
    void UseArea(float x, float y) { SetUVScale(x, y); }

    int reloads = 0;
};

// Registers the class during static initialisation, before a test asks NewTestObject for one.
const int kCountingTextureRegistered = AddTestClass<CountingTexture>();
} // namespace

class TextureTest : public ::testing::Test
{
protected:
    ~TextureTest() override
    {
        // Textures go first, so that resetting the global limits below finds none of this test's
        // textures to update.
        for (Object* object : made)
            DestroyObjectLocked(object);
        Texture::SetGlobalAnisoLimits(1);
        Texture::SetMasterTextureLimit(0, false);
    }

    CountingTexture* Make()
    {
        auto* texture = NewTestObject<CountingTexture>();
        made.push_back(texture);
        return texture;
    }

    ScopedRecordingDevice scoped;
    std::vector<Object*> made;
};

namespace
{
// Builds the text the recording device notes for a settings call. The fixed 2, 0 and 1 are the 2D
// dimension, the default wrap mode and the mip flag, so it fits only textures whose wrap mode is
// unchanged.
std::string ParamsCall(const Texture& texture, int filter, int aniso, int colorSpace = 0)
{
    return "SetTextureParams " + std::to_string(texture.GetTextureID()) + " 2 " + std::to_string(filter) + " 0 " +
           std::to_string(aniso) + " 1 " + std::to_string(colorSpace);
}
} // namespace

TEST_F(TextureTest, EachTextureGetsItsOwnDeviceName)
{
    CountingTexture* first = Make();
    CountingTexture* second = Make();
    // Zero is not a device name, so a texture must hold another number as soon as it is made.
    EXPECT_NE(first->GetTextureID(), 0);
    EXPECT_NE(first->GetTextureID(), second->GetTextureID());
    EXPECT_EQ(first->GetUnscaledTextureID(), first->GetTextureID());
    EXPECT_EQ(first->GetGLWidth(), 4);
}

TEST_F(TextureTest, ShaderCodeFindsTexturesByDeviceName)
{
    CountingTexture* texture = Make();
    texture->SetMipMapBias(-0.5f);
    const int id = texture->GetTextureID();
    EXPECT_EQ(InstalledHooks<TextureAccess>::Get().FindTextureByID(id), texture);
    const TextureFacts facts = InstalledHooks<TextureAccess>::Get().GetFacts(*texture);
    EXPECT_EQ(facts.textureID, id);
    EXPECT_EQ(facts.dimension, kTexDim2D);
    EXPECT_EQ(facts.glWidth, 4);
    EXPECT_FLOAT_EQ(facts.mipBias, -0.5f);
    DestroyObjectLocked(texture);
    // The only remembered object is already destroyed, and the fixture must not destroy it again.
    made.clear();
    EXPECT_EQ(InstalledHooks<TextureAccess>::Get().FindTextureByID(id), nullptr);
}

TEST_F(TextureTest, SettersApplyOnlyChangedValues)
{
    CountingTexture* texture = Make();
    // Drops the calls made while the texture was created, so that only the setters count.
    scoped.device.calls.clear();
    texture->SetFilterMode(kTexFilterTrilinear);
    texture->SetFilterMode(kTexFilterTrilinear);
    // The wrap mode 0, level 1 and bias 0 set here are the defaults, so like the repeated filter
    // they must send nothing.
    texture->SetWrapMode(0);
    texture->SetAnisoLevel(1);
    texture->SetMipMapBias(0.0f);
    EXPECT_EQ(scoped.device.calls, (std::vector<std::string>{ParamsCall(*texture, kTexFilterTrilinear, 1)}));
}

TEST_F(TextureTest, GlobalAnisoModesReapplyEveryTexture)
{
    CountingTexture* bilinear = Make();
    CountingTexture* point = Make();
    point->SetFilterMode(kTexFilterNearest);
    CountingTexture* off = Make();
    off->SetAnisoLevel(0);
    CountingTexture* high = Make();
    high->SetAnisoLevel(30);

    // Mode 2 forces anisotropy on, lifting level 1 to 9; mode 0 turns it off for all four
    // textures; mode 1 lets each texture choose. Level 30 is cut to 16 wherever anisotropy is
    // allowed.
    struct Case
    {
        int mode;
        int bilinear, point, off, high;
    } const cases[] = {{2, 9, 1, 1, 16}, {0, 1, 1, 1, 1}, {1, 1, 1, 1, 16}};
    for (const Case& c : cases)
    {
        scoped.device.calls.clear();
        Texture::SetGlobalAnisoLimits(c.mode);
        EXPECT_EQ(Texture::GetAnisoMode(), c.mode);
        const std::vector<std::string> expected{
            ParamsCall(*bilinear, kTexFilterBilinear, c.bilinear), ParamsCall(*point, kTexFilterNearest, c.point),
            ParamsCall(*off, kTexFilterBilinear, c.off), ParamsCall(*high, kTexFilterBilinear, c.high)};
        // Each call is looked for anywhere in the list, because the order in which textures are
        // updated is not fixed.
        for (const std::string& call : expected)
            EXPECT_NE(std::find(scoped.device.calls.begin(), scoped.device.calls.end(), call),
                      scoped.device.calls.end())
                << "mode " << c.mode << ": " << call;
    }
    scoped.device.calls.clear();
    // The last case already set mode 1, so setting it again must not touch the device.
    Texture::SetGlobalAnisoLimits(1);
    EXPECT_TRUE(scoped.device.calls.empty());
}

TEST_F(TextureTest, MasterLimitReloadsOnlyOnChange)
{
    CountingTexture* texture = Make();
    // The second argument asks for a reload, but the limit is already 0, so nothing happens.
    Texture::SetMasterTextureLimit(0, true);
    EXPECT_EQ(texture->reloads, 0);
    Texture::SetMasterTextureLimit(2, true);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 2);
    EXPECT_EQ(texture->reloads, 1);
    // Here the limit does change, but no reload was asked for.
    Texture::SetMasterTextureLimit(1, false);
    EXPECT_EQ(texture->reloads, 1);
}

TEST_F(TextureTest, ReleasingGraphicsResourcesReloadsTexturesWhenAsked)
{
    CountingTexture* texture = Make();
    // Releasing render textures alone must not reload ordinary ones; that has its own flag.
    ReleaseGraphicsResources(kReleaseRenderTextures);
    EXPECT_EQ(texture->reloads, 0);
    ReleaseGraphicsResources(kReloadTextures);
    EXPECT_EQ(texture->reloads, 1);
}

TEST_F(TextureTest, StoredColorSpaceReachesTheDeviceOnlyInLinearRendering)
{
    const int previous = GetActiveColorSpace();
    CountingTexture* texture = Make();
    scoped.device.calls.clear();
    // Colour space 1 is linear rendering. The setter applies at once, which makes the first
    // recorded call; the second comes from ApplySettings after the switch to 0 and sends 0
    // although the texture still stores 1.
    SetActiveColorSpace(1);
    texture->SetStoredColorSpace(1);
    SetActiveColorSpace(0);
    texture->ApplySettings();
    // The active colour space is global, so it is restored before the check.
    SetActiveColorSpace(previous);
    EXPECT_EQ(scoped.device.calls, (std::vector<std::string>{ParamsCall(*texture, kTexFilterBilinear, 1, 1),
                                                             ParamsCall(*texture, kTexFilterBilinear, 1, 0)}));
}

TEST_F(TextureTest, ConsistencyClampsTheSettingsAndResetClearsFormats)
{
    CountingTexture* texture = Make();
    // The setters store out-of-range values as given; they are clamped only by CheckConsistency.
    texture->SetFilterMode(7);
    texture->SetWrapMode(-3);
    texture->CheckConsistency();
    EXPECT_EQ(texture->GetSettings().m_FilterMode, kTexFilterTrilinear);
    EXPECT_EQ(texture->GetSettings().m_WrapMode, 0);
    texture->SetStoredColorSpace(1);
    texture->Reset();
    EXPECT_EQ(texture->GetStoredColorSpace(), 0);
}

TEST_F(TextureTest, EnvironmentsUsingTheTextureHearOfMipBiasAndUVScale)
{
    ScopedRecordingDevice scoped;
    CountingTexture* texture = Make();
    // Declared after the texture is made and destroyed at the end of the test, so the environment
    // using the texture is gone before the fixture destroys it.
    Glazier::PropertySheet sheet;
    const int id = FastPropertyName("_MainTex").index;
    const Glazier::TexEnv& env = sheet.SetTexture(id, texture);
    // Set after the environment took the texture, so the new value has to be pushed to it.
    texture->SetMipMapBias(-0.5f);
    EXPECT_EQ(env.GetMipBias(), -0.5f);
    texture->UseArea(0.5f, 1.0f);
    EXPECT_EQ(env.GetUVScaleX(), 0.5f);
    EXPECT_EQ(sheet.GetVector(FastPropertyName("_MainTex_ST").index).x, 0.5f) << "the scale-offset vector follows";
}
