/*
 * Builds sub-shaders of one pass each and checks how an IntShader chooses between them for each
 * render path, reads their tags and applies LOD limits. The shader owns the sub-shaders it is
 * given, and a choice is read back as an index in the order they were added, or -1.
 */
#include <gtest/gtest.h>

#include <climits>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/IntShader.h"
#include "External/glazier/Library/ShaderPass.h"
#include "External/glazier/Library/ShaderTags.h"
#include "External/glazier/Library/SubShader.h"

using namespace Glazier;

namespace
{
// ParseLightMode works from the pass's tags, so it has to follow SetTags. The new pass is handed
// to the sub-shader, which holds the only reference to it.
std::unique_ptr<SubShader> MakeSubShader(const char* lightMode, int lod = 0, TagMap tags = {})
{
    auto subShader = std::make_unique<SubShader>();
    Pass* pass = new Pass(kPassNormal);
    pass->SetTags({{TagNameToID("LightMode"), TagNameToID(lightMode)}});
    pass->ParseLightMode();
    subShader->AddPass(pass);
    subShader->SetLOD(lod);
    subShader->SetTags(tags);
    return subShader;
}
} // namespace

TEST(IntShader, ChoosesPerPathAndReadsTheFirstSubShadersTags)
{
    IntShader shader;
    shader.AddSubShader(MakeSubShader("ForwardBase", 0, {{TagNameToID("Queue"), TagNameToID("transparent+5")},
                                                         {TagNameToID("IgnoreProjector"), TagNameToID("True")}}));
    shader.AddSubShader(MakeSubShader("Vertex", 0, {{TagNameToID("RenderType"), TagNameToID("Opaque")}}));
    shader.ChooseSubShaders();
    // Path 0 is vertex lit and path 2 is forward, so each finds the sub-shader whose pass has the
    // fitting light mode.
    EXPECT_EQ(shader.GetChosenSubShader(0), 1);
    EXPECT_EQ(shader.GetChosenSubShader(2), 0);
    // The transparent queue starts at 3000, and the tag's "+5" is added to it.
    EXPECT_EQ(shader.GetRenderQueue(), 3005);
    EXPECT_TRUE(shader.GetIgnoreProjector());

    const int renderType = TagNameToID("RenderType");
    // Passing true looks at the first sub-shader alone, which has no RenderType; false lets the
    // search go on to the second.
    EXPECT_EQ(shader.GetTag(renderType, true), -1);
    EXPECT_EQ(shader.GetTag(renderType, false), TagNameToID("Opaque"));
    EXPECT_EQ(shader.FindSubShaderWithTagValue(renderType, TagNameToID("Opaque")), 1);
    EXPECT_EQ(shader.FindSubShaderWithTagValue(renderType, TagNameToID("Cutout")), -1);
}

TEST(IntShader, LODLimitsTheChoice)
{
    IntShader shader;
    shader.AddSubShader(MakeSubShader("ForwardBase", 300));
    // The sub-shader's 300 is above the limit of 200, so no path can use it.
    shader.SetLOD(200);
    EXPECT_EQ(shader.GetChosenSubShader(2), -1);
    // The global maximum is shared by all shaders, so it is opened up here. The -1 then removes
    // the shader's own limit and leaves the global one in force.
    SetGlobalMaximumLOD(INT_MAX);
    shader.SetLOD(-1);
    EXPECT_EQ(shader.GetChosenSubShader(2), 0);
}

TEST(IntShader, ClonesShareThePasses)
{
    auto original = MakeSubShader("ForwardAdd", 150, {{TagNameToID("A"), TagNameToID("B")}});
    Pass* pass = original->GetPasses()[0];
    {
        const std::unique_ptr<SubShader> clone = original->Clone();
        // The clone points to the same pass and adds a reference, which it gives back at the end
        // of this block.
        EXPECT_EQ(pass->GetRefCount(), 2);
        EXPECT_EQ(clone->GetPasses()[0], pass);
        EXPECT_EQ(clone->GetLOD(), 150);
        EXPECT_EQ(clone->GetTags(), original->GetTags());
        EXPECT_EQ(clone->GetValidPassCount(), 1);
        // The path flags have to be computed on the clone before HasForwardAdd is asked.
        clone->ComputePathFlags();
        EXPECT_TRUE(clone->HasForwardAdd());
    }
    EXPECT_EQ(pass->GetRefCount(), 1);
}

TEST(IntShader, Dependencies)
{
    IntShader shader;
    shader.AddDependency("BaseMap", "Diffuse");
    EXPECT_EQ(shader.GetDependencyShaderName("BaseMap"), "Diffuse");
    EXPECT_FALSE(shader.GetDependencyShaderName("Other"));
}
