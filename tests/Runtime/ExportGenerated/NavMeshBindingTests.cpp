/*
 * Runs the navigation bindings from C# against settings and layers made for each test. Most cases
 * need no mesh and check what scripts get without one; the others first build a one-tile strip of
 * square cells, hand it to the settings and start the crowd manager on it. Because the strip has
 * one polygon per cell, path lengths can be worked out by hand. The corner tests use this to sit
 * exactly on either side of the size at which the buffer leaves the stack.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/NavMeshPathBindings.h"
#include "Runtime/NavMesh/CrowdManager.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/SavedGlobalManager.h"
#include "tools/navmesh/NavMeshTileBuilder.h"

namespace
{
// The navigation bindings from C#, with fresh navigation settings (no mesh)
// and layers installed for each test and the previous ones put back.
class NavMeshBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        m_Settings = NewTestObject<NavMeshSettings>();
        SetGlobalManager(kNavMeshSettingsSlot, m_Settings);
        m_Layers = NewTestObject<NavMeshLayers>();
        SetGlobalManager(kNavMeshLayersSlot, m_Layers);
    }
    void TearDown() override
    {
        BindingTest::TearDown();
        // Each slot gets its former manager back before the replacement is destroyed, so a lookup
        // never finds a destroyed one.
        m_PreviousLayers.Restore();
        DestroySingleObject(m_Layers);
        m_PreviousSettings.Restore();
        DestroySingleObject(m_Settings);
        // Tests that did not call InstallStripMesh stop here and leave the crowd manager
        // untouched.
        if (m_Mesh == nullptr)
            return;
        // InstallStripMesh gave the crowd manager the mesh's internal data, so it has to let go of
        // that before the mesh is destroyed.
        GetCrowdManager()->Initialize(nullptr, nullptr);
        DestroySingleObject(m_Mesh);
    }

    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass("NavMeshCases"), method, arguments);
    }
    static std::string RunAgentCase(const char* method)
    {
        return RunManagedCase(ScriptClass("NavMeshAgentCases"), method, {});
    }

    // With 256 polygon slots and one tile, the only tile's first salt.
    static constexpr dtTileRef kOnlyTileRef = 1u << 8;

    // A strip of cellCount (at most 256) unit cells along x, one polygon each,
    // as the scene's mesh.
    void InstallStripMesh(int cellCount)
    {
        navmesh::GridSpec grid;
        grid.columns = cellCount;
        dtNavMeshParams params{};
        // The tile spans the whole strip: 200 cells give a tile 200 wide and 1 deep. maxPolys is
        // what limits cellCount, as each cell takes one polygon.
        params.tileWidth = static_cast<float>(cellCount);
        params.tileHeight = 1.0f;
        params.maxTiles = 1;
        params.maxPolys = 256;
        std::vector<navmesh::TileSpec> tiles = navmesh::gridTiles(grid, cellCount, 1, true);
        const navmesh::Bytes blob = navmesh::buildTileSet(params, {{kOnlyTileRef, navmesh::buildTile(tiles.at(0), params)}});
        m_Mesh = NewTestObject<NavMesh>();
        // The mesh reads its data from blob, a local, with the length passed beside the pointer;
        // Create runs while blob is still in scope.
        m_Mesh->SetMeshData(blob.data(), blob.size());
        m_Mesh->Create();
        ASSERT_NE(m_Mesh->GetInternalNavMesh(), nullptr);
        m_Settings->SetNavMesh(m_Mesh);
        // The internal mesh exists only after Create, which is why the settings and the crowd
        // manager are connected last.
        GetCrowdManager()->Initialize(m_Mesh->GetInternalNavMesh(), nullptr);
    }

    NavMeshSettings* m_Settings = nullptr;
    NavMeshLayers* m_Layers = nullptr;
    NavMesh* m_Mesh = nullptr;

private:
    // Members are constructed before SetUp runs, so both are set up while the slots still hold the
    // former managers.
    SavedGlobalManager m_PreviousSettings {kNavMeshSettingsSlot};
    SavedGlobalManager m_PreviousLayers {kNavMeshLayersSlot};
};

TEST_F(NavMeshBindingTest, QueriesWithoutANavigationMeshFillTheNotFoundRecords)
{
    EXPECT_EQ(Run("QueriesWithoutANavigationMesh"), "");
}

TEST_F(NavMeshBindingTest, LayerNamesAndCosts)
{
    LogCapture log;
    EXPECT_EQ(Run("Layers"), "");
    EXPECT_TRUE(log.Contains("Index out of bounds"));
    // Read from the native object, this shows that the cost set by the script reached the
    // installed layers and not just the script's own view.
    EXPECT_EQ(m_Layers->GetLayerCost(31), 7.5f);
}

TEST_F(NavMeshBindingTest, OffMeshLinkPropertiesAndLookUpByInstanceID)
{
    EXPECT_EQ(Run("OffMeshLinks"), "");
}

TEST_F(NavMeshBindingTest, APathReleasedTwiceIsFreedOnce)
{
    EXPECT_EQ(Run("PathDestroyedTwice"), "");
}

TEST_F(NavMeshBindingTest, AgentSettingsRoundTrip)
{
    EXPECT_EQ(RunAgentCase("SettingsOfAnAgentOffTheMesh"), "");
}

TEST_F(NavMeshBindingTest, AnAgentOffTheMeshLogsAndDoesNothing)
{
    LogCapture log;
    EXPECT_EQ(RunAgentCase("OperationsOfAnAgentOffTheMesh"), "");
    EXPECT_TRUE(log.Contains("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."));
    EXPECT_TRUE(log.Contains("\"SetLayerCost\" can only be called on an active agent that has been placed on a NavMesh."));
}

TEST_F(NavMeshBindingTest, AnAgentOnOrdinaryPolygons)
{
    InstallStripMesh(8);
    LogCapture log;
    EXPECT_EQ(RunAgentCase("AnAgentOnOrdinaryPolygons"), "");
    EXPECT_TRUE(log.Contains("Index out of bounds"));
}

TEST(NavMeshCornerBuffer, TheStackServesUpTo163Polygons)
{
    // One more polygon costs 12 more bytes, 1995 to 2007. The two comparisons pin the stack limit
    // between those sizes, so 163 polygons still fit and 164 do not.
    EXPECT_EQ(CornerBufferBytes(163), 1995u);
    EXPECT_LE(CornerBufferBytes(163), kLargestStackCornerBuffer);
    EXPECT_EQ(CornerBufferBytes(164), 2007u);
    EXPECT_GT(CornerBufferBytes(164), kLargestStackCornerBuffer);
}

// Either side of the stack buffer's limit the corners are the mesh's own.
TEST_F(NavMeshBindingTest, CornersMatchTheMeshOnTheStackAndFromTheTemporaryAllocator)
{
    // 200 cells cover the longer path of 164 polygons and stay within the 256 the tile allows.
    InstallStripMesh(200);
    for (const int polygonCount : {163, 164})
    {
        // Cells count from 0 and their centres lie at half units. For 163 polygons last is 162, so
        // the path runs from x = 0.5 to x = 162.5 and crosses cells 0 to 162.
        int last = polygonCount - 1;
        NavMeshPathData path;
        ASSERT_EQ(m_Mesh->CalculatePolygonPath(Vector3f(0.5f, 0.0f, 0.5f), Vector3f(last + 0.5f, 0.0f, 0.5f),
                                               MakeNavMeshFilter(~0u), path),
                  polygonCount);
        // Room for the polygon count plus two corners is set aside, then the vector is cut down to
        // the number actually written, so its size can be compared with the managed array's.
        std::vector<Vector3f> expected(polygonCount + 2);
        expected.resize(m_Mesh->CalculatePathCorners(path, expected.data(), polygonCount + 2));
        ASSERT_FALSE(expected.empty());

        MonoObject* result = nullptr;
        ASSERT_EQ(CallManagedStatic(ScriptClass("NavMeshCases"), "StripPathCorners", {&last}, &result), "");
        auto* corners = reinterpret_cast<MonoArray*>(result);
        // A length mismatch ends the test here, before the loop could index past the end of the
        // managed array.
        ASSERT_EQ(mono_array_length(corners), expected.size());
        for (std::size_t index = 0; index < expected.size(); ++index)
            EXPECT_EQ(mono_array_get(corners, Vector3f, index), expected[index]) << polygonCount << " " << index;
    }
}
} // namespace
