#include <gtest/gtest.h>

#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Misc/PlayerDataTest.h"

namespace
{
// A player started on a data folder the tool wrote finds the built-in
// shaders by the names their texts declare, as Shader.Find and the camera's
// depth textures look them up, old built-in names included.
using BuiltinShaderLookupTest = PlayerDataTest;

TEST_F(BuiltinShaderLookupTest, ThePlayersScriptMapperFindsTheBuiltinShadersByName)
{
    m_BundleLayout = true;
    WriteData();
    ASSERT_TRUE(StartPlayer());
    ScriptMapper* mapper = GetScriptMapper();
    ASSERT_NE(mapper, nullptr);
    for (const char* name : {"Diffuse", "Transparent/Cutout/Bumped Specular", "Hidden/Camera-DepthTexture",
                             "Hidden/Camera-DepthNormalTexture", "Particles/Additive", "RenderFX/Skybox"})
    {
        const Shader* shader = mapper->FindShader(name);
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_EQ(shader->GetScriptName(), name);
    }
    const Shader* renamed = mapper->FindShader(" Glossy");
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->GetScriptName(), "Specular");
}
} // namespace
