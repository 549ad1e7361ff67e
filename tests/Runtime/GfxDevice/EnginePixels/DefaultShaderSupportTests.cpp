// Every built-in shader row built for each device: all of them run on ES 2.0
// with every subshader they were written with (so no program failed to
// compile), and all but the program-only ones run on ES 1.1, where the lit
// surfaces fall back to their fixed-function subshaders.
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>

#include "External/glazier/Library/IntShader.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tools/datafolder/DefaultShaders.h"

namespace
{
// What the camera asks for only where programs run (depth textures), and
// the pre-pass and screen-space shadow shaders of a path these devices do
// not take.
const std::set<std::string> kProgramOnlyRows = {
    "Camera-DepthTexture.shader",          "Camera-DepthNormalTexture.shader",  "Internal-PrePassLighting.shader",
    "Internal-PrePassCollectShadows.shader", "Internal-CombineDepthNormals.shader", "Shadow-ScreenBlur.shader",
    "Shadow-ScreenBlurRotated.shader"};

std::size_t CountOf(const std::string& text, const std::string& word)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++count;
    return count;
}

using DefaultShaderSupportTest = EnginePixelTest;
INSTANTIATE_ON_BOTH_GL_DEVICES(DefaultShaderSupportTest);

TEST_P(DefaultShaderSupportTest, EveryShaderRowRunsOnTheDevicesItIsMeantFor)
{
    BuiltinResourceManager table;
    table.InitializeDefaultResources();
    for (const BuiltinResourceManager::Resource& row : table.GetResources())
    {
        if (row.classID != Shader::kClassID)
            continue;
        SCOPED_TRACE(row.name);
        Shader* shader = Keep(MakeDefaultShader(row.name));
        ASSERT_NE(shader, nullptr);
        const bool programOnly = kProgramOnlyRows.count(row.name) != 0;
        if (GetParam() == 2)
        {
            ASSERT_TRUE(shader->IsSupported());
            EXPECT_EQ(shader->GetIntShader()->GetSubShaders().size(),
                      CountOf(DefaultShaderText(row.name), "SubShader {"));
        }
        else
            EXPECT_EQ(shader->IsSupported(), !programOnly);
    }
}
} // namespace
