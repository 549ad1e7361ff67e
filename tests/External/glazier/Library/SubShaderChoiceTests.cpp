/*
 * Checks the free functions behind the choice of sub-shader: queue names become numbers, tags
 * become a light mode word, light modes become path flags, and the flags with their LODs become
 * one chosen index per path. Plain values go in at each stage, so no shader or pass is built. Bad
 * tag text is expected to be logged and answered with a fallback.
 */
#include <gtest/gtest.h>

#include <climits>

#include "External/glazier/Library/LightModes.h"
#include "External/glazier/Library/RenderQueue.h"
#include "External/glazier/Library/ShaderTags.h"
#include "tests/Runtime/Threads/LogCapture.h"

using namespace Glazier;

TEST(RenderQueue, NamesAndOffsets)
{
    // Case is ignored and an offset may follow a sign or a space, so "Overlay 7" is 4000 + 7. A
    // sign without digits is refused, and an offset too large for an int stops at INT_MAX.
    const struct
    {
        const char* name;
        std::optional<int> queue;
    } cases[] = {
        {"transparent+5", 3005}, {"Geometry", 2000}, {"GEOMETRY+1", 2001}, {"Transparent-10", 2990},
        {"Overlay 7", 4007}, {"AlphaTest", 2450}, {"Background", 1000}, {"GEOMETRY-", std::nullopt},
        {"Opaque", std::nullopt}, {"", std::nullopt}, {"Overlay+99999999999", INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseQueueName(c.name), c.queue) << c.name;

    LogCapture log;
    // Parsing refuses this name, but a tag value still needs a queue, so it falls back to the
    // geometry queue and logs.
    EXPECT_EQ(QueueOfTagValue("GEOMETRY-"), 2000);
    EXPECT_TRUE(log.Contains("Undefined Queue: 'GEOMETRY-'"));
}

TEST(LightModes, TagsGiveTheLightModeWord)
{
    const auto tags = [](const char* key, const char* value) {
        return TagMap {{TagNameToID(key), TagNameToID(value)}};
    };
    EXPECT_EQ(LightModeOfWord(ParseLightModeWord(tags("LightMode", "fOrWaRdBaSe"), false)), kLightModeForwardBase);
    // Without tags the flag alone decides between Vertex and Always.
    EXPECT_EQ(LightModeOfWord(ParseLightModeWord({}, true)), kLightModeVertex);
    EXPECT_EQ(LightModeOfWord(ParseLightModeWord({}, false)), kLightModeAlways);
    EXPECT_EQ(ParseLightModeWord(tags("RequireOptions", "SoftVegetation"), false), kPassOptionSoftVegetation);

    LogCapture log;
    // An unknown mode gives an empty word, even with the flag set.
    EXPECT_EQ(ParseLightModeWord(tags("LIGHTMODE", "FORWARD"), true), 0u);
    EXPECT_TRUE(log.Contains("Invalid lightMode: FORWARD"));
}

TEST(SubShaderChoice, PathFlags)
{
    // Passes that are all Always suit both the vertex lit and the forward path.
    EXPECT_EQ(ComputePathFlags({kLightModeAlways, kLightModeAlways}).mask, kPathVertexLit | kPathForward);
    const SubShaderPaths mixed =
        ComputePathFlags({kLightModeVertexLMRGBM, kLightModeForwardAdd, kLightModePrePassFinal, kLightModeAlways});
    // Next to more specific passes an Always pass adds no path, and ForwardAdd sets only its own
    // flag, not the forward path.
    EXPECT_EQ(mixed.mask, kPathLightmappedVertexLit | kPathPrePass);
    EXPECT_TRUE(mixed.hasForwardAdd);
}

TEST(SubShaderChoice, EarlierPathsWin)
{
    int chosen[kRenderPathCount];
    ChooseSubShaders({{0, kPathVertexLit}, {0, kPathForward}}, INT_MAX, chosen);
    // Forward stays at -1 because its sub-shader comes after the one serving path 0. With the
    // order swapped below, both paths get theirs.
    EXPECT_EQ((std::vector<int>(chosen, chosen + 4)), (std::vector<int> {0, -1, -1, -1}));
    ChooseSubShaders({{0, kPathForward}, {0, kPathVertexLit}}, INT_MAX, chosen);
    EXPECT_EQ((std::vector<int>(chosen, chosen + 4)), (std::vector<int> {1, -1, 0, -1}));
    ChooseSubShaders({{300, kPathForward}}, 200, chosen);
    EXPECT_EQ(chosen[2], -1);
    ChooseSubShaders({{300, kPathForward}}, INT_MAX, chosen);
    EXPECT_EQ(chosen[2], 0);
    ChooseSubShaders({{0, kPathVertexLit}, {0, kPathLightmappedVertexLit | kPathPrePass}}, INT_MAX, chosen);
    // The lightmapped path takes sub-shader 1 even though path 0 has an earlier one, while the
    // pre-pass path gets nothing from it.
    EXPECT_EQ((std::vector<int>(chosen, chosen + 4)), (std::vector<int> {0, 1, -1, -1}));
}
