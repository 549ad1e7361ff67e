/*
 * Tests shaders together with the mapper that finds them by name: parsing, fallback to the error
 * shader, name lookup, deferred parsing, LOD limits, reloading and reference scans. Shaders refer
 * to one another by name, and those names are resolved through the script mapper in its global
 * slot, so the fixture installs a mapper of its own for the test. A shader that is referred to has
 * to be added before the one that uses it.
 */
#include <gtest/gtest.h>

#include <string>

#include "External/glazier/Library/IntShader.h"
#include "External/glazier/Library/ShaderPass.h"
#include "External/glazier/Library/ShaderTags.h"
#include "External/glazier/Library/ShaderValues.h"
#include "External/glazier/Library/SubShader.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Serialize/GenerateIDFunctor.h"
#include "Runtime/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
constexpr char kUnlitShader[] = "Shader \"Unlit\" { SubShader { Pass { Name \"BASE\" Color (1,1,1,1) } } }";

// A script mapper in its global slot for the length of one test.
class ShaderLookup : public ::testing::Test
{
protected:
    // The previous manager is kept so that TearDown can put it back for code that runs after this
    // test.
    void SetUp() override
    {
        m_Previous = GetGlobalManager(kScriptMapperSlot);
        m_Mapper = NewTestObject<ScriptMapper>();
        SetGlobalManager(kScriptMapperSlot, m_Mapper);
    }
    // The shaders go first, while the mapper is still installed, because a destroyed shader is
    // removed from the mapper's index. The slot is restored before the mapper is destroyed, so it
    // never points to a dead object.
    void TearDown() override
    {
        for (Shader* shader : m_Shaders)
            DestroyObjectLocked(shader);
        SetGlobalManager(kScriptMapperSlot, m_Previous);
        DestroyObjectLocked(m_Mapper);
    }

    // The text is parsed before the shader is added, as its name comes from the parsed
    // declaration. The shader is destroyed in TearDown unless the test takes it out of m_Shaders.
    Shader* AddShader(const std::string& text, int hideFlags = 0)
    {
        Shader* shader = NewTestObject<Shader>();
        shader->SetScript(text);
        shader->SetHideFlags(hideFlags);
        m_Mapper->AddShader(shader);
        m_Shaders.push_back(shader);
        return shader;
    }

    static std::string Named(const std::string& name)
    {
        return "Shader \"" + name + "\" { SubShader { Pass { } } }";
    }

    ScriptMapper* m_Mapper = nullptr;
    Object* m_Previous = nullptr;
    std::vector<Shader*> m_Shaders;
};

TEST_F(ShaderLookup, ParsedTextIsSupportedAndNamedByItsDeclaration)
{
    Shader* shader = AddShader(kUnlitShader);
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_STREQ(shader->GetName(), "Unlit");
    EXPECT_NE(shader->GetIntShader(), Shader::GetErrorShader());
    EXPECT_EQ(m_Mapper->FindShader("Unlit"), shader);
}

TEST_F(ShaderLookup, UnparsableTextFallsBackToTheErrorShader)
{
    // A SubShader without a Pass does not parse. The shader object still exists and draws with the
    // shared error shader, but reports itself as unsupported.
    Shader* shader = AddShader("Shader \"Broken\" { SubShader { } }");
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(shader->GetIntShader(), Shader::GetErrorShader());
    ASSERT_NE(Shader::GetErrorShader(), nullptr);
    EXPECT_EQ(Shader::GetErrorShader()->GetSubShaders().size(), 1u);
    // Fixing the text makes it usable again.
    EXPECT_TRUE(shader->SetScript(kUnlitShader));
}

TEST_F(ShaderLookup, TheErrorShaderDrawsMagenta)
{
    ScopedRecordingDevice scoped;
    Shader* shader = AddShader("Shader \"Broken\" { SubShader { } }");
    ASSERT_FALSE(shader->IsSupported());
    Glazier::Pass& pass = *shader->GetIntShader()->GetSubShaders()[0]->GetPasses()[0];
    ASSERT_TRUE(pass.IsSupported(nullptr));
    pass.Apply(nullptr);
    const auto* combiners = dynamic_cast<const RecordedCombiners*>(scoped.device.lastCombiners);
    ASSERT_NE(combiners, nullptr);
    ASSERT_EQ(combiners->stages.size(), 1u);
    const Glazier::PassTextureStage& stage = combiners->stages[0];
    EXPECT_EQ(stage.colorCombiner, 0x01020000u) << "the colour is the stage's constant";
    // With no property sheet the value resolves to the constant in the shader itself: red and blue
    // at 1 and green at 0, which is magenta.
    EXPECT_EQ(Glazier::ResolveVectorProperty(nullptr, stage.constantColor), Vector4f(1, 0, 1, 1));
}

