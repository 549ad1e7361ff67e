/*
 * Checks lights from their setters through to what shaders and the graphics device receive. Each
 * test makes lights in a throwaway scene, changes them, then reads back a getter, a built-in
 * shader value, a global keyword or the calls kept by a recording device. The device and the
 * render settings are global state, installed by the fixture before a test body runs and put back
 * after it, while shader keywords and the active color space are restored by the tests that look
 * after them. The later tests cover halos, lightmapping modes, the serialized layout and the
 * defaults.
 */
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightAttenuationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/Camera/BuiltinTextures.h"
#include "tests/Runtime/Camera/BuiltinTexturesFixture.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Camera/LightTestScene.h"
#include "tests/Runtime/Camera/ScopedHaloManager.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
constexpr float kPi = 3.14159265358979f;

// Member order matters here: the recording device is installed before the scene makes its settings
// and lights, and it is removed only after the scene has destroyed them.
class LightTest : public ::testing::Test
{
protected:
    // This body runs before the members are destroyed, so the textures go while the scene and the
    // device still exist.
    ~LightTest() override
    {
        for (Object* texture : m_Textures)
            DestroySingleObject(texture);
    }
    // A cubemap is created with six images and other texture types with one. The fixture owns the
    // result, so tests must not destroy it. The check is EXPECT because a fatal ASSERT cannot be
    // used in a function that returns a value.
    template <class T> T* MakeTexture(int width, int height)
    {
        T* texture = NewTestObject<T>();
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, T::kClassID == Cubemap::kClassID ? 6 : 1));
        m_Textures.push_back(texture);
        return texture;
    }
    // Reads from whichever device is current, which in these tests is the recording one, so the
    // value is what the last light setup left there.
    static Vector4f BuiltinVector(const char* name)
    {
        return GetGfxDevice().GetBuiltinParamValues().GetVectorParam(FindBuiltinVectorParam(name));
    }

    ScopedLightRecordingDevice scoped;
    LightTestScene scene;

private:
    std::vector<Object*> m_Textures;
};

// Puts the color space back on scope exit, so an early return from a failed ASSERT cannot leak the
// changed space into later tests.
class RestoreColorSpace
{
public:
    RestoreColorSpace() : m_Previous(GetActiveColorSpace()) {}
    ~RestoreColorSpace() { SetActiveColorSpace(m_Previous); }

private:
    int m_Previous;
};

// Here the cookie goes through SetCookie, not through loading; the next test covers serialized
// data. A rejected cookie leaves GetCookie different from what was passed in.
TEST_F(LightTest, CookiesThatDoNotFitTheLightTypeAreClearedOnLoad)
{
    Texture2D* flat = MakeTexture<Texture2D>(8, 8);
    Texture2D* wide = MakeTexture<Texture2D>(16, 8);
    Cubemap* cube = MakeTexture<Cubemap>(8, 8);
    struct Case
    {
        const char* what;
        int type;
        Texture* cookie;
        bool kept;
        bool logged;
    };
    // Only the 16 by 8 texture on a spot light is reported in the log. The other mismatches, such
    // as a cube on a spot light, are dropped without that message.
    const Case cases[] = {
        {"point with a 2D cookie", Light::kPoint, flat, false, false},
        {"point with a cube cookie", Light::kPoint, cube, true, false},
        {"directional with a cube cookie", Light::kDirectional, cube, false, false},
        {"directional with a 2D cookie", Light::kDirectional, flat, true, false},
        {"spot with a square cookie", Light::kSpot, flat, true, false},
        {"spot with a cube cookie", Light::kSpot, cube, false, false},
        {"spot with a non-square cookie", Light::kSpot, wide, false, true},
    };
    for (const Case& c : cases)
    {
        // A new light and a new log capture for each case keep an earlier cookie or message from
        // deciding a later result.
        Light& light = scene.MakeLight(c.type);
        LogCapture log;
        light.SetCookie(c.cookie);
        EXPECT_EQ(light.GetCookie() == c.cookie, c.kept) << c.what;
        EXPECT_EQ(log.Contains("Spotlight cookies must be square (width and height must be equal)"), c.logged)
            << c.what;
    }
}

