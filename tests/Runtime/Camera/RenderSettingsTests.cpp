/*
 * Checks that RenderSettings passes fog, ambient light, halo and cookie values on to the places
 * that use them, and that its stored form stays stable. Most tests change one value through a
 * setter and then read the result back from the recording device, the global property sheet, the
 * scene fog mode or the lights. The others cover the values after construction, Reset and loading.
 * The settings object belongs to the test scene, and the fixture resets the scene fog mode and
 * destroys the textures it made.
 */
#include "Runtime/Camera/RenderSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/TexEnv.h"
#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/Camera/BuiltinTextures.h"
#include "tests/Runtime/Camera/BuiltinTexturesFixture.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Camera/LightTestScene.h"
#include "tests/Runtime/Camera/ScopedHaloManager.h"

namespace
{
// The destructor body runs before the members are destroyed, so the textures go while the scene
// and the device still exist.
class RenderSettingsTest : public ::testing::Test
{
protected:
    ~RenderSettingsTest() override
    {
        // The scene fog mode is process-wide.
        Glazier::SetSceneFogMode(0);
        for (Object* texture : m_Textures)
            DestroySingleObject(texture);
    }
    Texture2D* MakeTexture()
    {
        auto* texture = NewTestObject<Texture2D>();
        // EXPECT is used because an ASSERT returns without a value, which a function returning a
        // pointer doesn't allow.
        EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
        m_Textures.push_back(texture);
        return texture;
    }
    static Vector4f BuiltinVector(const char* name)
    {
        return GetGfxDevice().GetBuiltinParamValues().GetVectorParam(FindBuiltinVectorParam(name));
    }
    static int GlobalTextureID(const char* name)
    {
        const auto* entry = Glazier::GetGlobalProperties()->GetTextureEntry(FastPropertyName(name).index);
        // -1 stands for a property with no entry in the global sheet, so a missing binding fails
        // the comparison instead of crashing.
        return entry != nullptr ? entry->texEnv->GetAssignedTextureID() : -1;
    }