TEST_F(ShaderLookup, ShadowOnlySubShadersDrawMagentaWithoutFixedFunction)
{
    ScopedRecordingDevice scoped;
    const DeviceCaps saved = GetGraphicsCaps();
    // The setting has to be off while AddShader parses, as the passes are chosen then. It is put
    // back before the checks, so a failed assertion cannot leave it changed for other tests.
    GetGraphicsCaps().hasFixedFunction = false;
    Shader* shader = AddShader("Shader \"Shadows\" { SubShader { Pass { } "
                               "Pass { Tags { \"LightMode\" = \"ShadowCaster\" } } } }");
    GetGraphicsCaps() = saved;
    EXPECT_TRUE(shader->IsSupported());
    const auto& passes = shader->GetIntShader()->GetSubShaders()[0]->GetPasses();
    ASSERT_EQ(passes.size(), 2u);
    // The plain pass needs fixed function, so it is replaced by the error shader's own pass, the
    // same object and not a copy. The shadow caster pass keeps its place as the second one.
    EXPECT_EQ(passes[0], Shader::GetErrorShader()->GetSubShaders()[0]->GetPasses()[0]);
    EXPECT_EQ(passes[1]->GetLightMode(), Glazier::kLightModeShadowCaster);
}

TEST_F(ShaderLookup, OldBuiltinNamesAreSearchedUnderTheirNewNames)
{
    Shader* specular = AddShader(Named("Specular"));
    // The leading space is part of the old name. " Glossy" is translated to "Specular", while
    // "Glossy" without the space is an ordinary name that nothing here uses.
    EXPECT_EQ(m_Mapper->FindShader(" Glossy"), specular);
    EXPECT_EQ(m_Mapper->FindShader("Glossy"), nullptr);
    EXPECT_EQ(m_Mapper->FindShader("Missing"), nullptr);
}

TEST_F(ShaderLookup, AVisibleShaderBeatsAHiddenBuiltinOfTheSameName)
{
    // The hidden shader is added first, so the result shows that visibility outranks order. Among
    // hidden ones alone, the first added wins, as the second half shows.
    AddShader(Named("Diffuse"), 13);
    Shader* visible = AddShader(Named("Diffuse"));
    EXPECT_EQ(m_Mapper->FindShader("Diffuse"), visible);

    Shader* firstHidden = AddShader(Named("Decal"), 13);
    AddShader(Named("Decal"), 13);
    EXPECT_EQ(m_Mapper->FindShader("Decal"), firstHidden);
}

TEST_F(ShaderLookup, DestroyedShadersLeaveTheIndex)
{
    Shader* shader = AddShader(kUnlitShader);
    // The list is emptied so that TearDown does not destroy the same shader a second time.
    m_Shaders.clear();
    DestroyObjectLocked(shader);
    EXPECT_EQ(m_Mapper->FindShader("Unlit"), nullptr);
}

TEST_F(ShaderLookup, TheMapIsStoredAndTheIndexRebuiltAfterReading)
{
    Shader* shader = AddShader(kUnlitShader);
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*m_Mapper);
    ScriptMapper* read = NewTestObject<ScriptMapper>();
    EXPECT_EQ(ReadObjectBytes(*read, bytes), bytes.size());
    // The stored form holds the map of shaders but not the name index; finishing the load rebuilds
    // it, so lookups by name have to wait for this call.
    read->FinishLoad(0);
    EXPECT_EQ(read->FindShader("Unlit"), shader);
    DestroyObjectLocked(read);
}

TEST_F(ShaderLookup, AFallbackWaitingForParsingIsParsedWhenNeeded)
{
    // As loaded on the loading thread: the text is there, the parse is not.
    Shader* base = AddShader(kUnlitShader);
    // AddShader has already parsed the text, so this first discards the result. The qualified call
    // below then sets the text through the base class, which does not parse, and ThreadAwake
    // leaves the shader marked as waiting.
    base->Parse("");
    base->TextAsset::SetScript(kUnlitShader, false);
    base->ThreadAwake();
    EXPECT_TRUE(base->IsWaitingForParsing());
    EXPECT_EQ(base->GetIntShader(), nullptr);

    // Resolving UsePass needs the passes of "Unlit", so parsing this shader triggers the pending
    // parse of the other one.
    Shader* user = AddShader("Shader \"User\" { SubShader { UsePass \"Unlit/BASE\" } }");
    EXPECT_TRUE(user->IsSupported());
    EXPECT_FALSE(base->IsWaitingForParsing());
    const Glazier::FoundShader found = FindShaderForFallback("Unlit");
    EXPECT_EQ(found.shader, base->GetIntShader());
    EXPECT_EQ(found.instanceID, base->GetInstanceID());
    // An unknown name gives a null shader and instance ID 0, so callers can test either.
    EXPECT_EQ(FindShaderForFallback("Nothing").shader, nullptr);
    EXPECT_EQ(FindShaderForFallback("Nothing").instanceID, 0);
}