TEST_F(LightTest, ALoadedCookieThatNoLongerFitsIsDropped)
{
    // These lights are made without a game object and are not tracked by the scene, so the test
    // destroys them itself.
    auto* saved = NewTestObject<Light>();
    saved->Reset();
    saved->SetType(Light::kDirectional);
    saved->SetCookie(MakeTexture<Texture2D>(8, 8));
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*saved);
    // The source goes before the read, so the copy can get its cookie only from the bytes. The
    // texture itself stays alive in the fixture.
    DestroySingleObject(saved);
    auto* loaded = NewTestObject<Light>();
    ReadObjectBytes(*loaded, bytes);
    loaded->CheckConsistency();
    EXPECT_NE(loaded->GetCookie(), nullptr);
    // The same data read as a point light.
    loaded->SetType(Light::kPoint);
    // A 2D cookie suits a directional light, so the first check kept it. With the type now point
    // the same cookie no longer fits and has to be gone after this call.
    loaded->CheckConsistency();
    EXPECT_EQ(loaded->GetCookie(), nullptr);
    DestroySingleObject(loaded);
}

TEST_F(LightTest, SettersClampAndTheSpotConstantsFollowTheAngle)
{
    Light& light = scene.MakeLight(Light::kSpot);
    // Pairs of given and stored values: 200 is cut to 179 and 0.5 is raised to 1. The 90 must stay
    // last, because the half-angle constants below are checked for the angle the loop leaves
    // behind.
    const std::pair<float, float> angles[] = {{200.0f, 179.0f}, {0.5f, 1.0f}, {90.0f, 90.0f}};
    for (const auto& [given, stored] : angles)
    {
        light.SetSpotAngle(given);
        EXPECT_EQ(light.GetSpotAngle(), stored);
    }
    // Half of 90° is 45°: its cotangent is 1 and the inverse of its cosine is √2.
    EXPECT_NEAR(light.GetCotanHalfSpotAngle(), 1.0f, 1e-5f);
    EXPECT_NEAR(light.GetInvCosHalfSpotAngle(), std::sqrt(2.0f), 1e-5f);

    const std::pair<float, float> intensities[] = {{9.0f, 8.0f}, {-1.0f, 0.0f}, {3.5f, 3.5f}};
    for (const auto& [given, stored] : intensities)
    {
        light.SetIntensity(given);
        EXPECT_EQ(light.GetIntensity(), stored);
    }
    light.SetRange(-4.0f);
    EXPECT_EQ(light.GetRange(), 0.0f);

    // These fields are written directly, with no setter to limit them, so CheckConsistency has to
    // do it: bias 20 becomes 10, softness 0 becomes 1 and fade 9 becomes 5.
    light.GetShadows().m_Bias = 20.0f;
    light.GetShadows().m_Softness = 0.0f;
    light.GetShadows().m_SoftnessFade = 9.0f;
    light.SetCookieSize(-1.0f);
    light.CheckConsistency();
    EXPECT_EQ(light.GetShadows().m_Bias, 10.0f);
    EXPECT_EQ(light.GetShadows().m_Softness, 1.0f);
    EXPECT_EQ(light.GetShadows().m_SoftnessFade, 5.0f);
    EXPECT_EQ(light.GetCookieSize(), 0.0f);
}

TEST_F(LightTest, TheFinalColorIsTheColorInTheActiveSpaceTimesIntensity)
{
    RestoreColorSpace restore;
    Light& light = scene.MakeLight(Light::kPoint);
    light.SetIntensity(2.0f);
    SetActiveColorSpace(kGammaColorSpace);
    // In gamma space the color is used as it is: 0.5 × 2 = 1. Alpha is multiplied too, 1 × 2 = 2.
    light.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(light.GetFinalColor().r, 1.0f);
    EXPECT_FLOAT_EQ(light.GetFinalColor().a, 2.0f);

    SetActiveColorSpace(kLinearColorSpace);
    // The color is set again after the switch, so this does not show that an existing final color
    // follows a change of space by itself. In linear space 0.5 becomes about 0.214 and then 0.428
    // after intensity, while alpha is not converted and stays 2.
    light.SetColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_NEAR(light.GetFinalColor().r, 0.214f * 2.0f, 0.001f);
    EXPECT_FLOAT_EQ(light.GetFinalColor().a, 2.0f);
}

