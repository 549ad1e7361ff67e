/*
 * Checks the global state that drawing sets up for a renderer: lightmap keywords, textures and
 * scale-offset, shadow keywords, passes permitted by the quality settings, and the world matrix
 * with its normalization and face flip. The tests put that state into a known condition, often the
 * opposite of the expected one, call the function and read the result back from the global
 * keywords or the recording device. Scoped helpers hold the device, keywords and quality settings
 * for the length of a test.
 */
#include "Runtime/Camera/RenderKeywords.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/PassQuality.h"
#include "Runtime/Camera/WorldMatrixLoading.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Shaders/BatchRenderer.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tests/Runtime/Camera/BuiltinTexturesFixture.h"
#include "tests/Runtime/Camera/ScopedQualitySettings.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// Looks the keyword up by name in the global set. A name that isn't known yet is registered by the
// lookup instead of failing.
bool KeywordOn(const char* name)
{
    return GetGlobalShaderKeywords().IsEnabled(GetOrCreateShaderKeyword(name));
}

// Keeps the global keywords as they were before the test.
class ScopedKeywords
{
public:
    // Writes back the copy taken when this object was made, so it has to be declared before a test
    // changes a keyword.
    ~ScopedKeywords() { GetGlobalShaderKeywords() = m_Saved; }

private:
    ShaderKeywordSet m_Saved = GetGlobalShaderKeywords();
};

class LightmapKeywordsTest : public ::testing::Test
{
protected:
    // Runs after the members below are constructed, so the recording device and built-in textures
    // are in place before the textures are made.
    void SetUp() override
    {
        settings = NewTestObject<LightmapSettings>();
        lightmap = NewTestObject<Texture2D>();
        indirect = NewTestObject<Texture2D>();
    }
    // Runs before the members are destroyed, so the textures go while the device they were made
    // with is still installed.
    void TearDown() override
    {
        DestroySingleObject(settings);
        DestroySingleObject(lightmap);
        DestroySingleObject(indirect);
    }
    // Reads the texture ID held by a built-in texture slot on the recording device, which is how
    // the tests see what was bound.
    int SlotTextureID(const char* name)
    {
        return scoped.device.GetBuiltinParamValues().GetTexEnvParam(FindBuiltinTexEnvParam(name)).GetTextureID();
    }

    ScopedRecordingDevice scoped;
    ScopedBuiltinTextures builtins;
    ScopedKeywords keywords;
    LightmapSettings* settings = nullptr;
    Texture2D* lightmap = nullptr;
    Texture2D* indirect = nullptr;
};

TEST_F(LightmapKeywordsTest, AnIndexWithoutEntryMeansNoLightmapAndTouchesNoTexture)
{
    // Index 255 lies past the three entries. The ON keywords are enabled first, so the function
    // has to switch them off actively and not just leave them alone.
    settings->SetLightmaps(std::vector<LightmapData>(3, LightmapData {lightmap, indirect}));
    GetGlobalShaderKeywords().Enable(GetOrCreateShaderKeyword("LIGHTMAP_ON"));
    GetGlobalShaderKeywords().Enable(GetOrCreateShaderKeyword("DIRLIGHTMAP_ON"));
    // Taken before the call, as the slot must keep whatever texture it had and not be reset to
    // some default.
    const int boundBefore = SlotTextureID("mirun_Lightmap");
    EXPECT_FALSE(SetupLightmaps(*settings, 255, Vector4f(1, 1, 0, 0), true));
    EXPECT_TRUE(KeywordOn("LIGHTMAP_OFF"));
    EXPECT_FALSE(KeywordOn("LIGHTMAP_ON"));
    EXPECT_TRUE(KeywordOn("DIRLIGHTMAP_OFF"));
    EXPECT_FALSE(KeywordOn("DIRLIGHTMAP_ON"));
    EXPECT_EQ(SlotTextureID("mirun_Lightmap"), boundBefore);
}

