/*
 * Runs cases of the managed class ManagedTerrainCases on the engine's own bindings and expects an
 * empty failure text from them. The fixture puts a recording graphics device in place of the
 * current one around each case, and hands native objects to a case as their managed wrappers.
 * Where a result can be seen from the native side, the test reads it back from the asset. A
 * separate test without the fixture compares the field offsets of two managed records with those
 * of their native structs.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/TerrainsTreeRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "tests/Runtime/Dynamics/PhysicsTestSupport.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
// The managed terrain classes on the engine's bindings, with scripts on game
// objects, a recording device for the assets' textures and a physics manager
// of the test's own for the collider.
class ManagedTerrainTest : public MonoBehaviourTest
{
protected:
    void SetUp() override
    {
        MonoBehaviourTest::SetUp();
        // Remembered before the swap, since SetGfxDevice replaces what the pointer getter returns.
        m_PreviousDevice = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        // The base goes first, while the recording device is still installed, so whatever it
        // destroys does not meet the earlier device. m_Device itself is a member and outlives this
        // method.
        MonoBehaviourTest::TearDown();
        SetGfxDevice(m_PreviousDevice);
    }

    static std::string RunCase(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(GetTestMonoManager().FindClassInAssemblies("ManagedTerrainCases", ""), method,
                              arguments);
    }

    RecordingGfxDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    ScopedPhysicsManager m_Physics;
};

TEST_F(ManagedTerrainTest, HeightBlocksAreCheckedBeforeTheyAreWritten)
{
    EXPECT_EQ(RunCase("HeightBlocks"), "");
}

TEST_F(ManagedTerrainTest, AlphaMapsNeedOneLayerPerSplat)
{
    EXPECT_EQ(RunCase("Alphamaps"), "");
}

TEST_F(ManagedTerrainTest, AUserAddedTwiceHearsEachChangeOnce)
{
    GameObject& user = MakeGameObject();
    // The script must sit on the object before the case runs, because the case gets nothing but
    // the object.
    Add(user, Script("TerrainChangeLog"));
    EXPECT_EQ(RunCase("UsersHearEachChange", {WrapNativeObject(&user)}), "");
}

TEST_F(ManagedTerrainTest, PrototypesKeepEveryFieldAndNullElementsAreEmptyRecords)
{
    EXPECT_EQ(RunCase("PrototypesRoundTrip"), "");
}

// Scripts cannot see the lightmap factor: a write of the prototypes keeps it.
TEST_F(ManagedTerrainTest, WritingDetailPrototypesKeepsTheAssetsLightmapFactor)
{
    // The asset belongs to no game object, so the test destroys it itself at the end.
    TerrainData* data = TerrainData::CreateFromScript(nullptr);
    DetailPrototype lit;
    // Seeded from the native side with a value the case cannot know, so finding 0.25 afterwards
    // means it was carried over.
    lit.lightmapFactor = 0.25f;
    data->GetDetailDatabase().SetDetailPrototypes({lit});
    EXPECT_EQ(RunCase("WriteDetailPrototypes", {WrapNativeObject(data)}), "");
    const std::vector<DetailPrototype>& written = data->GetDetailDatabase().GetDetailPrototypes();
    // Stops here on a wrong size, because the next lines index the first element.
    ASSERT_EQ(written.size(), 1u);
    // The width is not set above. Checked beside the factor, it tells a write that arrived from
    // one that did nothing, which would keep 0.25 as well.
    EXPECT_EQ(written[0].minWidth, 3.0f);
    EXPECT_EQ(written[0].lightmapFactor, 0.25f);
    DestroySingleObject(data);
}

TEST_F(ManagedTerrainTest, TreeInstancesStoreTheirColoursAsBytes)
{
    EXPECT_EQ(RunCase("TreeInstances"), "");
}

TEST_F(ManagedTerrainTest, HandlesEndOnceAndRefuseLaterCalls)
{
    EXPECT_EQ(RunCase("HandlesEndOnce"), "");
}

TEST_F(ManagedTerrainTest, WindZonesAndTerrainColliders)
{
    EXPECT_EQ(RunCase("WindZoneAndCollider"), "");
}

TEST_F(ManagedTerrainTest, HeightUnderAWorldPositionLeavesOutTheTerrainsOwn)
{
    EXPECT_EQ(RunCase("HeightUnderAWorldPosition"), "");
}

TEST_F(ManagedTerrainTest, AReadyMadeTerrainObjectDrawsAndCollides)
{
    EXPECT_EQ(RunCase("ReadyMadeTerrainObject"), "");
}

// The records the engine reads in place: each field where the native mirror
// has it, in the runtime's own layout.
TEST(ManagedTerrainRecords, LayoutsAreTheNativeMirrors)
{
    // The literal offset is the reference that both sides are held to: the managed field's offset
    // and the native mirror's are compared with it separately, so a failure shows which of the two
    // moved.
    struct Row
    {
        const char* className;
        const char* field;
        std::size_t offset;
        std::size_t mirror;
    };
    // In TreeInstance the position's three floats fill bytes 0 to 11, so the width scale starts at
    // 12, and the last field at 32 ends the record at 36. In RenderArguments two 8-byte references
    // come first, so the numbers start at 16; the layer ends at 36 and alignment to 8 rounds the
    // size up to 40.
    const Row rows[] = {
        {"TreeInstance", "m_Position", 0, offsetof(TreeInstance, position)},
        {"TreeInstance", "m_WidthScale", 12, offsetof(TreeInstance, widthScale)},
        {"TreeInstance", "m_HeightScale", 16, offsetof(TreeInstance, heightScale)},
        {"TreeInstance", "m_Color", 20, offsetof(TreeInstance, color)},
        {"TreeInstance", "m_LightmapColor", 24, offsetof(TreeInstance, lightmapColor)},
        {"TreeInstance", "m_Index", 28, offsetof(TreeInstance, index)},
        {"TreeInstance", "m_Scratch", 32, offsetof(TreeInstance, renderData)},
        {"RenderArguments", "camera", 0, offsetof(ScriptRenderArguments, camera)},
        {"RenderArguments", "lights", 8, offsetof(ScriptRenderArguments, lights)},
        {"RenderArguments", "treeMeshDistance", 16, offsetof(ScriptRenderArguments, treeMeshDistance)},
        {"RenderArguments", "treeDrawDistance", 20, offsetof(ScriptRenderArguments, treeDrawDistance)},
        {"RenderArguments", "treeFadeLength", 24, offsetof(ScriptRenderArguments, treeFadeLength)},
        {"RenderArguments", "maxMeshTrees", 28, offsetof(ScriptRenderArguments, maxMeshTrees)},
        {"RenderArguments", "layer", 32, offsetof(ScriptRenderArguments, layer)},
    };
    for (const Row& row : rows)
    {
        MonoClass* klass = GetTestMonoManager().GetEngineClass(row.className);
        // A missing class or field ends the test at once, since the calls below would be given
        // null.
        ASSERT_NE(klass, nullptr) << row.className;
        MonoClassField* field = mono_class_get_field_from_name(klass, row.field);
        ASSERT_NE(field, nullptr) << row.field;
        // Mono counts field offsets from the start of the boxed object, for value types too.
        // Taking off the header gives the offset within the bare value: with a 16-byte header, 28
        // becomes 12.
        const std::size_t offset = static_cast<std::size_t>(mono_field_get_offset(field)) - sizeof(MonoObject);
        EXPECT_EQ(offset, row.offset) << row.className << "." << row.field;
        EXPECT_EQ(row.mirror, row.offset) << row.className << "." << row.field;
    }
    // The value size leaves out the object header, so it compares directly with sizeof. Arrays of
    // the record are stepped through by this size.
    EXPECT_EQ(mono_class_value_size(GetTestMonoManager().GetEngineClass("TreeInstance"), nullptr), 36);
    EXPECT_EQ(mono_class_value_size(GetTestMonoManager().GetEngineClass("RenderArguments"), nullptr), 40);
    EXPECT_EQ(sizeof(TreeInstance), 36u);
    EXPECT_EQ(sizeof(ScriptRenderArguments), 40u);
}
} // namespace