TEST_F(LightTest, TextureAndKeywordFollowTypeAndCookie)
{
    ScopedBuiltinTextures builtins;
    Texture2D* attenuation = GetBuiltinAttenuationTexture();
    // Fatal on purpose: with a null attenuation texture, the comparison for the point light below
    // could pass with nothing bound.
    ASSERT_NE(attenuation, nullptr);
    Texture2D* flat = MakeTexture<Texture2D>(8, 8);
    Cubemap* cube = MakeTexture<Cubemap>(8, 8);

    Light& light = scene.MakeLight(Light::kSpot);
    // No cookie and no "Soft.psd": nothing to bind, still the spot keyword.
    EXPECT_EQ(light.GetLightTexture(), nullptr);
    EXPECT_EQ(light.GetLightTextureKind(), Light::kTextureSpot);
    EXPECT_EQ(light.GetKeywordIndex(), GetOrCreateShaderKeyword("SPOT"));
    scene.settings->SetSpotCookie(flat);
    // The spot cookie was changed on the render settings, not on the light, so the light is told
    // to work out its texture again.
    light.Precalc();
    EXPECT_EQ(light.GetLightTexture(), flat);

    // The settings' cookie serves spot lights only. As a point light without its own cookie it
    // uses the attenuation texture, until a cube cookie replaces that and changes the keyword.
    light.SetType(Light::kPoint);
    EXPECT_EQ(light.GetLightTexture(), attenuation);
    EXPECT_EQ(light.GetKeywordIndex(), GetOrCreateShaderKeyword("POINT"));
    light.SetCookie(cube);
    EXPECT_EQ(light.GetLightTexture(), cube);
    EXPECT_EQ(light.GetKeywordIndex(), GetOrCreateShaderKeyword("POINT_COOKIE"));

    Light& sun = scene.MakeLight(Light::kDirectional);
    EXPECT_EQ(sun.GetLightTextureKind(), Light::kTextureNone);
    EXPECT_EQ(sun.GetKeywordIndex(), GetOrCreateShaderKeyword("DIRECTIONAL"));
    sun.SetCookie(flat);
    EXPECT_EQ(sun.GetLightTextureKind(), Light::kTextureDirectionalCookie);
    EXPECT_EQ(sun.GetKeywordIndex(), GetOrCreateShaderKeyword("DIRECTIONAL_COOKIE"));
}

TEST_F(LightTest, ADirectionalLightFacesShadersTowardsItselfAndTheDeviceAlongItsAxis)
{
    // Turned 90° about x: the forward axis points down.
    Light& sun = scene.MakeLight(Light::kDirectional, Vector3f(1, 2, 3),
                                 AxisAngleToQuaternion(Vector3f(1, 0, 0), kPi / 2));
    sun.SetupForwardAddLight(1.0f);
    // The rotation takes +z to (0, -1, 0). Shaders get the opposite direction, so y is 1, and w =
    // 0 marks a direction and not a point.
    const Vector4f towards = BuiltinVector("_WorldSpaceLightPos0");
    EXPECT_NEAR(towards.y, 1.0f, 1e-5f);
    EXPECT_EQ(towards.w, 0.0f);

    sun.SetupVertexLight(3);
    // Fatal because front() on an empty vector is undefined.
    ASSERT_EQ(scoped.device.lights.size(), 1u);
    const auto& [slot, record] = scoped.device.lights.front();
    EXPECT_EQ(slot, 3);
    // Unlike the shader value, the device record keeps the light's own axis, so y is -1.
    EXPECT_NEAR(record.position[1], -1.0f, 1e-5f);
    EXPECT_EQ(record.position[3], 0.0f);
    EXPECT_EQ(record.spotAngle, -1.0f);
    EXPECT_EQ(record.type, Light::kDirectional);
}