TEST_F(LightmapKeywordsTest, TheLightmapsModeChoosesTheDirectionalVariants)
{
    settings->SetLightmaps({LightmapData {lightmap, indirect}});
    for (int mode : {0, 1, 2})
    {
        // Both maps are present in all three modes, so the mode alone decides: only 2 turns the
        // directional keyword on, while LIGHTMAP_ON holds throughout.
        settings->SetLightmapsMode(mode);
        EXPECT_TRUE(SetupLightmaps(*settings, 0, Vector4f(1, 1, 0, 0), false));
        EXPECT_TRUE(KeywordOn("LIGHTMAP_ON")) << mode;
        EXPECT_FALSE(KeywordOn("LIGHTMAP_OFF")) << mode;
        EXPECT_EQ(KeywordOn("DIRLIGHTMAP_ON"), mode == 2) << mode;
        EXPECT_EQ(KeywordOn("DIRLIGHTMAP_OFF"), mode != 2) << mode;
    }
}

TEST_F(LightmapKeywordsTest, MissingMapsTakeTheBuiltinBlackTexture)
{
    // The entry has no indirect map, and nothing sets a third one, so both slots must receive the
    // black texture and not keep one from an earlier draw.
    settings->SetLightmaps({LightmapData {lightmap, nullptr}});
    ASSERT_TRUE(SetupLightmaps(*settings, 0, Vector4f(1, 1, 0, 0), false));
    EXPECT_EQ(SlotTextureID("mirun_Lightmap"), lightmap->GetTextureID());
    EXPECT_EQ(SlotTextureID("mirun_LightmapInd"), GetBuiltinBlackTextureID());
    EXPECT_EQ(SlotTextureID("mirun_LightmapThird"), GetBuiltinBlackTextureID());

    // With an indirect map given, its ID replaces the black one, which shows that the fallback
    // depends on the entry at each call.
    settings->SetLightmaps({LightmapData {lightmap, indirect}});
    ASSERT_TRUE(SetupLightmaps(*settings, 0, Vector4f(1, 1, 0, 0), false));
    EXPECT_EQ(SlotTextureID("mirun_LightmapInd"), indirect->GetTextureID());
}

TEST_F(LightmapKeywordsTest, AVertexPassLoadsTheScaleOffsetAsATextureMatrix)
{
    settings->SetLightmaps({LightmapData {lightmap, indirect}});
    // The first two numbers scale and the last two offset: the point (1, 1) maps to 0.5 + 0.1 =
    // 0.6 and 0.25 + 0.2 = 0.45, the values expected from the matrix below.
    const Vector4f scaleOffset(0.5f, 0.25f, 0.1f, 0.2f);
    BuiltinShaderParamValues& values = scoped.device.GetBuiltinParamValues();
    // A reference into the device's parameters, so the checks after each call see the current
    // matrix without fetching it again.
    Matrix4x4f& matrix = values.GetMatrixParam(FindBuiltinMatrixParam("mirun_LightmapMatrix"));
    // Starting from identity makes it visible whether the first call, which isn't for a vertex
    // pass, writes the matrix.
    matrix = Matrix4x4f::identity;

    ASSERT_TRUE(SetupLightmaps(*settings, 0, scaleOffset, false));
    EXPECT_EQ(values.GetVectorParam(FindBuiltinVectorParam("mirun_LightmapST")), scaleOffset);
    EXPECT_TRUE(matrix.IsIdentity()) << "only vertex passes load the matrix";

    ASSERT_TRUE(SetupLightmaps(*settings, 0, scaleOffset, true));
    const Vector3f mapped = matrix.MultiplyPoint3(Vector3f(1, 1, 0));
    EXPECT_NEAR(mapped.x, 0.6f, 1e-6f);
    EXPECT_NEAR(mapped.y, 0.45f, 1e-6f);
}