    // Declared before scene, so the recording device is there when the scene is built and still
    // there when it is torn down.
    ScopedLightRecordingDevice scoped;
    LightTestScene scene;
    // Bound from scene, so it must stay declared after it.
    RenderSettings& settings = *scene.settings;

private:
    std::vector<Object*> m_Textures;
};

// Finds only the built-in "Soft.psd", and counts the lookups.
class SoftCookieResources final : public BuiltinResourceAccess
{
public:
    // The access in use is saved before this one replaces it, and the destructor puts it back.
    // Nested instances must therefore end in reverse order.
    SoftCookieResources() : m_Previous(&GetBuiltinResourceAccess()) { SetBuiltinResourceAccess(this); }
    ~SoftCookieResources() override { SetBuiltinResourceAccess(m_Previous); }
    Object* GetBuiltinResource(const char* name, int classID) override
    {
        // Counted before the match, so failed lookups count as well.
        ++lookups;
        // Both name and class must match. Even then the result is null until a test sets soft.
        return std::strcmp(name, "Soft.psd") == 0 && classID == 28 ? soft : nullptr;
    }
    Object* soft = nullptr;
    int lookups = 0;

private:
    BuiltinResourceAccess* m_Previous;
};

TEST_F(RenderSettingsTest, FogReachesTheDeviceAndTheSceneFogMode)
{
    settings.SetFogMode(RenderSettings::kFogLinear);
    // Choosing a mode while fog is off changes nothing yet: the scene mode stays 0 and the density
    // factor is 0 at any distance tried here.
    EXPECT_EQ(Glazier::GetSceneFogMode(), 0);
    EXPECT_EQ(settings.GetFogDensityFactor(100.0f), 0.0f);

    settings.SetUseFog(true);
    EXPECT_EQ(Glazier::GetSceneFogMode(), 1);
    // Scalar fog values are repeated in all four components of their vector.
    EXPECT_EQ(BuiltinVector("mirun_FogStart"), Vector4f(0, 0, 0, 0));
    EXPECT_EQ(BuiltinVector("mirun_FogEnd"), Vector4f(300, 300, 300, 300));
    EXPECT_EQ(BuiltinVector("mirun_FogDensity"), Vector4f(0.01f, 0.01f, 0.01f, 0.01f));
    EXPECT_EQ(BuiltinVector("mirun_FogColor"), Vector4f(0.5f, 0.5f, 0.5f, 1.0f));
    // Density 0.01 at distance 100 gives 1 - exp(-1), about 0.632. The factor follows the density
    // even though the mode is linear.
    EXPECT_NEAR(settings.GetFogDensityFactor(100.0f), 1.0f - std::exp(-1.0f), 1e-6f);

    // With fog on, the setter alone updates the device; no separate apply call is needed.
    settings.SetFogEndDistance(50.0f);
    EXPECT_EQ(BuiltinVector("mirun_FogEnd"), Vector4f(50, 50, 50, 50));
    settings.SetUseFog(false);
    EXPECT_EQ(Glazier::GetSceneFogMode(), 0);
}

TEST_F(RenderSettingsTest, TheDeviceGetsHalfTheAmbientLight)
{
    settings.ApplyAmbient();
    // An ambient colour of (0.2, 0.2, 0.2, 1) arrives halved, and alpha is halved along with the
    // rest.
    EXPECT_EQ(scoped.device.ambient, Vector4f(0.1f, 0.1f, 0.1f, 0.5f));
}

TEST_F(RenderSettingsTest, OnlyLoadingClampsDensityAndHaloStrength)
{
    settings.SetFogDensity(1.5f);
    settings.SetHaloStrength(-0.2f);
    settings.SetFlareStrength(3.0f);
    // The setters store out-of-range values as given, so the clamping below has to come from the
    // loading side.
    EXPECT_EQ(settings.GetFogDensity(), 1.5f);
    EXPECT_EQ(settings.GetHaloStrength(), -0.2f);

    auto* loaded = NewTestObject<RenderSettings>();
    ReadObjectBytes(*loaded, WriteObjectBytes(settings));
    // Brings density 1.5 down to 1 and halo strength -0.2 up to 0. Flare strength 3 passes through
    // unclamped.
    loaded->CheckConsistency();
    EXPECT_EQ(loaded->GetFogDensity(), 1.0f);
    EXPECT_EQ(loaded->GetHaloStrength(), 0.0f);
    EXPECT_EQ(loaded->GetFlareStrength(), 3.0f);
    DestroySingleObject(loaded);
}

TEST_F(RenderSettingsTest, SerializedFormKeepsItsOrderAndReadsTheOldAmbientName)
{
    TypeTree tree;
    BuildTypeTree(settings, tree, 0);
    std::vector<std::tuple<std::string, std::string, bool>> fields;
    for (const TypeTree& field : tree.m_Children)
        fields.emplace_back(field.m_Name, field.m_Type, (field.m_MetaFlag & 0x800) != 0);
    // Order, names, types and the 0x800 flag are all compared, so moving or renaming a field fails
    // here. The flag is set on the first eight fields and clear on the last four.
    const std::vector<std::tuple<std::string, std::string, bool>> expected {
        {"m_Fog", "bool", true},
        {"m_FogColor", "ColorRGBA", true},
        {"m_FogMode", "int", true},
        {"m_FogDensity", "float", true},
        {"m_LinearFogStart", "float", true},
        {"m_LinearFogEnd", "float", true},
        {"m_AmbientLight", "ColorRGBA", true},
        {"m_SkyboxMaterial", "PPtr<Material>", true},
        {"m_HaloStrength", "float", false},
        {"m_FlareStrength", "float", false},
        {"m_HaloTexture", "PPtr<Texture2D>", false},
        {"m_SpotCookie", "PPtr<Texture2D>", false}};
    EXPECT_EQ(fields, expected);

    // The rename entry is what lets data stored as m_Ambient be read into m_AmbientLight.
    const auto* renames = FindFieldRenames("RenderSettings", "m_AmbientLight");
    ASSERT_NE(renames, nullptr);
    EXPECT_EQ(renames->count("m_Ambient"), 1u);
}

TEST_F(RenderSettingsTest, ResetAndConstructionValues)
{
    auto* fresh = NewTestObject<RenderSettings>();
    // These three are checked before Reset, so construction itself must provide them.
    EXPECT_EQ(fresh->GetFogMode(), RenderSettings::kFogExp2);
    EXPECT_EQ(fresh->GetFogEndDistance(), 300.0f);
    EXPECT_EQ(fresh->GetFogDensity(), 0.01f);
    fresh->Reset();
    EXPECT_EQ(fresh->GetAmbientLight(), ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f));
    EXPECT_EQ(fresh->GetFogColor(), ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(fresh->GetHaloStrength(), 0.5f);
    EXPECT_EQ(fresh->GetFlareStrength(), 1.0f);
    EXPECT_FALSE(fresh->GetUseFog());
    EXPECT_EQ(fresh->GetSkyboxMaterial(), nullptr);
    DestroySingleObject(fresh);
}

TEST_F(RenderSettingsTest, SettingTheHaloStrengthResizesEveryHalo)
{
    ScopedHaloManager halos;
    Light& first = scene.MakeLight(Light::kPoint);
    Light& second = scene.MakeLight(Light::kSpot);
    for (Light* light : {&first, &second})
    {
        light->SetDrawHalo(true);
        // Run for both lights so that each has its halo registered; the count of two is asserted
        // before the strength changes.
        light->Precalc();
    }
    ASSERT_EQ(halos.manager->GetHalos().size(), 2u);
    // Precalc isn't run again, so the setter itself has to reach the halos that already exist.
    settings.SetHaloStrength(0.2f);
    for (Light* light : {&first, &second})
    {
        const HaloEntry* entry = halos.Find(light->GetHaloHandle());
        ASSERT_NE(entry, nullptr);
        EXPECT_FLOAT_EQ(entry->size, 2.0f);
    }
}

TEST_F(RenderSettingsTest, TheSpotCookieFallsBackToTheBuiltinSoftCookie)
{
    SoftCookieResources resources;
    // Nothing is found yet. This miss must not be remembered, because the next call has to find
    // the cookie once it is available.
    EXPECT_EQ(settings.GetSpotCookie(), nullptr);

    Texture2D* soft = MakeTexture();
    resources.soft = soft;
    EXPECT_EQ(settings.GetSpotCookie(), soft);
    // The count is taken after the first hit. It must not grow on the next call, which shows that
    // the found cookie is kept.
    const int lookups = resources.lookups;
    EXPECT_EQ(settings.GetSpotCookie(), soft);
    EXPECT_EQ(resources.lookups, lookups);

    Texture2D* own = MakeTexture();
    settings.SetSpotCookie(own);
    EXPECT_EQ(settings.GetSpotCookie(), own);
    Light& spot = scene.MakeLight(Light::kSpot);
    // The light has no cookie of its own, so it takes the one from the settings.
    EXPECT_EQ(spot.GetLightTexture(), own);
}

TEST_F(RenderSettingsTest, FinishLoadBindsTheLightTexturesAndSwitchesLightsOff)
{
    ScopedBuiltinTextures builtins;
    ASSERT_NE(GetBuiltinAttenuationTexture(), nullptr);
    ASSERT_NE(GetBuiltinHaloTexture(), nullptr);
    settings.SetUseFog(true);
    // Undoes what SetUseFog has just set, so the mode checked below can only come from FinishLoad.
    Glazier::SetSceneFogMode(0);

    settings.FinishLoad(kDidLoadFromDisk);
    EXPECT_EQ(GlobalTextureID("_LightTextureB0"), GetBuiltinAttenuationTexture()->GetTextureID());
    EXPECT_EQ(GlobalTextureID("_HaloFalloff"), GetBuiltinHaloTexture()->GetTextureID());
    // Disabling starts at light 0, so no device light stays on.
    EXPECT_EQ(scoped.device.firstDisabledLight, 0);
    EXPECT_EQ(Glazier::GetSceneFogMode(), RenderSettings::kFogExp2);

    Texture2D* halo = MakeTexture();
    settings.SetHaloTexture(halo);
    settings.ApplyHaloTexture();
    // The texture set by the user now replaces the built-in halo bound during loading.
    EXPECT_EQ(GlobalTextureID("_HaloFalloff"), halo->GetTextureID());
}
} // namespace
