/*
 * Checks how the lights reaching one object are ranked by importance and shared out between a main
 * light, additive lights up to pixelLightCount, a few vertex lights and 27 spherical harmonics
 * floats. SetupObject culls the scene's lights, then appends one block to lightData, a header
 * followed by light pointers. SetupForwardBaseLights turns such a block into shader constants and
 * a keyword. Some tests call the SH and fade helpers directly, without culling.
 */
#include "Runtime/Camera/RenderLoops/ForwardLights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/RenderLoops/LightProbeHooks.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tests/Runtime/Camera/LightTestScene.h"
#include "tests/Runtime/support/ScopedHooks.h"
#include "tests/Runtime/support/TestRenderer.h"

namespace
{
const int kRegistered = AddTestClass<TestRenderer>();

// Converts an ambient colour to coefficient 0. It is the reciprocal of 0.28209479, the weight of
// that coefficient in the shader constants, so 0.2 is stored as 0.709 and evaluates to 0.2 again.
constexpr float kAmbientToSH = 3.5449078f;

// Probes that answer every coefficient with the same value.
class FlatProbes final : public LightProbeHooks
{
public:
    bool HasLightProbes() override { return true; }
    void GetInterpolatedLightProbe(const Vector3f&, Renderer*, float out[27]) override
    {
        std::fill(out, out + 27, 0.25f);
    }
};

// One object, a unit cube at the origin, seen from (0, 0, -10) along +z.
class ForwardLightsTest : public ::testing::Test
{
protected:
    ForwardLightsTest()
        : m_RendererObject(CreateGameObject("Object", {"Transform", "TestRenderer"})),
          lightData(kMemDefault),
          temp(kMemDefault)
    {
        renderer = m_RendererObject.QueryComponent<TestRenderer>();
        node.renderer = renderer;
        node.transformInfo.worldMatrix = Matrix4x4f::identity;
        node.transformInfo.worldAABB = AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
        node.transformInfo.localAABB = node.transformInfo.worldAABB;
        node.transformInfo.invScale = 1.0f;
        options.ambient = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    }
    // SetupObject starts light culling and leaves it open, so it is ended here, before the
    // renderer and then the scene go away.
    ~ForwardLightsTest() override
    {
        scene.Manager().EndLightCulling();
        DestroyObjectImmediately(&m_RendererObject);
    }

    // A point light two units in front of the object whose importance is half its intensity.
    Light& Point(float intensity)
    {
        Light& light = scene.MakeLight(Light::kPoint, Vector3f(0, 0, -2));
        light.SetIntensity(intensity);
        return light;
    }
    // Turns +z, the direction of an unrotated light, onto forward. For (0, -1, 0) the axis is (1,
    // 0, 0) and the angle acos(0), a quarter turn. forward must have unit length for acos and must
    // not be -z, whose cross product is zero too and would select the identity.
    Light& Directional(float intensity, const Vector3f& forward = Vector3f(0, 0, 1))
    {
        const Vector3f axis = Cross(Vector3f(0, 0, 1), forward);
        const float length = Magnitude(axis);
        const Quaternionf rotation = length > 1e-6f ? AxisAngleToQuaternion(axis / length, std::acos(forward.z))
                                                    : Quaternionf::identity;
        Light& light = scene.MakeLight(Light::kDirectional, Vector3f::zero, rotation);
        light.SetIntensity(intensity);
        return light;
    }

