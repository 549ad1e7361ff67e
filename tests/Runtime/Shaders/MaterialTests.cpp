/*
 * Exercises materials against real shaders parsed from short texts: defaults, writes, colour
 * conversion, per-renderer copies, render queues, serialization and pass setup. A material keeps
 * two sets of values that these tests tell apart: the saved properties, which are what gets
 * stored, and a working sheet, which the getters read. The fixture owns the objects made through
 * its helpers and destroys them after the test, materials ahead of their shaders. It also restores
 * the global colour space.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
constexpr char kColoredShader[] =
    "Shader \"Colored\" { Properties { _Color (\"Color\", Color) = (1,1,1,1) _Gloss (\"Gloss\", Float) = 0.25 "
    "_MainTex (\"Base\", 2D) = \"white\" {} } SubShader { Tags { \"Queue\" = \"Transparent\" } "
    "Pass { Color [_Color] } } }";
} // namespace

// Shaders and materials made for one test and destroyed after it.
class MaterialTest : public ::testing::Test
{
protected:
    // Walks the list from the front, which reaches materials before the shaders they point to. The
    // colour space is process-wide, so a test that switched it would otherwise change the results
    // of later ones.
    ~MaterialTest() override
    {
        for (Object* object : m_Objects)
            DestroyObjectLocked(object);
        SetActiveColorSpace(m_ColorSpace);
    }

    Shader* MakeShader(const char* text)
    {
        Shader* shader = NewTestObject<Shader>();
        shader->SetScript(text);
        m_Objects.push_back(shader);
        return shader;
    }

    // Inserting at the front, while shaders are appended at the back, is what gives the destructor
    // its order. Objects passed here must not be destroyed by the test as well.
    Material* Keep(Material* material)
    {
        m_Objects.insert(m_Objects.begin(), material);
        return material;
    }

    // A material made from shader text brings a shader object of its own,
    // which outlives the material unless destroyed with it.
    Material* KeepWithShader(Material* material)
    {
        m_Objects.push_back(material->GetShader());
        return Keep(material);
    }

    // The shader is registered for cleanup by MakeShader and the material by Keep, so a test may
    // simply drop the pointer.
    Material* MakeMaterial(const char* text = kColoredShader)
    {
        return Keep(Material::CreateMaterial(*MakeShader(text), 0));
    }

    const int color = FastPropertyName("_Color").index;
    const int gloss = FastPropertyName("_Gloss").index;

private:
    std::vector<Object*> m_Objects;
    // Read when the fixture is constructed, before the test body can change it.
    int m_ColorSpace = GetActiveColorSpace();
};

TEST_F(MaterialTest, MadeFromAShaderWithItsDefaultsAndQueue)
{
    Material* material = MakeMaterial();
    EXPECT_STREQ(material->GetName(), "Colored");
    EXPECT_FLOAT_EQ(material->GetFloat(gloss), 0.25f);
    // The shader's Transparent queue tag resolves to 3000; no queue was set on the material
    // itself.
    EXPECT_EQ(material->GetRenderQueue(), 3000);
    ASSERT_NE(material->GetSavedProperties().FindFloat(gloss), nullptr);
    EXPECT_NE(material->GetSavedProperties().FindTexEnv(FastPropertyName("_MainTex").index), nullptr);
    EXPECT_EQ(material->GetSavedProperties().FindColor(FastPropertyName("_MainTex_ST").index), nullptr)
        << "texture companions are not saved as colours";
    EXPECT_EQ(material->GetPassCount(), 1);
    // The tag is declared as "Queue", so this also shows that tag names match without regard to
    // case. The last argument comes back when the tag is absent, as on the next line.
    EXPECT_EQ(material->GetTag("QUEUE", true, "none"), "Transparent");
    EXPECT_EQ(material->GetTag("RenderType", false, "none"), "none");
}

TEST_F(MaterialTest, MissingPropertiesReadAsDefaults)
{
    Material* material = MakeMaterial();
    const int missing = FastPropertyName("_Missing").index;
    EXPECT_FALSE(material->HasProperty(missing));
    EXPECT_EQ(material->GetFloat(missing), 0.0f);
    const ColorRGBAf none = material->GetColor(missing);
    EXPECT_EQ(none.r + none.g + none.b + none.a, 0.0f);
    // Element 15 is the last one on the diagonal: 1 in an identity matrix, 0 in a zeroed one. A
    // missing matrix therefore does not read as zeros, unlike a missing float or colour.
    EXPECT_EQ(material->GetMatrix(missing).m_Data[15], 1.0f);
    EXPECT_EQ(material->GetTextureScale(missing), Vector2f(1, 1));
    EXPECT_EQ(material->GetTextureOffset(missing), Vector2f(0, 0));
    EXPECT_EQ(material->GetTexture(missing), nullptr);
}

TEST_F(MaterialTest, WritesReachSavedValuesOnlyForSavedNames)
{
    Material* material = MakeMaterial();
    material->SetFloat(gloss, 0.75f);
    EXPECT_FLOAT_EQ(*material->GetSavedProperties().FindFloat(gloss), 0.75f);
    const int extra = FastPropertyName("_Extra").index;
    // The shader does not declare this name, so the value reaches the working sheet and can be
    // read back, but no saved entry is created and it would not be stored with the material.
    material->SetFloat(extra, 2.0f);
    EXPECT_FLOAT_EQ(material->GetFloat(extra), 2.0f);
    EXPECT_EQ(material->GetSavedProperties().FindFloat(extra), nullptr);

    const int texture = FastPropertyName("_MainTex").index;
    material->SetTextureScale(texture, 2.0f, 3.0f);
    // Component 3 is the y offset. Setting it must leave the scale written just before, and the x
    // offset, as they were.
    material->SetTextureSTComponent(texture, 3, 0.5f);
    EXPECT_EQ(material->GetSavedProperties().FindTexEnv(texture)->m_Scale, Vector2f(2, 3));
    EXPECT_EQ(material->GetSavedProperties().FindTexEnv(texture)->m_Offset, Vector2f(0, 0.5f));
    EXPECT_EQ(material->GetTextureOffset(texture), Vector2f(0, 0.5f));
}

TEST_F(MaterialTest, LinearColorsAreConvertedBothWays)
{
    Material* material = MakeMaterial();
    SetActiveColorSpace(kLinearColorSpace);
    // The sheet holds linear values while the interface speaks gamma: 0.5 is stored as ((0.5 +
    // 0.055) / 1.055)^2.4, about 0.214, and GetColor converts it back to 0.5.
    material->SetColor(color, ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
    const Vector4f stored = material->GetProperties().GetVector(color);
    EXPECT_NEAR(stored.x, 0.214f, 0.002f);
    EXPECT_FLOAT_EQ(stored.w, 0.5f) << "alpha is not converted";
    EXPECT_NEAR(material->GetColor(color).r, 0.5f, 1e-5f);

    // The colour is set again after the switch because the sheet still holds the linear value from
    // before; in gamma space it is stored unchanged.
    SetActiveColorSpace(kGammaColorSpace);
    material->SetColor(color, ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_FLOAT_EQ(material->GetProperties().GetVector(color).x, 0.5f);
    EXPECT_FLOAT_EQ(material->GetColor(color).r, 0.5f);
}

TEST_F(MaterialTest, InstancesAreMadeOncePerRenderer)
{
    Material* shared = MakeMaterial();
    shared->SetFloat(gloss, 0.5f);
    Material* instance = Keep(Material::GetInstantiatedMaterial(shared, 42, true));
    ASSERT_NE(instance, shared);
    EXPECT_STREQ(instance->GetName(), "Colored (Instance)");
    EXPECT_EQ(instance->GetOwnerRenderer(), 42);
    EXPECT_FLOAT_EQ(instance->GetFloat(gloss), 0.5f);
    // An instance that already belongs to renderer 42 is returned as it is. Copying it again would
    // lose its identity and add a second "(Instance)" to the name.
    EXPECT_EQ(Material::GetInstantiatedMaterial(instance, 42, true), instance);
    EXPECT_STREQ(instance->GetName(), "Colored (Instance)");

    instance->SetFloat(gloss, 1.0f);
    EXPECT_FLOAT_EQ(shared->GetFloat(gloss), 0.5f) << "the copy has its own sheet";
    // Nothing on the shared material remembers the first copy, so asking with the shared one makes
    // another. A caller has to hold on to the instance it was given.
    Material* second = Keep(Material::GetInstantiatedMaterial(shared, 42, true));
    EXPECT_NE(second, instance);
}

TEST_F(MaterialTest, ExplicitQueuesSurviveShaderChanges)
{
    Material* follows = MakeMaterial();
    Material* pinned = MakeMaterial();
    pinned->SetRenderQueue(2500);
    Shader* opaque = MakeShader("Shader \"Opaque\" { SubShader { Pass { } } }");
    // The new shader has no queue tag, which means 2000. The material without a queue of its own
    // moves from 3000 to 2000, while the one set to 2500 stays there.
    follows->SetShader(opaque);
    pinned->SetShader(opaque);
    EXPECT_EQ(follows->GetRenderQueue(), 2000);
    EXPECT_EQ(pinned->GetRenderQueue(), 2500);
}

TEST_F(MaterialTest, LODChangesPinTheQueueOfTheShadersMaterials)
{
    Material* material = MakeMaterial();
    Shader* shader = material->GetShader();
    // Changing the LOD limit writes the current queue, 3000, into the materials using this shader
    // and marks it as explicit, so a later shader change would no longer move it.
    shader->SetMaximumLOD(100);
    EXPECT_EQ(material->GetStoredRenderQueue(), 3000u | Material::kExplicitQueueBit);
}

TEST_F(MaterialTest, StoredFormRoundTripsAndReadingReplaces)
{
    Material* material = MakeMaterial();
    material->SetFloat(gloss, 0.5f);
    // Written straight into the saved map, since SetFloat would not create a saved entry for an
    // undeclared name. It stands for data left over from a different shader.
    material->GetSavedProperties().m_Floats[SerializedPropertyName {FastPropertyName("_Undeclared")}] = 9.0f;
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*material);

    Material* other = MakeMaterial("Shader \"Other\" { Properties { _Only (\"\", Float) = 1 } SubShader { Pass { } } }");
    ReadObjectBytes(*other, bytes);
    // The second read goes into an object that is already filled, so entries that were added to
    // instead of replaced would show up in the byte comparison at the end.
    ReadObjectBytes(*other, bytes);
    // Loading must be finished before the sheet is looked at: reading fills the saved properties,
    // and the values checked below through GetFloat and HasProperty come from the sheet.
    other->FinishLoad(0);
    EXPECT_EQ(other->GetSavedProperties().FindFloat(FastPropertyName("_Only").index), nullptr)
        << "reading leaves nothing of what was there";
    ASSERT_NE(other->GetSavedProperties().FindFloat(FastPropertyName("_Undeclared").index), nullptr);
    EXPECT_EQ(other->GetShader(), material->GetShader());
    EXPECT_FLOAT_EQ(other->GetFloat(gloss), 0.5f);
    EXPECT_FALSE(other->HasProperty(FastPropertyName("_Undeclared").index))
        << "the sheet holds only what the shader declares";
    // The undeclared float is part of these bytes, so data the current shader does not know
    // survives a load and save.
    EXPECT_EQ(WriteObjectBytes(*other), bytes);
}

TEST_F(MaterialTest, SetPassAppliesTheShadersPass)
{
    ScopedRecordingDevice scoped;
    Material* material = MakeMaterial();
    material->SetColor(color, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_NE(material->SetPass(0), nullptr);
    EXPECT_EQ(scoped.device.lastColor, Vector4f(0, 1, 0, 1));
    // The shader has a single pass, so index 5 is out of range and gives null.
    EXPECT_EQ(material->SetPass(5), nullptr);

    // Both calls return one shared object, so it is not given to Keep, which would destroy it at
    // the end of this test.
    Material* blank = Material::GetBlankMaterial();
    EXPECT_EQ(blank, Material::GetBlankMaterial());
    EXPECT_EQ(blank->GetHideFlags(), 13);
    EXPECT_EQ(blank->GetShader(), Shader::GetDefault());
}

TEST_F(MaterialTest, CopiesCarryShaderAndValues)
{
    // CreateWithShaderText makes the shader itself, so both objects have to be registered for
    // cleanup.
    Material* fromText = KeepWithShader(Material::CreateWithShaderText(kColoredShader, 0));
    EXPECT_STREQ(fromText->GetName(), "Colored");
    ASSERT_TRUE(fromText->GetShader()->IsSupported());
    fromText->SetFloat(gloss, 0.5f);

    Material* copy = Keep(Material::CreateCopy(*fromText, 0));
    EXPECT_EQ(copy->GetShader(), fromText->GetShader());
    EXPECT_FLOAT_EQ(copy->GetFloat(gloss), 0.5f);

    Material* other = MakeMaterial();
    other->SetRenderQueue(1234);
    // Values are copied, but the queue of 1234 set just above stays. The write after it shows that
    // the two materials share no storage.
    other->CopyPropertiesFrom(*fromText);
    EXPECT_FLOAT_EQ(other->GetFloat(gloss), 0.5f);
    EXPECT_EQ(other->GetRenderQueue(), 1234) << "an explicit queue survives copied properties";
    other->SetFloat(gloss, 0.1f);
    EXPECT_FLOAT_EQ(fromText->GetFloat(gloss), 0.5f) << "the copied sheet is the material's own";
}