TEST_F(ShaderLookup, ShadowPassesAreFoundByLightMode)
{
    // The caster's tag is written in lower case and still has to be found: light mode values match
    // without regard to case.
    Shader* shader = AddShader("Shader \"S\" { SubShader { Pass { } Pass { Tags { \"LightMode\" = \"shadowcaster\" } } "
                               "Pass { Tags { \"LightMode\" = \"ShadowCollector\" } } } }");
    ASSERT_NE(shader->GetShadowCasterPass(), nullptr);
    ASSERT_NE(shader->GetShadowCollectorPass(), nullptr);
    EXPECT_NE(shader->GetShadowCasterPass(), shader->GetShadowCollectorPass());
    EXPECT_EQ(AddShader(kUnlitShader)->GetShadowCasterPass(), nullptr);
}

TEST_F(ShaderLookup, GlobalMaximumLODHidesHigherSubShaders)
{
    Shader* shader = AddShader("Shader \"L\" { SubShader { LOD 300 Pass { } } }");
    const int previous = Shader::GetGlobalMaximumLOD();
    // The subshader's LOD of 300 is above the limit of 200, so none is chosen and the index is -1.
    // The limit is global and must be restored; the shader's own limit, set further down, has the
    // same effect on this shader alone.
    Shader::SetGlobalMaximumLOD(200);
    EXPECT_EQ(shader->GetIntShader()->GetChosenSubShader(0), -1);
    Shader::SetGlobalMaximumLOD(previous);
    EXPECT_EQ(shader->GetIntShader()->GetChosenSubShader(0), 0);
    shader->SetMaximumLOD(100);
    EXPECT_EQ(shader->GetMaximumLOD(), 100);
    EXPECT_EQ(shader->GetIntShader()->GetChosenSubShader(0), -1);
}

TEST_F(ShaderLookup, ReloadAllParsesEveryShaderAgainAndKeepsTheDefault)
{
    Shader* shader = AddShader(kUnlitShader);
    Shader* fallback = AddShader(Named("Base"));
    Shader* user = AddShader("Shader \"User\" { SubShader { Pass { } } Fallback \"Base\" }");
    // The default shader is built in, hidden and unsupported, so what it draws with is the error
    // shader. After the reload it must still point to the error shader that is current then.
    Shader* defaultShader = Shader::GetDefault();
    EXPECT_EQ(Shader::GetDefault(), defaultShader);
    EXPECT_EQ(defaultShader->GetHideFlags(), 13);
    EXPECT_FALSE(defaultShader->IsSupported());

    // "User" falls back to "Base", so reloading has to cope with shaders that need one another
    // while all of them are being parsed again.
    Shader::ReloadAll();
    for (Shader* reloaded : {shader, fallback, user})
    {
        EXPECT_TRUE(reloaded->IsSupported());
        EXPECT_FALSE(reloaded->IsWaitingForParsing());
        EXPECT_NE(reloaded->GetIntShader(), nullptr);
    }
    EXPECT_EQ(defaultShader->GetIntShader(), Shader::GetErrorShader());
}

// Records every reference a scan visits, with its meta flags.
class ReferenceRecorder : public GenerateIDFunctor
{
public:
    // Returning the ID unchanged means the scan only observes; a different value would be written
    // back as the new reference.
    int MapInstanceID(int instanceID, std::uint32_t metaFlags) override
    {
        references.emplace_back(instanceID, metaFlags);
        return instanceID;
    }
    // Kept in the order visited and with repeats, since the test compares both.
    std::vector<std::pair<int, std::uint32_t>> references;
};

TEST_F(ShaderLookup, ReferenceScansReachTheFallbackAndDependencyShaders)
{
    Shader* base = AddShader(Named("Base"));
    Shader* helper = AddShader(Named("Helper"));
    Shader* user = AddShader("Shader \"User\" { SubShader { Pass { } } Dependency \"D\" = \"Helper\" Fallback \"Base\" }");
    ReferenceRecorder recorder;
    PPtrRemapTransfer transfer(kNoTransferInstructionFlags, false);
    transfer.SetGenerateIDFunctor(&recorder);
    // The shader's references come from names resolved at parse time, and the scan has to report
    // them so that the shaders named are kept with this one. Base is visited twice and Helper
    // once, each time with meta flag 1.
    user->VirtualTransfer(transfer);
    const std::vector<std::pair<int, std::uint32_t>> expected = {
        {base->GetInstanceID(), 1u}, {helper->GetInstanceID(), 1u}, {base->GetInstanceID(), 1u}};
    EXPECT_EQ(recorder.references, expected);
}
} // namespace
