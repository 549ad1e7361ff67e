/*
 * Runs managed test cases on a native texture, then checks on the native side what the scripts
 * changed. A managed case returns an empty string when it passes, and any other text shows up as
 * the failure message. SetUp saves two texture settings that are shared by the whole engine, and
 * TearDown puts them back, so a case may change them without affecting later tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Graphics/TextureSettings.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "tests/Runtime/ExportGenerated/RenderingBindingTest.h"

// The texture bindings from C#, on an 8 x 4 texture made here.
class TextureBindingTest : public RenderingBindingTest
{
protected:
    void SetUp() override
    {
        RenderingBindingTest::SetUp();
        m_PreviousAnisoMode = Texture::GetAnisoMode();
        m_PreviousLimit = Texture::GetMasterTextureLimit();
        m_Texture = NewTestObject<Texture2D>();
        ASSERT_TRUE(m_Texture->InitTexture(8, 4, kTexFormatARGB32, 0, 1));
    }
    void TearDown() override
    {
        // Null here means that a case has already seen its texture destroyed.
        if (m_Texture != nullptr)
            DestroySingleObject(m_Texture);
        Texture::SetGlobalAnisoLimits(m_PreviousAnisoMode);
        Texture::SetMasterTextureLimit(m_PreviousLimit, false);
        RenderingBindingTest::TearDown();
    }

    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RenderingBindingTest::Run("TextureCases", method, arguments);
    }

    Texture2D* m_Texture = nullptr;

private:
    int m_PreviousAnisoMode = 0;
    int m_PreviousLimit = 0;
};

TEST_F(TextureBindingTest, SizesSettingsAndADestroyedTexture)
{
    EXPECT_EQ(Run("SizesAndSettings", {WrapNativeObject(m_Texture)}), "");
    EXPECT_EQ(m_Texture->GetSettings().m_FilterMode, 2);
    EXPECT_EQ(m_Texture->GetSettings().m_WrapMode, 1);
    EXPECT_EQ(Run("DestroyedTextureRaises", {WrapNativeObject(m_Texture)}), "");
    // The texture is gone by now, so the pointer is cleared to keep TearDown from destroying it
    // again.
    m_Texture = nullptr;
}

// Forced anisotropy lifts a loaded texture's level 1 to 9.
TEST_F(TextureBindingTest, ForcedAnisotropyAppliesToLoadedTextures)
{
    m_Texture->SetAnisoLevel(1);
    EXPECT_EQ(Run("EngineWideSettings"), "");
    EXPECT_EQ(Texture::GetAnisoMode(), 2);
    EXPECT_EQ(m_Texture->GetSettings().EffectiveAnisoLevel(), 9);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);
}