// Each read goes through GetVertexLight after a change, so a record kept from before the change
// would show up as an old value.
TEST_F(LightTest, TheVertexRecordIsRebuiltAfterEveryChange)
{
    Light& lamp = scene.MakeLight(Light::kPoint, Vector3f(1, 2, 3));
    lamp.SetRange(5.0f);
    EXPECT_EQ(lamp.GetVertexLight().position[0], 1.0f);
    EXPECT_FLOAT_EQ(lamp.GetVertexLight().quadAtten, 1.0f);
    // The move is made on the transform and calls no setter of the light, yet the next record must
    // have the new position.
    LightTestScene::TransformOf(lamp).SetPosition(Vector3f(4, 0, 0));
    EXPECT_EQ(lamp.GetVertexLight().position[0], 4.0f);
    lamp.SetType(Light::kSpot);
    lamp.SetSpotAngle(60.0f);
    EXPECT_EQ(lamp.GetVertexLight().spotAngle, 60.0f);
    // The lamp was never rotated, so its axis is still +z.
    EXPECT_EQ(lamp.GetVertexLight().spotDirection[2], 1.0f);
    EXPECT_EQ(lamp.GetVertexLight().type, Light::kSpot);

    LogCapture log;
    // 7 is not a type the light supports. The record itself is ignored and only the logged message
    // matters.
    lamp.SetType(7);
    lamp.GetVertexLight();
    EXPECT_TRUE(log.Contains("Unsupported light type"));
}

TEST_F(LightTest, TheLightMatrixProjectsByKind)
{
    Light& spot = scene.MakeLight(Light::kSpot, Vector3f(0, 0, -2));
    spot.SetRange(4.0f);
    spot.SetSpotAngle(90.0f);
    Matrix4x4f matrix;
    spot.GetLightMatrix(matrix);
    // (0, 0, 2) in world is 4 along the light's axis: one range, w = 2·1/cot.
    const Vector3f point(0.0f, 0.0f, 2.0f);
    // The bottom row of the matrix applied to the point. It is worked out by hand because
    // MultiplyPoint3 gives a three-component result without w.
    const float w =
        matrix.Get(3, 0) * point.x + matrix.Get(3, 1) * point.y + matrix.Get(3, 2) * point.z + matrix.Get(3, 3);
    EXPECT_NEAR(matrix.MultiplyPoint3(point).z, 1.0f, 1e-5f);
    EXPECT_NEAR(w, 2.0f, 1e-5f);

    Light& sun = scene.MakeLight(Light::kDirectional, Vector3f(0, 0, 0));
    Texture2D* cookie = MakeTexture<Texture2D>(4, 4);
    sun.SetCookie(cookie);
    sun.SetCookieSize(10.0f);
    sun.GetLightMatrix(matrix);
    // Size 10 maps -5 to 5 onto 0 to 1: x is 5 / 10 + 0.5 = 1 and y is -5 / 10 + 0.5 = 0. Depth is
    // flattened, so the 7 comes out as 0.
    const Vector3f mapped = matrix.MultiplyPoint3(Vector3f(5, -5, 7));
    EXPECT_NEAR(mapped.x, 1.0f, 1e-5f);
    EXPECT_NEAR(mapped.y, 0.0f, 1e-5f);
    EXPECT_EQ(mapped.z, 0.0f);
}

TEST_F(LightTest, ForwardAddLightSetsTheKeywordColourAndLightTexture)
{
    Cubemap* cube = MakeTexture<Cubemap>(8, 8);
    Light& lamp = scene.MakeLight(Light::kPoint, Vector3f(1, 2, 3));
    lamp.SetColor(ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f));
    lamp.SetCookie(cube);
    // Turned on beforehand to prove that setting up a point light also switches off the keyword of
    // another light type.
    GetGlobalShaderKeywords().Enable(GetOrCreateShaderKeyword("SPOT"));
    lamp.SetupForwardAddLight(0.5f);

    EXPECT_FALSE(GetGlobalShaderKeywords().IsEnabled(GetOrCreateShaderKeyword("SPOT")));
    EXPECT_TRUE(GetGlobalShaderKeywords().IsEnabled(GetOrCreateShaderKeyword("POINT_COOKIE")));
    // The keyword set is global and would outlive this test, so the one the setup enabled is
    // switched off by hand.
    GetGlobalShaderKeywords().Disable(GetOrCreateShaderKeyword("POINT_COOKIE"));
    const Vector4f position = BuiltinVector("_WorldSpaceLightPos0");
    EXPECT_EQ(position.x, 1.0f);
    // A point light passes a position, so w is 1 where the directional light had 0.
    EXPECT_EQ(position.w, 1.0f);
    // Green 0.5 scaled by the 0.5 given to SetupForwardAddLight is 0.25.
    EXPECT_FLOAT_EQ(BuiltinVector("_LightColor0").y, 0.25f);
    const auto* entry = Glazier::GetGlobalProperties()->GetTextureEntry(FastPropertyName("_LightTexture0").index);
    // This proves only that something is bound under the name, not that it is the cube.
    ASSERT_NE(entry, nullptr);
}

