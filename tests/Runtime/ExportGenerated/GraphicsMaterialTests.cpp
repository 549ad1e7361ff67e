#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsLastPass.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/ExportGenerated/RenderingBindingTest.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
constexpr char kPropertiesShader[] =
    "Shader \"Bind/Properties\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) "
    "_Gloss (\"Gloss\", Float) = 0.25 _MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Pass { } } }";
} // namespace

// The material bindings from C#, on materials of shaders made here.
class MaterialBindingTest : public RenderingBindingTest
{
protected:
    void TearDown() override
    {
        for (Material* material : m_Materials)
        {
            Shader* shader = material->GetShader();
            DestroySingleObject(material);
            DestroySingleObject(shader);
        }
        LastSetPassShader = 0;
        LastSetPassChannels = nullptr;
        RenderingBindingTest::TearDown();
    }

    Material* Make(const std::string& shaderText)
    {
        Material* material = Material::CreateWithShaderText(shaderText, 0);
        m_Materials.push_back(material);
        return material;
    }

    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RenderingBindingTest::Run("MaterialCases", method, arguments);
    }

    std::vector<Material*> m_Materials;
};

TEST_F(MaterialBindingTest, SetPassChecksTheRangeBeforeRecordingThePass)
{
    Material* material = Make("Shader \"M\" { SubShader { Pass { } Pass { } } }");
    constexpr int kEarlierShader = 12345;
    LastSetPassShader = kEarlierShader;
    LogCapture log;
    EXPECT_EQ(Run("SetPassOutOfRange", {WrapNativeObject(material)}), "");
    EXPECT_TRUE(log.Contains("Trying to access pass -1, but material 'M' subshader (0) has only 2 valid passes."));
    EXPECT_TRUE(log.Contains("Trying to access pass 2, but material 'M' subshader (0) has only 2 valid passes."));
    EXPECT_EQ(LastSetPassShader, kEarlierShader);

    EXPECT_EQ(Run("SetFirstPass", {WrapNativeObject(material)}), "");
    EXPECT_EQ(LastSetPassShader, material->GetShader()->GetInstanceID());
    EXPECT_NE(LastSetPassChannels, nullptr);
}

TEST_F(MaterialBindingTest, AbsentPropertiesAndRoundTrips)
{
    Material* material = Make(kPropertiesShader);
    Material* other = Make("Shader \"Bind/Other\" { SubShader { Tags { \"Queue\" = \"Overlay\" } Pass { } } }");
    EXPECT_EQ(Run("AbsentPropertiesReadTheDefaults", {WrapNativeObject(material)}), "");
    EXPECT_EQ(Run("ValuesAndTheQueue", {WrapNativeObject(material), WrapNativeObject(other->GetShader())}), "");
    EXPECT_EQ(material->GetStoredRenderQueue(), 3000u | Material::kExplicitQueueBit);
}

// Only the start's floats are blended, into the destination's sheet only.
TEST_F(MaterialBindingTest, LerpBlendsTheStartsFloatsIntoTheSheet)
{
    Material* destination = Make(kPropertiesShader);
    Material* start = Make(kPropertiesShader);
    Material* end = Make(kPropertiesShader);
    const int gloss = FastPropertyName("_Gloss").index;
    const int onlyEnd = FastPropertyName("_BindOnlyEnd").index;
    start->SetFloat(gloss, 1.0f);
    end->SetFloat(gloss, 3.0f);
    end->GetProperties().SetFloat(onlyEnd, 5.0f);
    EXPECT_EQ(Run("LerpClampsAndBlendsTheStartsValues",
                  {WrapNativeObject(destination), WrapNativeObject(start), WrapNativeObject(end)}),
              "");
    EXPECT_FLOAT_EQ(destination->GetProperties().GetFloat(gloss), 2.0f);
    EXPECT_EQ(destination->GetProperties().GetFloats().count(onlyEnd), 0u);
    EXPECT_FLOAT_EQ(destination->GetFloat(gloss), 2.0f);
}

TEST_F(MaterialBindingTest, CopyPropertiesFromANullMaterialOnlyLogs)
{
    Material* material = Make(kPropertiesShader);
    Material* source = Make(kPropertiesShader);
    source->SetFloat(FastPropertyName("_Gloss").index, 0.875f);
    LogCapture log;
    EXPECT_EQ(Run("CopyProperties", {WrapNativeObject(material), WrapNativeObject(source)}), "");
    std::size_t nullCopies = 0;
    for (const std::string& message : log.Messages())
        nullCopies += message == "Trying to copy properties from null material." ? 1 : 0;
    EXPECT_EQ(nullCopies, 2u) << "a null and a destroyed argument";
}

TEST_F(MaterialBindingTest, TagsOfTheFirstOrEverySubshader)
{
    Material* material = Make("Shader \"Bind/Tags\" { SubShader { Pass { } } "
                              "SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { } } }");
    EXPECT_EQ(Run("Tags", {WrapNativeObject(material)}), "");
}

TEST_F(MaterialBindingTest, ScriptsMakeMaterialsOfTextShadersAndCopies)
{
    MonoObject* made = nullptr;
    EXPECT_EQ(CallManagedStatic(ScriptClass("MaterialCases"), "FromText",
                                {Text("Shader \"Bind/FromText\" { SubShader { Pass { } } }")}, &made),
              "");
    Material* material = static_cast<Material*>(ManagedToNativeOfClassID(made, Material::kClassID));
    ASSERT_NE(material, nullptr);
    m_Materials.push_back(material);

    Material* withProperties = Make(kPropertiesShader);
    EXPECT_EQ(Run("FromShaderAndMaterial", {WrapNativeObject(withProperties->GetShader())}), "");
}
