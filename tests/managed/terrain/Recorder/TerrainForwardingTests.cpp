/*
 * Runs managed cases that use terrain data and the terrain renderers, and compares the internal
 * calls they make, written out as text, with expected lists. The fixture registers the recorders,
 * creates one asset and passes it to most cases, while results scripted before a run steer the
 * branches the managed code takes. Each run empties the shared recording, so an expected text
 * covers one case only. In these texts the asset is "first", other objects are "other", and
 * integers appear in hex.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/TerrainsTreeRenderer.h"
#include "tests/managed/terrain/Recorder/TerrainCallRecording.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/managed/support/InternalCallRecorder.h"
#include "tests/managed/support/RecordedCallText.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
class TerrainForwarding : public testing::Test
{
protected:
    void SetUp() override
    {
        GetTestMonoManager();
        RecordTerrainCalls();
        // Drops whatever is already in the shared recording, so the first case of a test starts
        // from an empty list.
        TakeRecordedCalls();
        m_Data = NewEngineObject("TerrainData");
    }
    // Scripted results are kept outside the fixture, so the 33s and 2s one test sets would
    // otherwise still answer in the next.
    void TearDown() override
    {
        for (const char* name : {"get_heightmapWidth", "get_heightmapHeight", "get_alphamapLayers",
                                 "get_alphamapTextureCount"})
            ScriptRecordedResult(std::string("MirunEngine.TerrainData::") + name, std::uint64_t{0});
    }

    // Runs the case and describes what it passed on; the asset shows as "first".
    std::string Forwarded(const char* method, std::initializer_list<void*> arguments)
    {
        MonoClass* cases = GetTestMonoManager().FindClassInAssemblies("TerrainForwarding", "");
        // An empty text means the case ran without complaint. A failure is noted but does not
        // return, so the recording is still emptied below.
        EXPECT_EQ(RunManagedCase(cases, method, arguments), "") << method;
        std::vector<RecordedCall> own;
        // The match is on the full name, class included, so get_heightmapWidth passes through its
        // "TerrainData" prefix and Render through its renderer class. Other recorded calls are
        // dropped here and never reach the expected texts.
        for (RecordedCall& call : TakeRecordedCalls())
            if (call.name.find("Terrain") != std::string::npos || call.name.find("Renderer") != std::string::npos)
                own.push_back(std::move(call));
        return DescribeRecordedCalls(own, {m_Data, nullptr});
    }
    std::string OnData(const char* method) { return Forwarded(method, {m_Data}); }

    MonoObject* m_Data = nullptr;
};

// The size is 1 only while the text holds just the bracket, so a space goes before each value but
// the first: {1, 2} gives "[", the hex of 1, a space, the hex of 2 and "]".
std::string Floats(std::initializer_list<float> values)
{
    std::string text = "[";
    for (float value : values)
        text += (text.size() == 1 ? "" : " ") + FloatHex(value);
    return text + "]";
}

TEST_F(TerrainForwarding, BlockWritesPassTheArraysLengthsAsWidthAndHeight)
{
    // With a 33 by 33 map, the inside case writes a 3 by 3 block at 0x1E, which is 30, and 30 + 3
    // = 33 just fits.
    ScriptRecordedResult("MirunEngine.TerrainData::get_heightmapWidth", std::uint64_t{33});
    ScriptRecordedResult("MirunEngine.TerrainData::get_heightmapHeight", std::uint64_t{33});
    ScriptRecordedResult("MirunEngine.TerrainData::get_alphamapLayers", std::uint64_t{2});
    ScriptRecordedResult("MirunEngine.TerrainData::get_alphamapTextureCount", std::uint64_t{2});
    struct Row
    {
        const char* method;
        std::string expected;
    };
    // Negative offsets show as 32-bit two's complement: 0xFFFFFFFB is -5 and 0xFFFFFFFF is -1, and
    // both are forwarded unclamped. The outside case ends after reading the sizes, with no write.
    // The scripted texture count of 2 is what yields exactly the indices 0 and 1.
    const Row rows[] = {
        {"HeightsInsideTheMap", "get_heightmapWidth(first); get_heightmapHeight(first); "
                                "Internal_SetHeights(first, 0x1E, 0x1E, 0x3, 0x3, other)"},
        {"HeightsOutsideTheMap", "get_heightmapWidth(first); get_heightmapWidth(first); get_heightmapHeight(first)"},
        {"DelayedHeightsAnywhere", "Internal_SetHeightsDelayLOD(first, 0x28, 0x28, 0x3, 0x3, other)"},
        {"DetailBlock", "Internal_SetDetailLayer(first, 0xFFFFFFFB, 0x6, 0x3, 0x4, 0x2, other)"},
        {"AlphaMaps", "get_alphamapLayers(first); Internal_SetAlphamaps(first, 0xFFFFFFFF, 0x2, 0x4, 0x3, other)"},
        {"AlphaMapTextures",
         "get_alphamapTextureCount(first); GetAlphamapTexture(first, 0x0); GetAlphamapTexture(first, 0x1)"},
        {"RemoveTrees", "INTERNAL_CALL_RemoveTrees(first, " + Floats({1, 2}) + ", " + FloatHex(3) + ", 0xFFFFFFFF)"},
        {"ReadSize", "INTERNAL_get_size(first, " + Floats({0, 0, 0}) + ")"},
        {"WriteSize", "INTERNAL_set_size(first, " + Floats({1, 2, 3}) + ")"},
        {"WriteTint", "INTERNAL_set_wavingGrassTint(first, " + Floats({0.5f, 0.25f, 1, 2}) + ")"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(OnData(row.method), row.expected) << row.method;
}

TEST_F(TerrainForwarding, RenderersAreMadeWithThePositionByReference)
{
    const std::string position = Floats({1, 2, 3});
    EXPECT_EQ(OnData("NewTerrainRenderer"),
              "INTERNAL_CALL_TerrainRenderer(other, 0x7, first, " + position + ", 0x4)");
    EXPECT_EQ(OnData("NewDetailAndTreeRenderers"), "INTERNAL_CALL_DetailRenderer(other, first, " + position +
                                                       ", 0x4); INTERNAL_CALL_TreeRenderer(other, first, " +
                                                       position + ", 0x5)");
    // No asset is passed here, so the constructor shows null and a zero position, while the later
    // removal carries the case's own position. "other" is the new renderer.
    EXPECT_EQ(Forwarded("TreeRendererRemovesTrees", {}),
              "INTERNAL_CALL_TreeRenderer(other, null, " + Floats({0, 0, 0}) +
                  ", 0x0); INTERNAL_CALL_RemoveTrees(other, " + position + ", " + FloatHex(4) + ", 0x6)");
}

// 0x7FC00123 is a NaN with payload bits and 0x7F800000 is positive infinity. Comparing hex text
// checks the payload too, which a float comparison could not do, since a NaN is unequal even to
// itself.
TEST_F(TerrainForwarding, TheFirstStepPassesItsFloatsBitForBit)
{
    EXPECT_EQ(Forwarded("FirstStepOddFloats", {}),
              "INTERNAL_CALL_TerrainRenderer(other, 0x0, null, " + Floats({0, 0, 0}) +
                  ", 0x0); Internal_RenderStep1(other, null, 0x2, 0x7FC00123, 0x7F800000, 0x5)");
}

TEST_F(TerrainForwarding, TreesAreDrawnWithARecordFilledInOrder)
{
    MonoObject* camera = NewEngineObject("Camera");
    MonoArray* lights = mono_array_new(mono_domain_get(), GetTestMonoManager().GetEngineClass("Light"), 20);
    EXPECT_EQ(Forwarded("TreesForACamera", {camera, lights}),
              "INTERNAL_CALL_TreeRenderer(other, null, " + Floats({0, 0, 0}) + ", 0x0); Render(other, other, other, " +
                  FloatHex(50) + ", " + FloatHex(100) + ", " + FloatHex(5) + ", 0xA, 0x3)");
    // The text above shows camera and lights alike as "other", so it could not reveal a swap. The
    // record is compared by pointer, which also proves that the very same array arrived and not a
    // copy.
    const ScriptRenderArguments& record = LastRenderArguments();
    EXPECT_EQ(record.camera, camera);
    EXPECT_EQ(record.lights, lights);
    EXPECT_EQ(record.treeMeshDistance, 50.0f);
    EXPECT_EQ(record.treeDrawDistance, 100.0f);
    EXPECT_EQ(record.treeFadeLength, 5.0f);
    EXPECT_EQ(record.maxMeshTrees, 10);
    EXPECT_EQ(record.layer, 3);
}
} // namespace
