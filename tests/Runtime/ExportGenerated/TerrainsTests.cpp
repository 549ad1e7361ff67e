/*
 * Checks the terrain, terrain renderer, tree renderer and terrain data bindings by running managed
 * test cases, most of which return a string that must be empty. Native TerrainData objects are
 * made here, wrapped for the scripts and kept in a list that the fixture destroys at the end. A
 * test that destroys one earlier must also take it off that list. Where a string is not enough, a
 * test fetches managed objects through CallManagedStatic and compares the native pointers behind
 * them, or captures the log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/TerrainsTreeRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/ExportGenerated/RenderingBindingTest.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// The terrain bindings from C#.
class TerrainBindingTest : public BindingTest
{
protected:
    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass("TerrainCases"), method, arguments);
    }
};

TEST_F(TerrainBindingTest, WindZoneFieldsAreStoredAsGiven)
{
    EXPECT_EQ(Run("WindZoneFieldsAreStoredAsGiven"), "");
}

TEST_F(TerrainBindingTest, TreeDataIsAlwaysNull)
{
    EXPECT_EQ(Run("TreeDataIsAlwaysNull"), "");
}
} // namespace

namespace
{
// Renderer bindings over terrain data made as scripts make it, on a
// recording device (the terrain data makes its base map texture).
class TerrainRendererBindingTest : public RenderingBindingTest
{
protected:
    // The terrains go before the base tears down, while what the base set up is still there for
    // them to release against.
    void TearDown() override
    {
        for (TerrainData* terrain : m_Terrains)
            DestroySingleObject(terrain);
        RenderingBindingTest::TearDown();
    }

    // The list keeps the native pointer and the script gets only the wrapper, so m_Terrains.back()
    // is the terrain of the latest call. Tests that destroy a terrain themselves rely on that.
    MonoObject* MakeTerrain()
    {
        m_Terrains.push_back(TerrainData::CreateFromScript(nullptr));
        return WrapNativeObject(m_Terrains.back());
    }

    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RenderingBindingTest::Run("TerrainRendererCases", method, arguments);
    }

    std::vector<TerrainData*> m_Terrains;
};

TEST_F(TerrainRendererBindingTest, TerrainRendererLifeCycle)
{
    // Elements of a braced list are evaluated left to right, so the first argument is the first
    // terrain made.
    EXPECT_EQ(Run("TerrainRendererLifeCycle", {MakeTerrain(), MakeTerrain()}), "");
}

TEST_F(TerrainRendererBindingTest, NeighboursInArgumentOrderADisposedOneIsNone)
{
    MonoObject* result = nullptr;
    ASSERT_EQ(CallManagedStatic(ScriptClass("TerrainRendererCases"), "Neighbours", {MakeTerrain()}, &result), "");
    auto* managed = reinterpret_cast<MonoArray*>(result);
    // Reads the native pointer lying directly behind the object header. This holds only while the
    // managed class keeps that pointer as its first field, and the array element itself must not
    // be null.
    auto renderer = [managed](int index) {
        return *reinterpret_cast<TerrainRenderer**>(
            reinterpret_cast<char*>(mono_array_get(managed, MonoObject*, index)) + sizeof(MonoObject));
    };
    // Renderer 0 is the one given neighbours: 1 on the left, 2 on top and 4 at the bottom, while
    // its right side must read as null.
    EXPECT_EQ(renderer(0)->GetLeftNeighbor(), renderer(1));
    EXPECT_EQ(renderer(0)->GetTopNeighbor(), renderer(2));
    EXPECT_EQ(renderer(0)->GetRightNeighbor(), nullptr);
    EXPECT_EQ(renderer(0)->GetBottomNeighbor(), renderer(4));
    // Without this check the comparison for the bottom neighbour would also pass if both sides
    // were null.
    EXPECT_NE(renderer(4), nullptr);
    // The renderers are disposed here, before TearDown destroys the terrain they were made over.
    EXPECT_EQ(Run("DisposeAll", {managed}), "");
}

TEST_F(TerrainRendererBindingTest, RenderersOverDeadTerrainDataAreNotMade)
{
    // The managed wrapper stays in hand while its native object is destroyed, which is the dead
    // argument the case needs. The pointer is popped so that TearDown does not destroy it a second
    // time.
    MonoObject* dead = MakeTerrain();
    DestroySingleObject(m_Terrains.back());
    m_Terrains.pop_back();
    LogCapture log;
    EXPECT_EQ(Run("RenderersOverDeadTerrainDataAreNotMade", {dead}), "");
    EXPECT_TRUE(log.Contains("A TerrainRenderer needs live terrain data; none was made."));
    EXPECT_TRUE(log.Contains("A DetailRenderer needs live terrain data; none was made."));
}

TEST_F(TerrainRendererBindingTest, DetailRendererLifeCycle)
{
    EXPECT_EQ(Run("DetailRendererLifeCycle", {MakeTerrain()}), "");
}
} // namespace

namespace
{
// Adds nothing to the fixture; it gives the tree renderer tests a suite name of their own.
class TreeRendererBindingTest : public TerrainRendererBindingTest
{
};

TEST_F(TreeRendererBindingTest, LifeCycleAndTheRenderArguments)
{
    // The dead terrain is made and removed first, so that back() still means it. The live one is
    // made afterwards in the call and is left for TearDown.
    MonoObject* dead = MakeTerrain();
    DestroySingleObject(m_Terrains.back());
    m_Terrains.pop_back();
    EXPECT_EQ(RunManagedCase(ScriptClass("TreeRendererCases"), "LifeCycle", {MakeTerrain(), dead}), "");
}

// Of twenty lights the first sixteen pass, a null or destroyed one as null.
TEST_F(TreeRendererBindingTest, RenderTakesTheFirstSixteenLights)
{
    // The script is handed this array to fill with the game objects it makes and returns a second
    // array with the lights. The first one is kept only so that the objects can be destroyed at
    // the end.
    MonoArray* made = mono_array_new(mono_domain_get(), mono_get_object_class(), 20);
    MonoObject* result = nullptr;
    ASSERT_EQ(CallManagedStatic(ScriptClass("TreeRendererCases"), "TwentyLights", {made}, &result), "");
    auto* lights = reinterpret_cast<MonoArray*>(result);

    const std::vector<Light*> converted = TreeRenderLights(lights);
    ASSERT_EQ(converted.size(), 16u);
    for (int index = 0; index < 16; ++index)
    {
        EXPECT_EQ(converted[index], ManagedToNative<Light>(mono_array_get(lights, MonoObject*, index))) << index;
        // Null is expected at exactly the indices 2 and 4, so the other fourteen entries must be
        // real lights. A null keeps its place and the later lights do not move up.
        EXPECT_EQ(converted[index] == nullptr, index == 2 || index == 4) << index;
    }
    EXPECT_TRUE(TreeRenderLights(nullptr).empty());
    // Runs over all twenty objects, not just the sixteen whose lights were converted.
    for (std::size_t index = 0; index < mono_array_length(made); ++index)
        DestroyObjectImmediately(ManagedToNative<GameObject>(mono_array_get(made, MonoObject*, index)));
}
} // namespace

namespace
{
using TerrainDataBindingTest = TerrainRendererBindingTest;

TEST_F(TerrainDataBindingTest, HeightmapOfANewTerrain)
{
    // The fixture's own Run is tied to the class TerrainRendererCases, so these tests name their
    // script class themselves.
    EXPECT_EQ(RunManagedCase(ScriptClass("TerrainDataCases"), "HeightmapOfANewTerrain", {}), "");
}

TEST_F(TerrainDataBindingTest, SetHeightsChangesTheBlockAndMovesTrees)
{
    EXPECT_EQ(RunManagedCase(ScriptClass("TerrainDataCases"), "SetHeightsChangesTheBlockAndMovesTrees", {}), "");
}

TEST_F(TerrainDataBindingTest, PrototypesAndTrees)
{
    // The capture has to exist before the case runs, because the message is logged while the
    // script is at work.
    LogCapture log;
    EXPECT_EQ(RunManagedCase(ScriptClass("TerrainDataCases"), "PrototypesAndTrees", {}), "");
    EXPECT_TRUE(log.Contains("only implemented in editor"));
}

TEST_F(TerrainDataBindingTest, MapsAndDetails)
{
    EXPECT_EQ(RunManagedCase(ScriptClass("TerrainDataCases"), "MapsAndDetails", {}), "");
}
} // namespace