TEST_F(LightTest, SetupVertexLightsFillsSlotsInOrderWithHalfTheAmbient)
{
    scene.settings->SetAmbientLight(ColorRGBAf(0.2f, 0.4f, 0.6f, 1.0f));
    Light& first = scene.MakeLight(Light::kPoint);
    Light& second = scene.MakeLight(Light::kDirectional);
    // The null entry is skipped without using up a slot, so the second light lands in slot 1 and
    // disabling starts at 2.
    SetupVertexLights({&first, nullptr, &second});

    ASSERT_EQ(scoped.device.lights.size(), 2u);
    EXPECT_EQ(scoped.device.lights[0].first, 0);
    EXPECT_EQ(scoped.device.lights[0].second.type, Light::kPoint);
    EXPECT_EQ(scoped.device.lights[1].first, 1);
    EXPECT_EQ(scoped.device.lights[1].second.type, Light::kDirectional);
    EXPECT_EQ(scoped.device.firstDisabledLight, 2);
    // Ambient is halved in all four components: green 0.4 becomes 0.2 and alpha 1 becomes 0.5.
    EXPECT_FLOAT_EQ(scoped.device.ambient.y, 0.2f);
    EXPECT_FLOAT_EQ(scoped.device.ambient.w, 0.5f);
}

TEST_F(LightTest, AHaloFollowsTheLightWhileItIsEnabled)
{
    // Local to the test, so this manager is gone before the fixture destroys the lamp. The lamp is
    // disabled further down while the manager still exists.
    ScopedHaloManager halos;
    Light& lamp = scene.MakeLight(Light::kPoint, Vector3f(1, 2, 3));
    lamp.SetColor(ColorRGBAf(1.0f, 0.5f, 0.0f, 0.5f));
    lamp.SetIntensity(2.0f);
    EXPECT_TRUE(halos.manager->GetHalos().empty());

    lamp.SetDrawHalo(true);
    lamp.Precalc();
    ASSERT_EQ(halos.manager->GetHalos().size(), 1u);
    const HaloEntry* entry = halos.Find(lamp.GetHaloHandle());
    ASSERT_NE(entry, nullptr);
    // Strength 0.5 × intensity 2 × alpha 0.5 = 0.5 on every channel; size strength × range.
    EXPECT_EQ(entry->color, (ColorRGBA32{128, 64, 0, 64}));
    EXPECT_FLOAT_EQ(entry->size, 5.0f);
    EXPECT_EQ(entry->position, Vector3f(1, 2, 3));
    EXPECT_EQ(entry->layerBit, 1);

    lamp.SetEnabled(false);
    EXPECT_TRUE(halos.manager->GetHalos().empty());
    // Handle 0 means the light has no halo, so disabling must clear the handle as well as remove
    // the entry.
    EXPECT_EQ(lamp.GetHaloHandle(), 0);
}

TEST_F(LightTest, ThresholdsAndAttenuation)
{
    Light& spot = scene.MakeLight(Light::kSpot);
    // A range this close to zero makes the light not worth rendering.
    spot.SetRange(0.0005f);
    EXPECT_FALSE(spot.IsValidToRender());
    spot.SetRange(10.0f);
    EXPECT_TRUE(spot.IsValidToRender());
    EXPECT_FLOAT_EQ(spot.AttenuationForDistance(4.0f), 0.5f);

    // The expected values fit 1 / (1 + 25x): 0.2 gives 1/6 and 0.82 gives 1/21.5. At 0.82 a
    // further factor of one half applies, and at 1.5 the result is 0.
    const std::pair<float, float> curve[] = {{0.0f, 1.0f}, {0.2f, 1.0f / 6.0f}, {0.82f, 0.5f / 21.5f}, {1.5f, 0.0f}};
    for (const auto& [x, expected] : curve)
        EXPECT_NEAR(LightAttenuationCurve(x), expected, 1e-6f) << x;

    // The chosen mode counts only while the light is marked as actually lightmapped; without the
    // mark, baked-only is reported as realtime-only. An area light is baked-only even without it.
    spot.SetActuallyLightmapped(true);
    spot.SetLightmapping(Light::kLightmappingBakedOnly);
    EXPECT_EQ(spot.GetLightmappingMode(), Light::kLightmappingBakedOnly);
    spot.SetActuallyLightmapped(false);
    EXPECT_EQ(spot.GetLightmappingMode(), Light::kLightmappingRealtimeOnly);
    spot.SetType(Light::kArea);
    EXPECT_EQ(spot.GetLightmappingMode(), Light::kLightmappingBakedOnly);
}