    // Returns a reference into lightData, which can go stale once the array grows or is cleared,
    // so take values out before the next call.
    const ForwardObjectLights& SetupObject()
    {
        scene.Manager().CullLights(ViewAlongZ(Vector3f(0, 0, -10)));
        // Plays scratch space already in use: the setup may extend it but must hand it back at its
        // former 8 bytes.
        temp.SetSize(8);
        const std::size_t offset = SetupForwardObjectLights(scene.Manager(), node, options, lightData, temp);
        EXPECT_EQ(temp.size(), 8u);
        const auto* block = reinterpret_cast<const ForwardObjectLights*>(lightData.data() + offset);
        EXPECT_EQ(lightData.size(), offset + block->GetByteSize());
        return *block;
    }
    // The addCount additive pointers come first and the vertexCount vertex ones after them; a
    // boundary light can appear in both groups.
    static std::vector<Light*> Additive(const ForwardObjectLights& block)
    {
        return std::vector<Light*>(block.GetLights(), block.GetLights() + block.addCount);
    }
    static std::vector<Light*> Vertex(const ForwardObjectLights& block)
    {
        return std::vector<Light*>(block.GetLights() + block.addCount,
                                   block.GetLights() + block.addCount + block.vertexCount);
    }
    // Coefficient k of channel c sits at 3 * k + c, so ambient fills the first three floats and
    // nothing else.
    static std::vector<float> AmbientOnly(float ambient)
    {
        std::vector<float> sh(27, 0.0f);
        std::fill(sh.begin(), sh.begin() + 3, ambient * kAmbientToSH);
        return sh;
    }
    static std::vector<float> SH(const ForwardObjectLights& block)
    {
        return std::vector<float>(block.sh, block.sh + 27);
    }
    static Vector4f BuiltinVector(const char* name)
    {
        return GetGfxDevice().GetBuiltinParamValues().GetVectorParam(FindBuiltinVectorParam(name));
    }

