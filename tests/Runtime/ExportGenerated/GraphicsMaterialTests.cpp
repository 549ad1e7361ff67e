/*
 * Exercises the material bindings from C#: setting passes, reading and writing properties,
 * blending, copying, tags, and making and unloading materials. Shaders are compiled from text in
 * the test, so each case knows exactly which passes, properties and tags exist. Materials made
 * through the fixture are listed and destroyed in teardown together with their shaders, while the
 * unload test tracks its pair by instance ID. What managed cases cannot see, such as the property
 * sheet or the last set pass, is checked natively after they return.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsLastPass.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/GarbageCollectSharedAssets.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/ExportGenerated/RenderingBindingTest.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// Gives one colour, one float and one texture, each with a default; _Gloss starts at 0.25, so a
// test value like 1 or 0.875 is clearly a written one.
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
            // The shader has to be fetched before its material is destroyed, as it is reached
            // through the material. This also means two listed materials must not share a shader.
            Shader* shader = material->GetShader();
            DestroySingleObject(material);
            DestroySingleObject(shader);
        }
        // The last pass is global state; left set, it would refer to a shader destroyed just
        // above.
        LastSetPassShader = 0;
        LastSetPassChannels = nullptr;
        RenderingBindingTest::TearDown();
    }

    Material* Make(const std::string& shaderText)
    {
        Material* material = Material::CreateWithShaderText(shaderText, 0);
        // Registers the material for teardown, so tests must not destroy what they get from here.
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
    // A value no pass set here, so an unchanged variable proves that a refused pass recorded
    // nothing.
    LastSetPassShader = kEarlierShader;
    LogCapture log;
    EXPECT_EQ(Run("SetPassOutOfRange", {WrapNativeObject(material)}), "");
    EXPECT_TRUE(log.Contains("Trying to access pass -1, but material 'M' subshader (0) has only 2 valid passes."));
    EXPECT_TRUE(log.Contains("Trying to access pass 2, but material 'M' subshader (0) has only 2 valid passes."));
    EXPECT_EQ(LastSetPassShader, kEarlierShader);

    // Pass 0 is in range, so the same variable must now change to the material's shader. The index
    // goes in by address, as value types do.
    int first = 0;
    EXPECT_EQ(Run("SetPassAt", {WrapNativeObject(material), &first}), "");
    EXPECT_EQ(LastSetPassShader, material->GetShader()->GetInstanceID());
    EXPECT_NE(LastSetPassChannels, nullptr);
}

TEST_F(MaterialBindingTest, AbsentPropertiesAndRoundTrips)
{
    Material* material = Make(kPropertiesShader);
    Material* other = Make("Shader \"Bind/Other\" { SubShader { Tags { \"Queue\" = \"Overlay\" } Pass { } } }");
    EXPECT_EQ(Run("AbsentPropertiesReadTheDefaults", {WrapNativeObject(material)}), "");
    EXPECT_EQ(Run("ValuesAndTheQueue", {WrapNativeObject(material), WrapNativeObject(other->GetShader())}), "");
    // The stored queue holds the number 3000 together with the bit that marks it as set
    // explicitly, so comparing with 3000 alone would fail.
    EXPECT_EQ(material->GetStoredRenderQueue(), 3000u | Material::kExplicitQueueBit);
}

// Only the start's floats and vectors are blended, into the destination's
// sheet only; a value the end lacks counts as zero.
TEST_F(MaterialBindingTest, LerpBlendsTheStartsValuesIntoTheSheet)
{
    Material* destination = Make(kPropertiesShader);
    Material* start = Make(kPropertiesShader);
    Material* end = Make(kPropertiesShader);
    const int gloss = FastPropertyName("_Gloss").index;
    const int onlyEnd = FastPropertyName("_BindOnlyEnd").index;
    const int onlyStart = FastPropertyName("_BindOnlyStart").index;
    const int onlyStartVector = FastPropertyName("_BindOnlyStartVector").index;
    start->SetFloat(gloss, 1.0f);
    end->SetFloat(gloss, 3.0f);
    // Written straight into the sheet, because the shader declares no such property. That leaves
    // each of these names on one side of the blend.
    end->GetProperties().SetFloat(onlyEnd, 5.0f);
    start->GetProperties().SetFloat(onlyStart, 4.0f);
    start->GetProperties().SetVector(onlyStartVector, 4.0f, -8.0f, 0.0f, 2.0f);
    // The last blend of the case is halfway.
    EXPECT_EQ(Run("LerpClampsAndBlendsTheStartsValues",
                  {WrapNativeObject(destination), WrapNativeObject(start), WrapNativeObject(end)}),
              "");
    const Glazier::PropertySheet& blended = destination->GetProperties();
    // Halfway from 1 to 3 is 1 + (3 - 1) * 0.5 = 2.
    EXPECT_FLOAT_EQ(blended.GetFloat(gloss), 2.0f);
    // Counted in the map rather than read, which tells an absent value from a stored zero.
    EXPECT_EQ(blended.GetFloats().count(onlyEnd), 0u);
    // The end has no such value, so the blend runs from 4 to 0 and gives 2.
    EXPECT_FLOAT_EQ(blended.GetFloat(onlyStart), 2.0f);
    // Each component is halved towards zero: (4, -8, 0, 2) becomes (2, -4, 0, 1).
    EXPECT_EQ(blended.GetVector(onlyStartVector), Vector4f(2.0f, -4.0f, 0.0f, 1.0f));
    EXPECT_FALSE(end->GetProperties().HasProperty(onlyStart)) << "the end is read, never written";
    // Read through the material as well as the sheet, so the blended value is also what ordinary
    // callers get.
    EXPECT_FLOAT_EQ(destination->GetFloat(gloss), 2.0f);
}

TEST_F(MaterialBindingTest, SetFloatByARememberedNameStillChecksItsReceiver)
{
    // The case sets a float by a name used before; its checks are made on the managed side.
    EXPECT_EQ(Run("SetFloatByARememberedName", {WrapNativeObject(Make(kPropertiesShader))}), "");
}

TEST_F(MaterialBindingTest, CopyPropertiesFromANullMaterialOnlyLogs)
{
    Material* material = Make(kPropertiesShader);
    Material* source = Make(kPropertiesShader);
    // Differs from the default 0.25, so a copy that did nothing can be told from one that worked.
    source->SetFloat(FastPropertyName("_Gloss").index, 0.875f);
    LogCapture log;
    EXPECT_EQ(Run("CopyProperties", {WrapNativeObject(material), WrapNativeObject(source)}), "");
    std::size_t nullCopies = 0;
    for (const std::string& message : log.Messages())
        nullCopies += message == "Trying to copy properties from null material." ? 1 : 0;
    // Both count as null to the binding, so the same message is expected twice and the valid copy
    // adds none.
    EXPECT_EQ(nullCopies, 2u) << "a null and a destroyed argument";
}

TEST_F(MaterialBindingTest, TagsOfTheFirstOrEverySubshader)
{
    // The tag sits in the second subshader alone, so a search of the first finds nothing while a
    // search of them all finds "Opaque".
    Material* material = Make("Shader \"Bind/Tags\" { SubShader { Pass { } } "
                              "SubShader { Tags { \"RenderType\" = \"Opaque\" } Pass { } } }");
    EXPECT_EQ(Run("Tags", {WrapNativeObject(material)}), "");
}

// The pass a level change and Resources.UnloadUnusedAssets run: the shader
// made of a script's text belongs to its material, kept while a script holds
// the material and unloaded with it afterwards.
TEST_F(MaterialBindingTest, ATextMaterialAndItsShaderAreUnloadedTogether)
{
    MonoObject* made = nullptr;
    ASSERT_EQ(CallManagedStatic(ScriptClass("MaterialCases"), "HoldFromText",
                                {Text("Shader \"Bind/Unloaded\" { SubShader { Pass { } } }")}, &made),
              "");
    // The case hands back the instance ID instead of the material, so the test itself holds no
    // managed reference that could keep it alive.
    const int materialID = *static_cast<int*>(mono_object_unbox(made));
    auto* material = DynamicCast<Material>(LookUpLoadedObject(materialID));
    ASSERT_NE(material, nullptr);
    // Noted while the material is still loaded; after unloading there is nothing left to ask.
    const int shaderID = material->GetShaderInstanceID();
    ASSERT_NE(LookUpLoadedObject(shaderID), nullptr);
    // Standard output is captured around the collection, which keeps its messages out of the
    // test's own output.
    auto unloadUnused = [] {
        ::testing::internal::CaptureStdout();
        GarbageCollectSharedAssets(false);
        ::testing::internal::GetCapturedStdout();
    };

    unloadUnused();
    EXPECT_NE(LookUpLoadedObject(materialID), nullptr) << "held by the script";
    EXPECT_NE(LookUpLoadedObject(shaderID), nullptr) << "used by the held material";

    // Drops the script's reference, the one thing that changes between the two collections.
    EXPECT_EQ(Run("LetGo"), "");
    unloadUnused();
    EXPECT_EQ(LookUpLoadedObject(materialID), nullptr);
    EXPECT_EQ(LookUpLoadedObject(shaderID), nullptr);
    // Looks both IDs up again instead of using the earlier pointer, which no longer refers to a
    // live object once the unload has worked.
    for (int left : {materialID, shaderID})
        DestroyObjectImmediately(LookUpLoadedObject(left));
}

TEST_F(MaterialBindingTest, ScriptsMakeMaterialsOfTextShadersAndCopies)
{
    MonoObject* made = nullptr;
    EXPECT_EQ(CallManagedStatic(ScriptClass("MaterialCases"), "FromText",
                                {Text("Shader \"Bind/FromText\" { SubShader { Pass { } } }")}, &made),
              "");
    Material* material = static_cast<Material*>(ManagedToNativeOfClassID(made, Material::kClassID));
    ASSERT_NE(material, nullptr);
    // Made by the script rather than through Make, so it is listed by hand for teardown to destroy
    // it and its shader.
    m_Materials.push_back(material);

    Material* withProperties = Make(kPropertiesShader);
    EXPECT_EQ(Run("FromShaderAndMaterial", {WrapNativeObject(withProperties->GetShader())}), "");
}