TEST_F(LightTest, SerializedFormRoundTripsWithItsFieldsInOrder)
{
    Light& light = scene.MakeLight(Light::kSpot);
    light.SetIntensity(3.0f);
    light.SetCullingMask(0x30u);
    light.GetShadows().m_Type = 2;
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(light);
    auto* copy = NewTestObject<Light>();
    // The read must use up exactly the bytes written, and writing the copy must give them again,
    // so a field handled differently in the two directions fails here.
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    EXPECT_EQ(copy->GetType(), Light::kSpot);
    EXPECT_EQ(copy->GetIntensity(), 3.0f);
    EXPECT_EQ(copy->GetCullingMask(), 0x30u);
    EXPECT_EQ(copy->GetShadowType(), 2);
    DestroySingleObject(copy);

    TypeTree tree;
    BuildTypeTree(light, tree, 0);
    EXPECT_EQ(tree.m_Version, 3);
    std::vector<std::tuple<std::string, std::string, bool>> fields;
    // Name, type and the 0x800 bit are compared in order as one list, so a field that is added,
    // lost, renamed or moved fails the test.
    for (const TypeTree& field : tree.m_Children)
        fields.emplace_back(field.m_Name, field.m_Type, (field.m_MetaFlag & 0x800) != 0);
    const std::vector<std::tuple<std::string, std::string, bool>> expected {
        {"m_GameObject", "PPtr<GameObject>", false}, {"m_Enabled", "UInt8", false},
        {"m_Type", "int", true},                      {"m_Color", "ColorRGBA", true},
        {"m_Intensity", "float", false},              {"m_Range", "float", true},
        {"m_SpotAngle", "float", true},               {"m_CookieSize", "float", false},
        {"m_Shadows", "ShadowSettings", false},       {"m_Cookie", "PPtr<Texture>", false},
        {"m_DrawHalo", "bool", true},                 {"m_ActuallyLightmapped", "bool", false},
        {"m_Flare", "PPtr<Flare>", false},            {"m_RenderMode", "int", false},
        {"m_CullingMask", "BitField", false},         {"m_Lightmapping", "int", false}};
    EXPECT_EQ(fields, expected);
    // Index 8, counted from 0, is m_Shadows in the list above.
    const TypeTree& shadows = *std::next(tree.m_Children.begin(), 8);
    ASSERT_EQ(shadows.m_Children.size(), 6u);
    EXPECT_EQ(shadows.m_Children.front().m_Name, "m_Type");
    EXPECT_NE(shadows.m_Children.front().m_MetaFlag & 0x800, 0u);
}

TEST_F(LightTest, ResetGivesAWhitePointLightOnEveryLayer)
{
    Light& light = scene.MakeLight(Light::kPoint);
    light.Reset();
    EXPECT_EQ(light.GetType(), Light::kPoint);
    EXPECT_EQ(light.GetColor(), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(light.GetRange(), 10.0f);
    EXPECT_EQ(light.GetSpotAngle(), 30.0f);
    EXPECT_EQ(light.GetCookieSize(), 10.0f);
    EXPECT_EQ(light.GetLightmapping(), Light::kLightmappingAuto);
    EXPECT_EQ(light.GetCullingMask(), 0xFFFFFFFFu);
    const ShadowSettings& shadows = light.GetShadows();
    EXPECT_EQ(shadows.m_Type, 0);
    EXPECT_EQ(shadows.m_Resolution, -1);
    EXPECT_EQ(shadows.m_Bias, 0.05f);
    EXPECT_EQ(shadows.m_Softness, 4.0f);
    // Half of the default 30° is 15°, whose cotangent is about 3.732, so Reset must leave the
    // derived constant in step with the angle.
    EXPECT_NEAR(light.GetCotanHalfSpotAngle(), 1.0f / std::tan(15.0f * kPi / 180.0f), 1e-4f);
}
} // namespace