    ScopedLightRecordingDevice scoped;
    LightTestScene scene;

private:
    GameObject& m_RendererObject;

protected:
    TestRenderer* renderer;
    VisibleNode node;
    ForwardLightOptions options;
    dynamic_array<std::uint8_t> lightData;
    dynamic_array<std::uint8_t> temp;
};

// Intensities 8 down to 1 mean importances 4 down to 0.5. The fade of a group's last light is its
// distance to the next entry over the gap between its neighbours: (3.5 - 3) / (4 - 3 + 0.001) for
// the additive lights and (2 - 1.5) / (2.5 - 1.5 + 0.001) for the vertex lights.
TEST_F(ForwardLightsTest, EightPointLightsSplitIntoAdditiveVertexAndSH)
{
    std::vector<Light*> lights;
    for (int i = 0; i < 8; ++i)
        lights.push_back(&Point(8.0f - i));
    options.pixelLightCount = 2;
    const ForwardObjectLights& block = SetupObject();

    EXPECT_EQ(block.mainLight, nullptr);
    EXPECT_EQ(Additive(block), (std::vector<Light*>{lights[0], lights[1]}));
    // The boundary light leads the vertex lights; light 5 no longer fits.
    EXPECT_EQ(Vertex(block), (std::vector<Light*>{lights[1], lights[2], lights[3], lights[4]}));
    // Importances 4, 3.5, 3 ...: entry 1 lies halfway between its neighbours, and so does entry 4.
    EXPECT_NEAR(block.addFade, 0.5f / 1.001f, 1e-5f);
    EXPECT_NEAR(block.vertexFade, 0.5f / 1.001f, 1e-5f);
    // Lights 6 and 7 went into SH: they shine from -z.
    EXPECT_GT(block.sh[0], 0.2f * kAmbientToSH);
    EXPECT_LT(block.sh[2 * 3], 0.0f);
}

TEST_F(ForwardLightsTest, ALightmappedObjectKeepsItsRealtimeLightsAdditiveOnly)
{
    Light& sun = Directional(1.0f);
    std::vector<Light*> points;
    for (float intensity : {1.8f, 1.6f, 1.4f, 1.2f})
        points.push_back(&Point(intensity));
    // Its lighting is in the lightmap already.
    Point(8.0f).SetActuallyLightmapped(true);
    options.lightmapped = true;
    options.pixelLightCount = 2;
    // The sun ranks at 1 and the points at 0.9, 0.8, 0.7 and 0.6. The baked light would lead with
    // 4 if it were counted.
    const ForwardObjectLights& block = SetupObject();

    EXPECT_EQ(block.mainLight, &sun);
    // A realtime-only main light of a lightmapped object is drawn additively as well.
    EXPECT_EQ(Additive(block), (std::vector<Light*>{&sun, points[0]}));
    EXPECT_EQ(block.vertexCount, 0);
    EXPECT_EQ(SH(block), AmbientOnly(0.2f));
    // Importances 1, 0.9, 0.8: the last additive light still fades.
    EXPECT_NEAR(block.addFade, 0.1f / 0.201f, 1e-4f);
}

TEST_F(ForwardLightsTest, AMainLightWithACookieIsDrawnAdditively)
{
    auto* cookie = NewTestObject<Texture2D>();
    ASSERT_TRUE(cookie->InitTexture(4, 4, kTexFormatRGBA32, 0, 1));
    Light& sun = Directional(1.0f);
    sun.SetCookie(cookie);
    // Shows that the manager did choose the sun, so the null main light below comes from the
    // cookie and not from a failed search.
    ASSERT_EQ(scene.Manager().GetMainLight(), &sun);
    options.pixelLightCount = 1;
    const ForwardObjectLights& block = SetupObject();
    EXPECT_EQ(block.mainLight, nullptr);
    EXPECT_EQ(Additive(block), (std::vector<Light*>{&sun}));
    DestroySingleObject(cookie);
}

TEST_F(ForwardLightsTest, UnimportantDirectionalLightsGoToSHAndInvisibleAdditiveLightsAreDropped)
{
    Light& dim = Directional(1.0f, Vector3f(0, -1, 0));
    dim.SetRenderMode(Light::kRenderNotImportant);
    // Scripts write the render mode directly; the manager looks again at its next search.
    scene.Manager().FindMainLight();
    // Behind the camera: the view cannot see it, though it reaches the object.
    node.transformInfo.worldAABB.m_Center = Vector3f(0, 0, -20);
    node.transformInfo.worldMatrix.SetTranslate(Vector3f(0, 0, -20));
    scene.MakeLight(Light::kPoint, Vector3f(0, 0, -21));
    // One additive place is free, so the point light is not missing for want of room. It is not
    // passed on to the vertex lights or SH either.
    options.pixelLightCount = 1;
    const ForwardObjectLights& block = SetupObject();

    EXPECT_EQ(block.mainLight, nullptr);
    EXPECT_EQ(block.addCount, 0);
    EXPECT_EQ(block.vertexCount, 0);
    // Shining down: lit from +y, basis 1 is −0.4886·y.
    std::vector<float> expected = AmbientOnly(0.2f);
    AddLightToSH(node, dim, expected.data(), 1.0f);
    EXPECT_EQ(SH(block), expected);
    EXPECT_LT(block.sh[1 * 3], 0.0f);
}

TEST_F(ForwardLightsTest, ADirectionalBoundaryLightFadesIntoSH)
{
    Light& sun = Directional(2.0f);
    Light& boundary = Directional(1.0f, Vector3f(1, 0, 0));
    Light& point = Point(1.0f);
    options.pixelLightCount = 1;
    // The sun, as main light, takes no place in pixelLightCount but still ranks first with 2. The
    // boundary light at 1 has the point at 0.5 below it, so its fade is (1 - 0.5) / (2 - 0.5 +
    // 0.001), about 0.333.
    const ForwardObjectLights& block = SetupObject();

    EXPECT_EQ(block.mainLight, &sun);
    EXPECT_EQ(Additive(block), (std::vector<Light*>{&boundary}));
    EXPECT_EQ(Vertex(block), (std::vector<Light*>{&point}));
    const float fade = 0.5f / 1.501f;
    EXPECT_NEAR(block.addFade, fade, 1e-5f);
    std::vector<float> expected = AmbientOnly(0.2f);
    // The additive pass keeps a weight of 0.333, and the other 0.667 goes into SH, so the light's
    // total stays whole.
    AddLightToSH(node, boundary, expected.data(), 1.0f - block.addFade);
    EXPECT_EQ(SH(block), expected);

    // The first vertex light is dimmed by what the additive pass still draws of the boundary light.
    SetupForwardBaseLights(block);
    // Vertex light colours are doubled, unlike _LightColor0, where intensity 2 stays 2. Intensity
    // 1 thus becomes 2 * 0.667, about 1.334.
    EXPECT_NEAR(BuiltinVector("mirun_LightColor0").x, 2.0f * (1.0f - fade), 1e-5f);
    // Each vector holds one value for each of four lights; empty slots read position 0 and
    // attenuation 1. The factor 0.25 at squared distance 4 gives 1 / (1 + 4 * 0.25) = 0.5, the
    // half in Point's importance.
    EXPECT_EQ(BuiltinVector("mirun_4LightPosZ0"), Vector4f(-2, 0, 0, 0));
    EXPECT_EQ(BuiltinVector("mirun_4LightAtten0"), Vector4f(0.25f, 1, 1, 1));
    EXPECT_TRUE(GetGlobalShaderKeywords().IsEnabled(GetOrCreateShaderKeyword("VERTEXLIGHT_ON")));
    // The main light shines along +z: shaders see the way to it.
    EXPECT_EQ(BuiltinVector("_WorldSpaceLightPos0"), Vector4f(0, 0, -1, 0));
    EXPECT_EQ(BuiltinVector("_LightColor0"), Vector4f(2, 2, 2, 2));
    // Keywords are global, so VERTEXLIGHT_ON would otherwise reach the tests that follow.
    GetGlobalShaderKeywords().Reset();
}

TEST_F(ForwardLightsTest, LightProbesReplaceAutomaticLights)
{
    // A renderer that uses probes gets nothing directly from a baked light, whether or not probes
    // exist to stand in for it.
    renderer->SetUseLightProbes(true);
    Point(1.0f).SetActuallyLightmapped(true);
    // No probe asset: ambient only.
    EXPECT_EQ(SH(SetupObject()), AmbientOnly(0.2f));

    FlatProbes probes;
    ScopedHooks<LightProbeHooks> installed(&probes);
    lightData.clear();
    const ForwardObjectLights& block = SetupObject();
    EXPECT_EQ(block.vertexCount, 0);
    // Probe values are added to the ambient term, 0.709 + 0.25 here, while the last float has no
    // ambient share.
    EXPECT_FLOAT_EQ(block.sh[0], 0.2f * kAmbientToSH + 0.25f);
    EXPECT_FLOAT_EQ(block.sh[26], 0.25f);
}

TEST_F(ForwardLightsTest, VertexLitObjectsTakeTheFirstLightsUpToTheDeviceLimit)
{
    std::vector<Light*> lights;
    for (int i = 0; i < 10; ++i)
        lights.push_back(&Point(8.0f - 0.5f * i));
    options.vertexLitOnly = true;
    const ForwardObjectLights& first = SetupObject();
    const int limit = std::min(GetGraphicsCaps().maxLights, 8);
    EXPECT_EQ(first.vertexCount, limit);
    EXPECT_EQ(Vertex(first), std::vector<Light*>(lights.begin(), lights.begin() + limit));
    // Vertex-lit objects get no SH at all, not even the ambient term.
    EXPECT_EQ(SH(first), std::vector<float>(27, 0.0f));

    // The next object's block follows directly.
    const std::size_t firstSize = first.GetByteSize();
    // firstSize is read before this call, because appending may move lightData and leave first
    // dangling.
    const std::size_t second = SetupForwardObjectLights(scene.Manager(), node, options, lightData, temp);
    EXPECT_EQ(second, firstSize);
}

TEST_F(ForwardLightsTest, ALightAtTheObjectsCentreLightsItFromAllSides)
{
    Light& inside = scene.MakeLight(Light::kPoint, Vector3f::zero);
    float sh[27] = {};
    AddLightToSH(node, inside, sh, 1.0f);
    // A centred light has no direction to normalise, so it may touch only coefficient 0, the first
    // three floats.
    EXPECT_GT(sh[0], 0.0f);
    for (int i = 3; i < 27; ++i)
        EXPECT_EQ(sh[i], 0.0f) << i;

    // From straight above, at distance 2 and range 10: the attenuation of max(r², d²) = 4.
    Light& above = scene.MakeLight(Light::kPoint, Vector3f(0, 2, 0));
    std::fill(sh, sh + 27, 0.0f);
    AddLightToSH(node, above, sh, 1.0f);
    // The factor 0.5 is the attenuation at squared distance 4, 1 / (1 + 4 * 0.25). Coefficient 6
    // depends on z * z - 1 / 3, which is -1 / 3 for a light straight above.
    const float scale = 2.0f * 2.956793f * 0.5f;
    EXPECT_NEAR(sh[0], scale * 0.28209479f, 1e-5f);
    EXPECT_NEAR(sh[3], scale * -0.48860252f, 1e-5f);
    EXPECT_NEAR(sh[6 * 3], scale * 0.9461747f * (-1.0f / 3.0f), 1e-5f);
}

TEST_F(ForwardLightsTest, BoundaryFadeFailsAtTheEndsAndAcrossTheImportantGap)
{
    const ObjectLight ranked[] = {{nullptr, 1004.0f, true}, {nullptr, 3.0f, true}, {nullptr, 2.5f, true},
                                  {nullptr, 2.0f, true}};
    float fade = -1.0f;
    // Entry 0 has no stronger neighbour, entry 3 no weaker one, and entry 1 borders on 1004, a
    // jump too wide to blend across. Failed calls leave fade at -1. Entry 2 gives (2.5 - 2) / (3 -
    // 2 + 0.001).
    EXPECT_FALSE(GetBoundaryFade(ranked, 4, 0, fade));
    EXPECT_FALSE(GetBoundaryFade(ranked, 4, 3, fade));
    EXPECT_FALSE(GetBoundaryFade(ranked, 4, 1, fade));
    EXPECT_EQ(fade, -1.0f);
    ASSERT_TRUE(GetBoundaryFade(ranked, 4, 2, fade));
    EXPECT_NEAR(fade, 0.5f / 1.001f, 1e-6f);
}

TEST_F(ForwardLightsTest, SHConstantsAndAnEmptyBaseLight)
{
    // Every float gets a value of its own, so a swapped coefficient or channel shows. Red of
    // coefficient k is 3 * k + 1, 10 for k = 3, and blue is 3 * k + 3, 15 for k = 4.
    float sh[27];
    for (int i = 0; i < 27; ++i)
        sh[i] = static_cast<float>(i + 1);
    SetSHConstants(sh);
    // Red is channel 0: coefficient k at 3k.
    const Vector4f shar = BuiltinVector("mirun_SHAr");
    EXPECT_FLOAT_EQ(shar.x, -0.32573497f * 10.0f);
    EXPECT_FLOAT_EQ(shar.y, -0.32573497f * 4.0f);
    EXPECT_FLOAT_EQ(shar.z, 0.32573497f * 7.0f);
    EXPECT_FLOAT_EQ(shar.w, 0.28209478f * 1.0f - 0.07884789f * 19.0f);
    const Vector4f shbb = BuiltinVector("mirun_SHBb");
    EXPECT_FLOAT_EQ(shbb.x, 0.2731371f * 15.0f);
    EXPECT_FLOAT_EQ(shbb.w, -0.2731371f * 24.0f);
    EXPECT_EQ(BuiltinVector("mirun_SHC"),
              Vector4f(0.13656855f * 25.0f, 0.13656855f * 26.0f, 0.13656855f * 27.0f, 1.0f));

    ForwardObjectLights none {};
    none.addFade = none.vertexFade = 1.0f;
    // A light colour and the keyword are planted as leftovers of an earlier object, since both
    // outlast one setup. An empty block must clear them.
    GetGfxDevice().GetBuiltinParamValues().GetVectorParam(FindBuiltinVectorParam("_LightColor0")) =
        Vector4f(1, 1, 1, 1);
    GetGlobalShaderKeywords().Enable(GetOrCreateShaderKeyword("VERTEXLIGHT_ON"));
    SetupForwardBaseLights(none);
    EXPECT_EQ(BuiltinVector("_LightColor0"), Vector4f(0, 0, 0, 0));
    EXPECT_FALSE(GetGlobalShaderKeywords().IsEnabled(GetOrCreateShaderKeyword("VERTEXLIGHT_ON")));
    EXPECT_EQ(BuiltinVector("mirun_LightColor3"), Vector4f(0, 0, 0, 0));
}
} // namespace
