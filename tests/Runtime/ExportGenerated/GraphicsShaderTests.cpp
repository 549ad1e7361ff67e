/*
 * Exercises the shader bindings: property names and IDs, shader settings, keywords, global values
 * and warmup. Each test starts with a new script mapper in the global slot that holds one parsed
 * shader, and checks results against the engine's own name table, keyword set and global property
 * sheet. Those tables are shared by the whole process, so teardown restores the mapper and the
 * level-of-detail limit, while the keyword test saves and restores the keyword state itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/TexEnv.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsBindingHelpers.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ManagedObjectHeader.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tests/Runtime/ExportGenerated/RenderingBindingTest.h"

// The shader bindings from C#, with one shader in a fresh script mapper.
class ShaderBindingTest : public RenderingBindingTest
{
protected:
    void SetUp() override
    {
        RenderingBindingTest::SetUp();
        m_PreviousMapper = GetGlobalManager(kScriptMapperSlot);
        m_Mapper = NewTestObject<ScriptMapper>();
        SetGlobalManager(kScriptMapperSlot, m_Mapper);
        m_Shader = NewTestObject<Shader>();
        // The shader's name stands in this text, so it is parsed before it is added to the mapper.
        m_Shader->SetScript("Shader \"Bind/Probe\" { SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { } } }");
        m_Mapper->AddShader(m_Shader);
        m_PreviousLOD = Shader::GetGlobalMaximumLOD();
    }
    void TearDown() override
    {
        Shader::SetGlobalMaximumLOD(m_PreviousLOD);
        // Null when the test has already seen the shader destroyed from C#; destroying it again
        // here would use a dead pointer.
        if (m_Shader != nullptr)
            DestroySingleObject(m_Shader);
        // The earlier mapper goes back into the slot before the one made for the test is
        // destroyed.
        SetGlobalManager(kScriptMapperSlot, m_PreviousMapper);
        DestroySingleObject(m_Mapper);
        RenderingBindingTest::TearDown();
    }

    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RenderingBindingTest::Run("ShaderCases", method, arguments);
    }

    ScriptMapper* m_Mapper = nullptr;
    Shader* m_Shader = nullptr;
    int m_PreviousLOD = 0;

private:
    Object* m_PreviousMapper = nullptr;
};

// Names are remembered by their managed string; a string at the same address
// with another text (as when the collector hands a freed string's place to a
// new one) is interned afresh.
TEST_F(ShaderBindingTest, ARememberedNameIsCheckedByItsText)
{
    MonoString* name = mono_string_new(mono_domain_get(), "_Remembered1");
    const int first = PropertyNameToID(name);
    EXPECT_EQ(first, FastPropertyName("_Remembered1").index);
    EXPECT_EQ(PropertyNameToID(name), first);
    // Overwrites the last character in place: the underscore and the ten letters of Remembered
    // take units 0 to 10, so the digit is unit 11. Address and length stay the same, and only a
    // comparison of the text can tell the names apart.
    const_cast<mono_unichar2*>(ManagedStringUnits(name))[11] = '2';
    EXPECT_EQ(PropertyNameToID(name), FastPropertyName("_Remembered2").index);
    EXPECT_NE(PropertyNameToID(name), first);
}

TEST_F(ShaderBindingTest, PropertyIDsMatchTheEnginesForTheSameBytes)
{
    // The bytes c3 a9 are the UTF-8 form of an accented e, so the managed name has to be converted
    // to UTF-8 to get the same ID.
    int accented = FastPropertyName("_Caf\xc3\xa9").index;
    // Lengths of 255 and 256 sit on either side of the step from short to long names, so both ways
    // of handling a name are covered.
    int longestShort = FastPropertyName(std::string(255, 'p').c_str()).index;
    int firstLong = FastPropertyName(std::string(256, 'p').c_str()).index;
    EXPECT_EQ(Run("PropertyIDs", {&accented, &longestShort, &firstLong}), "");
}

TEST_F(ShaderBindingTest, SettingsLookupsAndADestroyedShader)
{
    EXPECT_EQ(Run("ShaderSettings", {WrapNativeObject(m_Shader)}), "");
    // Both limits are read before the next call, after which the shader can no longer be used.
    EXPECT_EQ(m_Shader->GetMaximumLOD(), 250);
    EXPECT_EQ(Shader::GetGlobalMaximumLOD(), 400);
    EXPECT_EQ(Run("DestroyedShaderRaises", {WrapNativeObject(m_Shader)}), "");
    m_Shader = nullptr;
}

// A full keyword table hands out no index, so a new name changes nothing.
TEST_F(ShaderBindingTest, KeywordsSetTheirBitAndAFullTableChangesNothing)
{
    ShaderKeywordSet& keywords = GetGlobalShaderKeywords();
    // keywords refers to the live set, so this has to be a copy for the last line of the test to
    // put back.
    const ShaderKeywordSet previous = keywords;
    CleanupShaderKeywords();
    // Creating the keyword natively first tells the test which bit the managed calls should
    // change.
    const int index = GetOrCreateShaderKeyword("BIND_PROBE_ON");
    EXPECT_EQ(Run("Keywords", {Text("BIND_PROBE_ON")}), "");
    EXPECT_TRUE(keywords.IsEnabled(index));
    EXPECT_EQ(Run("DisableKeyword", {Text("BIND_PROBE_ON")}), "");
    EXPECT_FALSE(keywords.IsEnabled(index));

    // The empty loop adds new names until the returned index reaches kMaxShaderKeywords, which
    // means that no place was left.
    for (int i = 0; GetOrCreateShaderKeyword(("BIND_FILL_" + std::to_string(i)).c_str()) < kMaxShaderKeywords; ++i)
    {
    }
    const ShaderKeywordSet full = keywords;
    EXPECT_EQ(Run("Keywords", {Text("BIND_ONE_TOO_MANY")}), "");
    EXPECT_EQ(keywords, full);
    // Removes the filler names before the old bits return, so later tests do not meet a full
    // table.
    CleanupShaderKeywords();
    keywords = previous;
}

TEST_F(ShaderBindingTest, GlobalValuesGoIntoTheGlobalSheet)
{
    Texture2D* texture = NewTestObject<Texture2D>();
    EXPECT_EQ(Run("GlobalValues", {WrapNativeObject(texture)}), "");
    const Glazier::PropertySheet& sheet = *Glazier::GetGlobalProperties();
    // Exact comparison works here because 0.5, 0.25, 0.75 and 7 all have exact binary forms.
    EXPECT_EQ(sheet.GetFloat(FastPropertyName("_BindFloat").index), 0.5f);
    EXPECT_EQ(sheet.GetVector(FastPropertyName("_BindColor").index), Vector4f(0.25f, 0.5f, 0.75f, 1));
    EXPECT_EQ(sheet.GetMatrices().at(FastPropertyName("_BindMatrix").index).Get(1, 3), 7.0f);
    EXPECT_EQ(sheet.GetTexEnv(FastPropertyName("_BindAbsentTex").index), nullptr) << "no texture is made";
    EXPECT_EQ(sheet.GetTexEnv(FastPropertyName("_BindNullTex").index), nullptr);
    const Glazier::TexEnv* texEnv = sheet.GetTexEnv(FastPropertyName("_BindTex").index);
    ASSERT_NE(texEnv, nullptr);
    EXPECT_EQ(texEnv->GetTexGenMode(), 4);
    // Not the identity, so the placement set from C# stayed with the texture.
    EXPECT_FALSE(texEnv->IsIdentity());
    DestroySingleObject(texture);
}

TEST_F(ShaderBindingTest, WarmupReportsWhatItPrepared)
{
    testing::internal::CaptureStdout();
    // The result is kept and checked only after the capture ends, so that a failure message is not
    // swallowed with the captured output.
    const std::string failure = Run("Warmup");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(failure, "");
    EXPECT_NE(output.find("Shader warmup: "), std::string::npos) << output;
}
