/*
 * Builds whole shaders from text and checks the result: subshaders, tags, default properties,
 * passes borrowed by UsePass, fallbacks, dependencies and the messages left by a refused build. A
 * test that needs other shaders first stores them in the fixture's map, where the lookup given to
 * ParseShader finds them by name. The parsed tree and the message list are fixture members, so
 * after a null result a test can still tell how far the build got.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "External/glazier/Compiler/ShaderBuilder.h"
#include "External/glazier/Library/IntShader.h"
#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/ShaderErrors.h"
#include "External/glazier/Library/ShaderPass.h"
#include "External/glazier/Library/ShaderTags.h"
#include "External/glazier/Library/SubShader.h"
#include "External/glazier/Library/TexEnv.h"
#include "Runtime/Shaders/FastPropertyName.h"

using namespace Glazier;

// The map owns the shaders that others refer to. It is declared first and so destroyed last among
// the members, after the parsed tree.
class ShaderBuilderTest : public ::testing::Test
{
protected:
    // The message list is handed on as it stands, without being cleared, so what remains from an
    // earlier call is up to ParseShader.
    std::unique_ptr<IntShader> Build(const std::string& text)
    {
        return ParseShader(text.data(), text.size(), 0, parsed, errors, [this](const std::string& name) {
            const auto found = shaders.find(name);
            // An unknown name gives an empty FoundShader. Found shaders all get the id 7, which is
            // what the tests look for in GetUsedShaders.
            return found == shaders.end() ? FoundShader() : FoundShader{found->second.get(), 7};
        });
    }

    // Joins the texts in the list's own order with a semicolon after each, so one comparison
    // checks both their number and their wording.
    std::string Messages() const
    {
        std::string texts;
        for (const ShaderErrors::Message& message : errors.GetMessages())
            texts += message.text + ";";
        return texts;
    }

    std::map<std::string, std::unique_ptr<IntShader>> shaders;
    std::unique_ptr<ParserShader> parsed;
    ShaderErrors errors;
};

TEST_F(ShaderBuilderTest, ErrorShaderText)
{
    const auto shader = Build("Shader \"Default\" { SubShader { Tags { \"ForceSupported\" = \"True\" } Pass { Cull Off "
                              "SetTexture [_Dummy] { constantColor (1,0,1,1) combine constant } } } }");
    ASSERT_TRUE(shader);
    ASSERT_EQ(shader->GetSubShaders().size(), 1u);
    const SubShader& subShader = *shader->GetSubShaders()[0];
    ASSERT_EQ(subShader.GetPasses().size(), 1u);
    const int force = TagNameToID("ForceSupported");
    EXPECT_EQ(subShader.GetTag(force), TagNameToID("True"));
    // The tag is written on the subshader alone, so finding it on the pass shows that subshader
    // tags are handed down.
    EXPECT_EQ(subShader.GetPasses()[0]->GetTags().at(force), TagNameToID("True"));
    EXPECT_EQ(shader->GetChosenSubShader(0), 0);
    // -1 means that no subshader serves this path.
    EXPECT_EQ(shader->GetChosenSubShader(1), -1);
    EXPECT_EQ(shader->GetChosenSubShader(2), 0) << "a subshader of ALWAYS passes serves the forward path too";
    // The text sets no queue, so this is the default.
    EXPECT_EQ(shader->GetRenderQueue(), 2000);
    EXPECT_TRUE(parsed);
}

TEST_F(ShaderBuilderTest, DefaultProperties)
{
    const auto shader = Build("Shader \"P\" { Properties { _C (\"C\", Color) = (1,0.5,0,1) _R (\"R\", Range(0,10)) = 3 "
                              "_R (\"R again\", Range(0,10)) = 4 _V (\"V\", Vector) = (1,2,3,4) "
                              "_T (\"T\", Cube) = \"black\" { TexGen SphereMap } } SubShader { Pass { } } }");
    ASSERT_TRUE(shader);
    const PropertySheet& sheet = *shader->GetDefaultProperties();
    const int color = FastPropertyName("_C").index;
    EXPECT_TRUE(sheet.IsLinearColor(color));
    EXPECT_EQ(sheet.GetVector(color).y, 0.5f);
    // _R is declared twice, with 3 and then 4; the later declaration wins without failing the
    // build.
    EXPECT_EQ(sheet.GetFloat(FastPropertyName("_R").index), 4.0f);
    EXPECT_FALSE(sheet.IsLinearColor(FastPropertyName("_V").index));
    EXPECT_EQ(sheet.GetVector(FastPropertyName("_V").index).w, 4.0f);
    const TexEnv* texture = sheet.GetTexEnv(FastPropertyName("_T").index);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetTexGenMode(), 1);
    // A newly created sheet starts with the shader's defaults.
    EXPECT_EQ(shader->CreatePropertySheet()->GetFloat(FastPropertyName("_R").index), 4.0f);
}

TEST_F(ShaderBuilderTest, FallbackAndRefusals)
{
    // A shader naming itself as fallback still builds; the reference is refused with a message.
    ASSERT_TRUE(Build("Shader \"Self\" { SubShader { Pass { } } Fallback \"Self\" }"));
    EXPECT_EQ(Messages(), "can't fallback to the same shader name 'Self';");
    // "Other" and "B" are not in the map, and the empty list below shows that missing shaders are
    // not recorded as errors.
    EXPECT_TRUE(Build("Shader \"Self\" { SubShader { Pass { } } Fallback \"Other\" Dependency \"A\" = \"B\" }"));
    EXPECT_TRUE(errors.IsEmpty()) << "transient messages of an earlier parse are dropped";

    EXPECT_FALSE(Build("Shader \"E\" { SubShader { Pass { Program \"xp\" { } } } }"));
    EXPECT_EQ(Messages(), "Shader program had errors;");
    // The text itself parsed, so the tree is there even though no shader was made. The empty
    // subshader below fails earlier, in parsing, and leaves no tree.
    EXPECT_TRUE(parsed);

    EXPECT_FALSE(Build("Shader \"S\" { SubShader { } }"));
    EXPECT_FALSE(parsed);

    EXPECT_FALSE(Build("Shader \"N\" { }"));
    EXPECT_EQ(Messages(), "No subshaders can run on this graphics card;");
    // "Fallback Off" still gives no shader, but it keeps the message about unsupported subshaders
    // from being added.
    EXPECT_FALSE(Build("Shader \"N\" { Fallback Off }"));
    EXPECT_TRUE(errors.IsEmpty());
}

TEST_F(ShaderBuilderTest, UsePass)
{
    shaders["Diffuse"] = Build("Shader \"Diffuse\" { SubShader { Pass { Name \"base\" } Pass { Name \"add\" } "
                               "GrabPass { Name \"base\" \"_Grab\" } } }");
    ASSERT_TRUE(shaders["Diffuse"]);
    // Three of the four subshaders are dropped: one name has no slash, one shader is missing, and
    // "Diffuse/base" finds nothing. The passes were named "base" in lower case yet "Diffuse/BASE"
    // matches, so names are stored in upper case and the reference must be written that way.
    const auto shader = Build("Shader \"U\" { SubShader { UsePass \"VertexLit\" } "
                              "SubShader { UsePass \"Missing/BASE\" } SubShader { UsePass \"Diffuse/base\" } "
                              "SubShader { Pass { } UsePass \"Diffuse/BASE\" } }");
    ASSERT_TRUE(shader);
    EXPECT_EQ(Messages(), "UsePass: unable to separate shader/passname part in 'VertexLit';");
    ASSERT_EQ(shader->GetSubShaders().size(), 1u);
    const std::vector<Pass*>& passes = shader->GetSubShaders()[0]->GetPasses();
    // One pass of its own plus both passes named BASE, the grab pass included; "add" is left out.
    ASSERT_EQ(passes.size(), 3u);
    const std::vector<Pass*>& source = shaders["Diffuse"]->GetSubShaders()[0]->GetPasses();
    EXPECT_EQ(passes[1], source[0]);
    EXPECT_EQ(passes[2], source[2]);
    EXPECT_EQ(passes[2]->GetKind(), kPassGrab);
    EXPECT_EQ(passes[2]->GetGrabTextureName(), FastPropertyName("_Grab").index);
    // The pass is shared and not copied: one reference from each of the two shaders.
    EXPECT_EQ(source[0]->GetRefCount(), 2);
}

TEST_F(ShaderBuilderTest, FallbackSubShadersFollowTheShadersOwn)
{
    shaders["Base"] = Build("Shader \"Base\" { SubShader { LOD 100 Pass { } } SubShader { LOD 50 Pass { } } }");
    ASSERT_TRUE(shaders["Base"]);
    const auto shader = Build("Shader \"Top\" { SubShader { LOD 300 Pass { } } Fallback \"Base\" }");
    ASSERT_TRUE(shader);
    // One own subshader plus two from the fallback, in the order 300, 100, 50.
    ASSERT_EQ(shader->GetSubShaders().size(), 3u);
    EXPECT_EQ(shader->GetSubShaders()[1]->GetLOD(), 100);
    EXPECT_EQ(shader->GetSubShaders()[2]->GetLOD(), 50);
    // The copies share the fallback's passes.
    EXPECT_EQ(shader->GetSubShaders()[1]->GetPasses()[0], shaders["Base"]->GetSubShaders()[0]->GetPasses()[0]);
    EXPECT_EQ(shader->GetUsedShaders(), std::vector<int>{7});
}

TEST_F(ShaderBuilderTest, MissingFallbackAndDependencyAreReportedOnTheConsole)
{
    shaders["Found"] = Build("Shader \"Found\" { SubShader { Pass { } } }");
    // Capturing has to begin before Build, since these messages go to standard output and not to
    // the error list.
    testing::internal::CaptureStdout();
    const auto shader = Build("Shader \"Top\" { SubShader { Pass { } } Dependency \"A\" = \"Found\" "
                              "Dependency \"B\" = \"Gone\" Fallback \"Missing\" }");
    const std::string console = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->GetSubShaders().size(), 1u);
    EXPECT_NE(console.find("Shader 'Top': fallback shader 'Missing' not found\n"), std::string::npos) << console;
    EXPECT_NE(console.find("Shader 'Top': dependency 'B' shader 'Gone' not found\n"), std::string::npos) << console;
    // The found dependency is recorded; the missing dependency and fallback add no id.
    EXPECT_EQ(shader->GetUsedShaders(), std::vector<int>{7});
}
