/*
 * Exercises property sheets, texture environments, property lookup, program variants, shader tags
 * and channel bindings against a device that records what it is told. The fixture brings up the
 * library's globals and installs a texture access that reads facts straight from a plain struct.
 * Most tests put values on a sheet, then check the companion vectors, the device's built-in values
 * or its last recorded state. The order matters in places: an environment must have a declared
 * dimension before a mismatch can be reported, and a program must be matched before its cached
 * index means anything.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "External/glazier/Library/ChannelBindings.h"
#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/Program.h"
#include "External/glazier/Library/PropertyLookup.h"
#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/ShaderErrors.h"
#include "External/glazier/Library/ShaderTags.h"
#include "External/glazier/Library/ShaderValues.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/TextureAccess.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/ScopedHooks.h"

// Holds just the facts that FakeTextures hands back, so a test shapes a texture by writing to
// them. It sits outside the unnamed namespace because it must be the very type that the
// TextureAccess signatures name.
class Texture
{
public:
    TextureFacts facts;
};

namespace
{
// Answers for textures without any engine objects behind them. Environments are not registered
// with the texture, so nothing here tells an environment that its texture has gone; a test must
// keep its Texture alive while a sheet uses it. No id leads back to a texture either.
class FakeTextures final : public TextureAccess
{
public:
    TextureFacts GetFacts(const Texture& texture) const override { return texture.facts; }
    void AddTexEnvUser(Texture&, IntrusiveListNode<Glazier::TexEnv>&) override {}
    Texture* FindTextureByID(int) const override { return nullptr; }
};

// The members are constructed before the constructor body runs and destroyed after the destructor
// body, so the recording device and the texture hooks are in place during both InitGlazierGlobals
// and CleanupGlazierGlobals. The hooks take the address of textures, which is why that member is
// declared first.
class GlazierTest : public ::testing::Test
{
protected:
    GlazierTest() { Glazier::InitGlazierGlobals(); }
    ~GlazierTest() override { Glazier::CleanupGlazierGlobals(); }
    ScopedRecordingDevice scoped;
    FakeTextures textures;
    const ScopedHooks<TextureAccess> installedTextures {&textures};
};

// The size is fixed at 64 by 32 and the texel sizes are its reciprocals, so a texel size companion
// is expected to read (1/64, 1/32, 64, 32). Unequal sides make a swap of x and y show up.
Texture MakeTexture(int id, int dimension)
{
    Texture texture;
    texture.facts.textureID = id;
    texture.facts.dimension = dimension;
    texture.facts.texelSizeX = 1.0f / 64;
    texture.facts.texelSizeY = 1.0f / 32;
    texture.facts.glWidth = 64;
    texture.facts.glHeight = 32;
    return texture;
}

// Registers names that are not known yet, so a test may use any keyword without declaring it
// first.
ShaderKeywordSet Keywords(const std::vector<const char*>& names)
{
    ShaderKeywordSet set;
    for (const char* name : names)
        set.Enable(GetOrCreateShaderKeyword(name));
    return set;
}

// Needs no compiler: the flag given to the constructor alone decides whether the program counts as
// supported.
class WorkingProgram final : public GpuProgram
{
public:
    explicit WorkingProgram(bool supported) { m_NotSupported = !supported; }
    void ApplyForDraw() override {}
};

// Stands in for the ES 2.0 device's program maker.
class WorkingPrograms final : public GlslProgramHooks
{
public:
    // Fails for the source "broken" and works for all others. The variants test passes
    // "!!GLESbroken", so its failure case relies on the prefix being gone by the time the source
    // arrives here.
    GpuProgram* CreateGlslProgram(const std::string& source, Glazier::SubProgram*) override
    {
        return new WorkingProgram(source != "broken");
    }
};

// One SetTexture call has to leave three things on the sheet: the environment itself, a scale and
// offset vector of (1, 1, 0, 0), and the texel size vector.
TEST_F(GlazierTest, SettingATextureAddsItsCompanions)
{
    Glazier::PropertySheet sheet;
    const int mainTex = FastPropertyName("_MainTex").index;
    Texture texture = MakeTexture(5, kTexDim2D);
    sheet.SetTexture(mainTex, &texture);
    EXPECT_EQ(sheet.GetVector(FastPropertyName("_MainTex_ST").index), Vector4f(1, 1, 0, 0));
    EXPECT_EQ(sheet.GetVector(FastPropertyName("_MainTex_TexelSize").index), Vector4f(1.0f / 64, 1.0f / 32, 64, 32));
    EXPECT_EQ(sheet.GetTexEnv(mainTex)->GetTextureID(), 5);
    // Clearing the texture keeps the texel size companion but turns it into ones, so a shader
    // reading it does not see the old texture's size.
    sheet.SetTexture(mainTex, nullptr);
    EXPECT_EQ(sheet.GetVector(FastPropertyName("_MainTex_TexelSize").index), Vector4f(1, 1, 1, 1));
    // Pins the exact size of a sheet holding one texture and its two companion vectors, so a
    // change to the sheet's layout shows up here.
    EXPECT_EQ(sheet.GetMemorySize(), 132 + 2 * 20 + 16);
}

// A texture the device keeps a built-in texel size for shows it on whichever
// device is current when it is set; a sheet set under a device that has
// since gone writes nothing into that device.
TEST_F(GlazierTest, ABuiltinTexelSizeGoesToTheCurrentDeviceAndOutlivesIt)
{
    Glazier::PropertySheet sheet;
    const int clip = FastPropertyName("_GUIClipTexture").index;
    const int texelSizeSlot = FindBuiltinVectorParam("_GUIClipTexture_TexelSize");
    // Stops the test before a negative slot could be used as an index below.
    ASSERT_GE(texelSizeSlot, 0);
    Texture texture = MakeTexture(5, kTexDim2D);
    const Vector4f texelSize(1.0f / 64, 1.0f / 32, 64, 32);
    {
        // Becomes the current device on top of the fixture's own, for this block only.
        ScopedRecordingDevice first;
        sheet.SetTexture(clip, &texture);
        EXPECT_EQ(first.device.GetBuiltinParamValues().GetVectorParam(texelSizeSlot), texelSize);
    }
    ScopedRecordingDevice second;
    // The new device still has zeros: the sheet's earlier write went to the first device and is
    // not carried over until the texture is set again.
    EXPECT_EQ(second.device.GetBuiltinParamValues().GetVectorParam(texelSizeSlot), Vector4f(0, 0, 0, 0));
    sheet.SetTexture(clip, &texture);
    EXPECT_EQ(second.device.GetBuiltinParamValues().GetVectorParam(texelSizeSlot), texelSize);
    EXPECT_EQ(sheet.GetVector(FastPropertyName("_GUIClipTexture_TexelSize").index), texelSize);
    // Clearing reaches the device's built-in value too, not just the sheet's companion.
    sheet.SetTexture(clip, nullptr);
    EXPECT_EQ(second.device.GetBuiltinParamValues().GetVectorParam(texelSizeSlot), Vector4f(1, 1, 1, 1));
}

TEST_F(GlazierTest, ATextureOfAnotherDimensionIsAssignedWithAnError)
{
    LogCapture log;
    Glazier::PropertySheet sheet;
    const int mainTex = FastPropertyName("_MainTex").index;
    // Setting null first creates the environment, and InitFromDefault then declares it 2D. Without
    // that declaration there would be no dimension for the cubemap to clash with.
    sheet.SetTexture(mainTex, nullptr).InitFromDefault(kTexDim2D, -1, -1, 0);
    Texture cube = MakeTexture(9, kTexDimCUBE);
    sheet.SetTexture(mainTex, &cube);
    EXPECT_TRUE(log.Contains(
        "Error assigning cubemap texture to 2D texture property '_MainTex': Dimensions must match"));
    // Exactly one message: the sheet's error carries the property name, and the environment's own
    // nameless version must not follow it.
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(sheet.GetTexEnv(mainTex)->GetTextureID(), 9);
}

TEST_F(GlazierTest, PlacementReachesTheScaleOffsetCompanion)
{
    Glazier::PropertySheet sheet;
    const int mainTex = FastPropertyName("_MainTex").index;
    const int st = FastPropertyName("_MainTex_ST").index;
    Texture padded = MakeTexture(4, kTexDim2D);
    // Only half of the texture's width is used, so every x scale below is halved before it reaches
    // the companion vector.
    padded.facts.uvScaleX = 0.5f;
    Glazier::TexEnv& env = sheet.SetTextureWithPlacement(mainTex, &padded, 2, 3, 0.25f, 0.5f, 0, 0, 45);
    EXPECT_FALSE(env.IsIdentity());
    // The x scale is 2 * 0.5 = 1, while y stays 3; the offsets pass through unchanged.
    EXPECT_EQ(sheet.GetVector(st), Vector4f(1.0f, 3, 0.25f, 0.5f));
    // A new scale keeps the offsets: x becomes 4 * 0.5 = 2. The offset call below likewise keeps
    // the scale.
    sheet.SetTextureScale(mainTex, 4, 1);
    EXPECT_EQ(sheet.GetVector(st), Vector4f(2.0f, 1, 0.25f, 0.5f));
    sheet.SetTextureOffset(mainTex, 0, 0.75f);
    EXPECT_EQ(sheet.GetVector(st), Vector4f(2.0f, 1, 0, 0.75f));
    // Component 0 is the x scale, so 8 * 0.5 gives 4.
    sheet.SetTextureSTComponent(mainTex, 0, 8);
    EXPECT_EQ(sheet.GetVector(st).x, 4.0f);

    // A copy's environment writes its own sheet's companion.
    Glazier::PropertySheet copy(sheet);
    // The copy still holds the plain scale 8 rather than the product 4, so a UV scale of 1 gives 8
    // * 1 = 8. The original keeps its 4, which shows that the environments are not shared.
    copy.GetTexEnv(mainTex)->SetUVScale(1, 1);
    EXPECT_EQ(copy.GetVector(st).x, 8.0f);
    EXPECT_EQ(sheet.GetVector(st).x, 4.0f);

    int dimension = 0, texGen = 0;
    Glazier::LookupTexEnvModes(&sheet, mainTex, dimension, texGen);
    EXPECT_EQ(dimension, kTexDim2D);
    EXPECT_EQ(texGen, 0);
    // A property that is nowhere to be found gives dimension -1, overwriting the value left by the
    // previous call.
    Glazier::LookupTexEnvModes(&sheet, FastPropertyName("_None").index, dimension, texGen);
    EXPECT_EQ(dimension, -1);
}

TEST_F(GlazierTest, AnEnvironmentReportsADimensionMismatchWithoutAName)
{
    LogCapture log;
    Texture cube = MakeTexture(8, kTexDimCUBE);
    Glazier::TexEnv declared2D;
    declared2D.InitFromDefault(kTexDim2D, -1, -1, 0);
    declared2D.SetTextureInternal(8, kTexDimCUBE, &cube, nullptr);
    // Never given a dimension, this environment takes the cubemap silently, so the log holds only
    // the message from the 2D one.
    Glazier::TexEnv declaredAny;
    declaredAny.SetTextureInternal(8, kTexDimCUBE, &cube, nullptr);
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string> {"Error assigning cubemap texture to 2D texture property: Dimensions must match"}));
    EXPECT_EQ(declared2D.GetTextureID(), 8);
}

TEST_F(GlazierTest, PropertyDrivenDeviceOperationsResolveTheirValues)
{
    Glazier::PropertySheet sheet;
    const int fogColor = FastPropertyName("mirun_FogColor").index;
    // Writes straight into the current device's built-in storage through the returned reference. A
    // built-in property's id has to be turned into its slot with BuiltinIndex first.
    scoped.device.GetBuiltinParamValues().GetVectorParam(FastPropertyName::BuiltinIndex(fogColor)) = Vector4f(1, 2, 3, 4);
    const int start = FastPropertyName("_FogStart").index;
    sheet.SetFloat(start, 10);
    // The first member is the constant and the second the property id. An id of -1 means the
    // constant is used, so the start is read from the sheet as 10 while the end is simply 20.
    Glazier::FloatValue startValue {0, start};
    Glazier::FloatValue endValue {20, -1};
    Glazier::FloatValue densityValue {0.5f, -1};
    Glazier::ColorValue color;
    // A vector id supplies all four components at once; here it names the built-in vector set
    // above, hence the 4 in the last component.
    color.vectorId = fogColor;
    scoped.device.SetFogFromProperties(kFogLinear, startValue, endValue, densityValue, color, &sheet);
    EXPECT_EQ(scoped.device.lastFog.mode, kFogLinear);
    EXPECT_EQ(scoped.device.lastFog.start, 10);
    EXPECT_EQ(scoped.device.lastFog.end, 20);
    EXPECT_EQ(scoped.device.lastFog.density, 0.5f);
    EXPECT_EQ(scoped.device.lastFog.color[3], 4);

    const BlendStateObject* blend = scoped.device.CreateBlendState(BlendDescription());
    // The alpha reference is resolved like any other float value, giving the sheet's 10.
    scoped.device.SetBlendStateWithAlphaRef(blend, startValue, &sheet);
    EXPECT_EQ(scoped.device.lastBlend, blend);
    EXPECT_EQ(scoped.device.lastAlphaRef, 10);
    Glazier::ColorValue ambient;
    ambient.vectorId = fogColor;
    scoped.device.SetMaterialFromProperties(ambient, color, color, color, densityValue, &sheet);
    EXPECT_EQ(scoped.device.lastMaterialAmbient, Vector4f(1, 2, 3, 4));
    EXPECT_EQ(scoped.device.lastShininess, 0.5f);
}

TEST_F(GlazierTest, SheetValuesReplaceAndLerp)
{
    Glazier::PropertySheet from, to, result;
    const int color = FastPropertyName("_Color").index;
    const int shine = FastPropertyName("_Shininess").index;
    // The first set of a property returns 1; setting it again replaces the value and returns 0.
    EXPECT_EQ(from.SetVector(color, 1, 1, 1, 1), 1);
    EXPECT_EQ(from.SetVector(color, 2, 2, 2, 2), 0);
    from.SetFloat(shine, 4);
    to.SetVector(color, 4, 4, 4, 4);
    result.LerpProperties(from, to, 0.0f);
    EXPECT_EQ(result.GetVector(color), Vector4f(2, 2, 2, 2));
    // Lerps into the same result sheet a second time, so values left by the first lerp must not
    // survive.
    result.LerpProperties(from, to, 1.0f);
    EXPECT_EQ(result.GetVector(color), Vector4f(4, 4, 4, 4));
    // Only the from sheet has this property, so at a factor of 1 nothing of its 4 may be left.
    EXPECT_EQ(result.GetFloat(shine), 0.0f);
    const Glazier::PropertySheet copy(from);
    EXPECT_EQ(copy.GetFloat(shine), 4.0f);
    // A copy starts with a reference count of its own.
    EXPECT_EQ(copy.GetRefCount(), 1);
}

// Each lookup also reports where its value came from, so a fallback that happens to yield the
// right number from the wrong place still fails.
TEST_F(GlazierTest, LookupsFallBackFromSheetToGlobalToBuiltin)
{
    Glazier::PropertySheet sheet;
    const int globalOnly = FastPropertyName("_GlobalOnly").index;
    Glazier::GetGlobalProperties()->SetFloat(globalOnly, 3.0f);
    int source = -1;
    EXPECT_EQ(Glazier::LookupFloatProperty(&sheet, globalOnly, source), 3.0f);
    EXPECT_EQ(source, Glazier::kPropertyFromGlobalSheet);
    // The id -1 is answered with zero and its own source code, apart from the case of a valid id
    // that nobody has set.
    EXPECT_EQ(Glazier::LookupFloatProperty(&sheet, -1, source), 0.0f);
    EXPECT_EQ(source, Glazier::kPropertyNoId);
    // The same property is now on both sheets, and the material's own sheet must win over the
    // global one.
    sheet.SetFloat(globalOnly, 5.0f);
    EXPECT_EQ(Glazier::LookupFloatProperty(&sheet, globalOnly, source), 5.0f);
    EXPECT_EQ(source, Glazier::kPropertyFromSheet);
    EXPECT_EQ(Glazier::LookupFloatProperty(&sheet, FastPropertyName("mirun_LightPosition0").index, source), 1.0f);
    EXPECT_EQ(source, Glazier::kPropertyBuiltin);
    EXPECT_TRUE(CompareApproximately(Glazier::LookupMatrixProperty(&sheet, FastPropertyName("_Nothing").index, source),
                                     Matrix4x4f::identity, 1e-6f));
    EXPECT_EQ(source, Glazier::kPropertyNotFound);

    Glazier::ColorValue color;
    // Without a vector id each component is resolved alone: the first reads 5 from the sheet, the
    // last is the constant 1, and the two left untouched are 0.
    color.components[0].id = globalOnly;
    color.components[3].value = 1.0f;
    scoped.device.SetColorFromProperty(color, &sheet);
    EXPECT_EQ(scoped.device.lastColor, Vector4f(5, 0, 0, 1));
}

TEST_F(GlazierTest, ATextureWithoutOneDrawsTheDefaultNamesTexture)
{
    const int white = FastPropertyName("white").index;
    Texture whiteTexture = MakeTexture(3, kTexDim2D);
    // Gives the device's first built-in texture environment a texture, which is the one the name
    // "white" has to lead to.
    scoped.device.GetBuiltinParamValues().GetTexEnvParam(0).SetTexture(&whiteTexture, nullptr, -1);
    Glazier::PropertySheet sheet;
    const int mainTex = FastPropertyName("_MainTex").index;
    // The sheet has an environment for the property but no texture in it, only the name of the
    // default to draw instead.
    sheet.SetTexture(mainTex, nullptr).InitFromDefault(kTexDim2D, white, -1, 0);
    int source = -1;
    Glazier::TexEnv& env = Glazier::LookupTexEnv(&sheet, mainTex, kTexDim2D, source);
    // Addresses are compared because the lookup must return the device's own environment, not a
    // copy of the sheet's.
    EXPECT_EQ(&env, &scoped.device.GetBuiltinParamValues().GetTexEnvParam(0));
    EXPECT_EQ(source, Glazier::kPropertyBuiltin);
    Glazier::LookupTexEnv(&sheet, FastPropertyName("_Other").index, kTexDimCUBE, source);
    EXPECT_EQ(source, Glazier::kPropertyNotFound);
}

TEST_F(GlazierTest, VariantsAreChosenByKeywordScore)
{
    WorkingPrograms programs;
    const ScopedHooks<GlslProgramHooks> installedPrograms(&programs);
    // Adds one sub-program per keyword list, in order, so a list's position is the variant index
    // the cases expect. The caller has to release the returned program.
    auto make = [](const std::vector<std::vector<const char*>>& variants) {
        auto* program = new Glazier::Program(static_cast<int>(variants.size()));
        for (const auto& names : variants)
        {
            ShaderErrors errors;
            program->AddSubProgram(Glazier::SubProgram::Create("!!GLESok", errors), Keywords(names));
        }
        return program;
    };
    struct Case
    {
        std::vector<const char*> global;
        int expected;
    };
    Glazier::Program* lightmap = make({{}, {"LIGHTMAP_ON"}});
    Glazier::Program* shadows = make({{"SPOT"}, {"SHADOWS_OFF"}});
    // With both SPOT and SHADOWS_OFF on, each variant of the second program matches one of the two
    // keywords, and the first variant is the one expected.
    const std::pair<Glazier::Program*, Case> cases[] = {
        {lightmap, {{}, 0}}, {lightmap, {{"LIGHTMAP_ON"}, 1}}, {shadows, {{"SPOT", "SHADOWS_OFF"}, 0}}};
    for (const auto& [program, c] : cases)
    {
        GetGlobalShaderKeywords() = Keywords(c.global);
        // The match has to run before the next line, since it is what stores the variant index.
        EXPECT_NE(program->GetMatchingSubProgram(), nullptr);
        EXPECT_EQ(program->GetCachedVariantIndex(), c.expected);
    }
    // The keyword set is global, so it is emptied here to keep it from steering the choices of
    // later tests.
    GetGlobalShaderKeywords().Reset();
    EXPECT_TRUE(lightmap->IsUsable());
    lightmap->Release();
    shadows->Release();

    // The only variant does not work, so the program reports errors, matches nothing and keeps an
    // index of -1.
    Glazier::Program failed(1);
    ShaderErrors errors;
    failed.AddSubProgram(Glazier::SubProgram::Create("!!GLESbroken", errors), Keywords({}));
    EXPECT_TRUE(failed.HadErrors());
    EXPECT_EQ(failed.GetMatchingSubProgram(), nullptr);
    EXPECT_EQ(failed.GetCachedVariantIndex(), -1);
}

TEST_F(GlazierTest, AStageWithoutTextureBindsTheDefault2DTexture)
{
    // The environment below has no texture of its own, so the stage must pick up this id from the
    // shared default for its dimension.
    Glazier::GetDefaultTexEnv(kTexDim2D).SetTextureID(42);
    Glazier::TexEnv env;
    env.InitFromDefault(kTexDim2D, -1, -1, 0);
    Glazier::TextureStage stage;
    Glazier::BuildTextureStage(env, 7, nullptr, stage);
    EXPECT_EQ(stage.textureID, 42);
    EXPECT_EQ(stage.GetDimension(), kTexDim2D);
    Glazier::ApplyTextureStage(1, stage);
    // Binding comes first and the transform last; an environment without any placement ends as an
    // identity transform.
    EXPECT_EQ(scoped.device.calls.front(), "SetTexture 1 42 2");
    EXPECT_EQ(scoped.device.calls.back(), "SetTextureTransform 1 identity");
}

TEST_F(GlazierTest, TagsIgnoreCase)
{
    // Empties the tag table so that ids start at 0 again. Without it, tags registered by earlier
    // tests would shift the numbers expected here.
    CleanupShaderTags();
    EXPECT_EQ(TagNameToID("Queue"), 0);
    EXPECT_EQ(TagNameToID("QUEUE"), 0);
    EXPECT_EQ(TagNameToID("RenderType"), 1);
    EXPECT_EQ(TagIDToName(1), "RenderType");
    EXPECT_EQ(TagIDToName(7), "<unknown tag>");
}

// The first argument of Bind is the source channel and the second the target, as the two masks
// show. Source 3 to target 5 is a direct pair, whereas feeding target 6 from source 3 is not, and
// one such pair is enough to lose directness.
TEST(ChannelBindings, DirectWhileEveryBindingIsTheIdentity)
{
    ChannelBindings bindings;
    bindings.Bind(3, 5);
    EXPECT_TRUE(bindings.IsDirect());
    bindings.Bind(3, 6);
    EXPECT_FALSE(bindings.IsDirect());
    // Unbinding goes by target, so the pair 3 to 5 stays and the source mask still has bit 3.
    bindings.Unbind(6);
    EXPECT_TRUE(bindings.IsDirect());
    EXPECT_EQ(bindings.GetSourceMask(), 1u << 3);
    EXPECT_EQ(bindings.GetTargetMask(), 1u << 5);
    EXPECT_EQ(ChannelBindings::ParseChannelName("texcoord1"), 4);
    // A name that is not recognised, here one in capitals, gives -1.
    EXPECT_EQ(ChannelBindings::ParseChannelName("POSITION"), -1);
}

TEST(TexEnv, PlacementBuildsTheTextureMatrix)
{
    Glazier::TexEnv env;
    // Half a millionth away from 1 still counts as identity, so rounding noise does not force a
    // matrix.
    env.SetScale(1.0000005f, 1.0f);
    EXPECT_TRUE(env.IsIdentity());
    env.SetOffset(0.5f, 0.0f);
    // Element 12 is the x translation of a matrix stored column by column.
    EXPECT_EQ(env.GetMatrix()[12], 0.5f);
    EXPECT_FALSE(env.IsIdentity());

    Glazier::TexEnv rotated;
    // The point (1, 0.5) lies 0.5 to the right of the pivot (0.5, 0.5); a 90 degree turn puts it
    // 0.5 below, at (0.5, 0).
    rotated.SetPivot(0.5f, 0.5f);
    rotated.SetRotation(90.0f);
    const Vector3f uv = rotated.GetMatrix().MultiplyPoint3(Vector3f(1.0f, 0.5f, 0.0f));
    EXPECT_NEAR(uv.x, 0.5f, 1e-5f);
    EXPECT_NEAR(uv.y, 0.0f, 1e-5f);

    Glazier::TexEnv padded;
    padded.SetUVScale(0.5f, 1.0f);
    Matrix4x4f drawn;
    // Starts out true, so the call has to clear it: a UV scale alone already makes the drawing
    // matrix differ from identity.
    bool identity = true;
    padded.GetMatrixForDrawing(nullptr, drawn, identity);
    EXPECT_EQ(drawn[0], 0.5f);
    EXPECT_FALSE(identity);
}
} // namespace
