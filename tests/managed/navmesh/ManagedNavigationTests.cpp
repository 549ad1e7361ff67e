/*
 * Runs managed navigation cases on the engine's own navigation code and compares their results
 * with what the native side holds. The fixture puts fresh settings and layers in the global
 * manager slots, so a test starts without a mesh; one that needs a mesh calls InstallCornerMesh
 * first, which hands it to the settings and to the crowd manager. A case answers with text
 * describing what went wrong, so the empty string means that it passed.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/NavMeshPathBindings.h"
#include "Runtime/Mono/ManagedRecordRelease.h"
#include "Runtime/NavMesh/CrowdManager.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/managed/ManagedTestHarness.h"
#include "tools/navmesh/NavMeshTileBuilder.h"

namespace
{
// Value arguments go by address, as &count does below, so the variable has to outlive the call.
std::string RunCase(const char* method, std::initializer_list<void*> arguments = {})
{
    return RunManagedCase(GetTestMonoManager().FindClassInAssemblies("ManagedNavigationCases", ""), method,
                          arguments);
}

// The managed navigation classes on the engine, with fresh navigation
// settings (no mesh) and layers for each test, the previous ones put back.
class ManagedNavigationTest : public MonoBehaviourTest
{
protected:
    void SetUp() override
    {
        MonoBehaviourTest::SetUp();
        // Read before the slot is overwritten: TearDown can only put back what was kept here.
        m_PreviousSettings = GetGlobalManagerTable().managers[kNavMeshSettingsSlot];
        m_Settings = NewTestObject<NavMeshSettings>();
        SetGlobalManager(kNavMeshSettingsSlot, m_Settings);
        m_PreviousLayers = GetGlobalManagerTable().managers[kNavMeshLayersSlot];
        m_Layers = NewTestObject<NavMeshLayers>();
        SetGlobalManager(kNavMeshLayersSlot, m_Layers);
    }
    void TearDown() override
    {
        // The base class tears down while the test's settings and layers are still in their slots.
        MonoBehaviourTest::TearDown();
        // Each slot gets its previous manager back before the test's own is destroyed, so the
        // table never holds a destroyed object.
        SetGlobalManager(kNavMeshLayersSlot, m_PreviousLayers);
        DestroySingleObject(m_Layers);
        SetGlobalManager(kNavMeshSettingsSlot, m_PreviousSettings);
        DestroySingleObject(m_Settings);
        if (m_Mesh == nullptr)
            return;
        // The crowd manager was initialized with a pointer obtained from m_Mesh, so it has to let
        // go of it before the mesh is destroyed.
        GetCrowdManager()->Initialize(nullptr, nullptr);
        DestroySingleObject(m_Mesh);
    }

    // An L of unit cells as the scene's mesh: the row z 0..1 from x 0 to 3
    // and the column x 2..3 from z 0 to 3, so a path from the first cell to
    // the last turns at the inner corner (2, 0, 1).
    void InstallCornerMesh()
    {
        navmesh::GridSpec grid;
        grid.columns = 3;
        grid.rows = 3;
        // Row by row from z 0, with x running fastest: the cell at x 2, z 1 is index 1 * 3 + 2 =
        // 5, which is set, while indices 3 and 4 are the gap inside the L.
        grid.cellFlags = {1, 1, 1, 0, 0, 1, 0, 0, 1};
        dtNavMeshParams params{};
        // The tile is as large as the whole 3 by 3 grid, so one tile holds everything.
        params.tileWidth = 3.0f;
        params.tileHeight = 3.0f;
        params.maxTiles = 1;
        params.maxPolys = 256;
        std::vector<navmesh::TileSpec> tiles = navmesh::gridTiles(grid, 3, 3, true);
        // In Detour's reference layout 256 polygons take the low 8 bits and a single tile takes
        // none, so 1u << 8 means salt 1, tile 0.
        const navmesh::Bytes blob =
            navmesh::buildTileSet(params, {{dtTileRef{1u << 8}, navmesh::buildTile(tiles.at(0), params)}});
        m_Mesh = NewTestObject<NavMesh>();
        m_Mesh->SetMeshData(blob.data(), blob.size());
        m_Mesh->Create();
        // A failed assertion leaves only this helper, not the calling test. m_Mesh is already set
        // by then, so TearDown still destroys it.
        ASSERT_NE(m_Mesh->GetInternalNavMesh(), nullptr);
        m_Settings->SetNavMesh(m_Mesh);
        GetCrowdManager()->Initialize(m_Mesh->GetInternalNavMesh(), nullptr);
    }

    NavMeshSettings* m_Settings = nullptr;
    NavMeshLayers* m_Layers = nullptr;
    // Null unless InstallCornerMesh ran; TearDown relies on that to decide whether there is a mesh
    // to clean up.
    NavMesh* m_Mesh = nullptr;

private:
    Object* m_PreviousSettings = nullptr;
    Object* m_PreviousLayers = nullptr;
};

TEST_F(ManagedNavigationTest, QueriesWithoutAMeshReportNothingFound)
{
    EXPECT_EQ(RunCase("QueriesWithoutAMesh"), "");
}

TEST_F(ManagedNavigationTest, PathCornersAreTheNativePathsCorners)
{
    InstallCornerMesh();
    MonoObject* path = nullptr;
    ASSERT_EQ(CallManagedStatic(GetTestMonoManager().FindClassInAssemblies("ManagedNavigationCases", ""),
                                "PathAroundTheCorner", {}, &path),
              "");
    const NavMeshPathData& native = *reinterpret_cast<ManagedNavMeshPathMirror*>(path)->nativePath;
    EXPECT_EQ(native.status, NavMeshPathData::kPathComplete);
    // Room for the start, the end and one turn per polygon. The call returns how many corners it
    // wrote, and resize then trims the vector to that number.
    std::vector<Vector3f> expected(native.polygonCount + 2);
    expected.resize(m_Mesh->CalculatePathCorners(native, expected.data(), native.polygonCount + 2));
    ASSERT_EQ(expected.size(), 3u) << "start, the inner corner, end";
    EXPECT_EQ(expected[1], Vector3f(2.0f, 0.0f, 1.0f));

    MonoArray* corners = reinterpret_cast<ManagedNavMeshPathMirror*>(path)->corners;
    ASSERT_NE(corners, nullptr);
    // The lengths must agree before the loop, which indexes both sequences with the same counter.
    ASSERT_EQ(mono_array_length(corners), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index)
        EXPECT_EQ(mono_array_get(corners, Vector3f, index), expected[index]) << index;
}

TEST_F(ManagedNavigationTest, AnAgentOffTheMeshLogsAndRefusesItsDestination)
{
    InstallCornerMesh();
    LogCapture log;
    EXPECT_EQ(RunCase("AnAgentOffTheMesh"), "");
    EXPECT_TRUE(
        log.Contains("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh."));
}

// Every dropped path gives its native path back, while the main thread keeps
// querying. A stale slot of a scanned stack may keep one path a while longer.
TEST_F(ManagedNavigationTest, DroppedPathsFreeTheirNativePaths)
{
    InstallCornerMesh();
    ASSERT_EQ(RunCase("CollectAndFinalize"), "");
    // Releases left over from earlier tests run before the baseline is read. If five such paths
    // were still counted in it and freed later, five leaked ones would go unnoticed.
    RunQueuedManagedRecordReleases();
    const int before = LiveScriptNavMeshPaths();
    int count = 10000;
    ASSERT_EQ(RunCase("DropPathsWhileQuerying", {&count}), "");
    ASSERT_EQ(RunCase("CollectAndFinalize"), "");
    RunQueuedManagedRecordReleases();
    EXPECT_LE(LiveScriptNavMeshPaths(), before + 1);
}
} // namespace