TEST(ShadowKeywords, NoShadowsLeavesOnlyShadowsOff)
{
    ScopedKeywords keywords;
    const char* const others[] = {"SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT",
                                  "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE"};
    // All the other shadow keywords are switched on first, so that one missed by the function
    // would stay on and fail the test.
    for (const char* name : others)
        GetGlobalShaderKeywords().Enable(GetOrCreateShaderKeyword(name));
    // A keyword unrelated to shadows, there to catch a function that clears the whole set.
    GetGlobalShaderKeywords().Enable(GetOrCreateShaderKeyword("LIGHTMAP_ON"));
    SetNoShadowKeywords();
    EXPECT_TRUE(KeywordOn("SHADOWS_OFF"));
    for (const char* name : others)
        EXPECT_FALSE(KeywordOn(name)) << name;
    EXPECT_TRUE(KeywordOn("LIGHTMAP_ON")) << "other keywords stay";
}

TEST(PassQuality, ARequiredOptionNeedsTheQualityLevelsFlag)
{
    ScopedRecordingDevice scoped;
    ScopedQualitySettings scopedQuality;
    QualitySettings& quality = *scopedQuality.settings;
    // Pass 0 asks for nothing and pass 1 requires SoftVegetation, so only the second should follow
    // the quality flag.
    Material* material = Material::CreateWithShaderText(
        "Shader \"Options\" { SubShader { Pass { } Pass { Tags { \"RequireOptions\" = \"SoftVegetation\" } } } }", 0);

    quality.SetSoftVegetation(false);
    EXPECT_EQ(GetQualityPassOptions(), 0u);
    EXPECT_TRUE(IsPassAllowedByQuality(0, *material));
    EXPECT_FALSE(IsPassAllowedByQuality(1, *material));
    EXPECT_FALSE(IsPassAllowedByQuality(2, *material)) << "no such pass";

    quality.SetSoftVegetation(true);
    // Soft vegetation adds the value 1 to the options, which were 0 without it. Pass 1 is now
    // permitted and pass 0 stays so.
    EXPECT_EQ(GetQualityPassOptions(), 1u);
    EXPECT_TRUE(IsPassAllowedByQuality(0, *material));
    EXPECT_TRUE(IsPassAllowedByQuality(1, *material));

    // Fetched while the material still exists, as both objects have to be destroyed separately.
    Shader* shader = material->GetShader();
    DestroySingleObject(material);
    DestroySingleObject(shader);
}

TEST(WorldMatrixLoading, TheTransformTypeSetsNormalizationAndFrontFaces)
{
    ScopedRecordingDevice scoped;
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(1, 2, 3));
    // Through the batch renderer's seam as the renderers draw.
    InstalledHooks<BatchRendererHooks>::Get().LoadWorldMatrixWithType(matrix, 8 | 4);
    // Element 12 is the x of the translation, as the matrix is stored column by column. The type 8
    // | 4 is split up: the 4 arrives as the normalization, and the 8 turns the front faces.
    EXPECT_EQ(scoped.device.GetWorldMatrix()[12], 1.0f);
    EXPECT_EQ(scoped.device.lastNormalization, 4);
    EXPECT_TRUE(scoped.device.lastFlip);

    GameObject& object = CreateGameObject("Mirrored", {"Transform"});
    Transform& transform = *object.QueryComponent<Transform>();
    transform.SetLocalPosition(Vector3f(4, 5, 6));
    // Mirroring along one axis makes the determinant negative and reverses the winding of the
    // triangles, so front faces must be flipped to stay visible.
    transform.SetLocalScale(Vector3f(-1, 1, 1));
    SetObjectMatrixFromTransform(transform);
    EXPECT_EQ(Vector3f(scoped.device.GetWorldMatrix()[12], scoped.device.GetWorldMatrix()[13],
                       scoped.device.GetWorldMatrix()[14]),
              Vector3f(4, 5, 6));
    EXPECT_TRUE(scoped.device.lastFlip) << "one negative axis turns the faces";
    // Loading again with a positive scale must clear the flip, or objects drawn after a mirrored
    // one would show their back faces.
    transform.SetLocalScale(Vector3f(1, 1, 1));
    SetObjectMatrixFromTransform(transform);
    EXPECT_FALSE(scoped.device.lastFlip);
    DestroyObjectImmediately(&object);
}
} // namespace
