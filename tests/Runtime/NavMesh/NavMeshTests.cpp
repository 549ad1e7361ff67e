/*
 * Checks path search, corners, sampling, raycasts, edge search and storage on small meshes whose
 * answers can be worked out by hand. MakeMesh loads a blob and records the mesh for destruction,
 * and the tests query it through one shared filter. A search fills a NavMeshPathData that
 * CalculatePathCorners then turns into points, so the search comes first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshLayers.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/NavMesh/NavTestMesh.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
class NavMeshTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (NavMesh* mesh : meshes)
            DestroyObjectLocked(mesh);
    }

    NavMesh* MakeMesh(const navmesh::Bytes& blob)
    {
        NavMesh* mesh = NewTestObject<NavMesh>();
        meshes.push_back(mesh);
        // The bytes must be set before Create, which builds the internal mesh from them. A bad
        // blob leaves that mesh null, but the object is still returned.
        mesh->SetMeshData(blob.data(), blob.size());
        mesh->Create();
        return mesh;
    }

    const dtQueryFilter filter;
    std::vector<NavMesh*> meshes;
};

// Adds up the first count corners only, as the buffer may be larger than the number of points
// written.
float PathLength(const std::vector<Vector3f>& corners, int count)
{
    float length = 0.0f;
    for (int i = 1; i < count; ++i)
        length += Magnitude(corners[i] - corners[i - 1]);
    return length;
}

TEST_F(NavMeshTest, PathAndCornersAcrossTheL)
{
    NavMesh* mesh = MakeMesh(LMeshBlob());
    ASSERT_NE(mesh->GetInternalNavMesh(), nullptr);
    EXPECT_EQ(mesh->GetQueryExtents(), Vector3f(0.5f, 2.0f, 0.5f));

    NavMeshPathData path;
    EXPECT_EQ(mesh->CalculatePolygonPath({0.5f, 0, 0.5f}, {1.5f, 0, 2.5f}, filter, path), 3);
    EXPECT_EQ(path.status, NavMeshPathData::kPathComplete);
    EXPECT_EQ(path.timestamp, 1);

    std::vector<Vector3f> corners(5);
    const int count = mesh->CalculatePathCorners(path, corners.data(), path.polygonCount + 2);
    ASSERT_EQ(count, 3);
    // The points in x and z are (0.5, 0.5), the inner corner (1, 1) and (1.5, 2.5): 0.70711 +
    // 1.58114 = 2.28825.
    EXPECT_NEAR(PathLength(corners, count), 2.28825f, 1e-4f);
    // The end point fills the last slot: the buffer counts as too small.
    EXPECT_EQ(mesh->CalculatePathCorners(path, corners.data(), 3), 0);
    EXPECT_EQ(mesh->CalculatePathCorners(path, corners.data(), 1), 0);
}

TEST_F(NavMeshTest, SamplePositionHitsAtExactlyMaxDistance)
{
    NavMesh* mesh = MakeMesh(LMeshBlob());
    NavMeshHit hit;
    EXPECT_TRUE(mesh->SamplePosition({0.5f, 0.3f, 0.5f}, hit, filter, 0.3f));
    EXPECT_EQ(hit.position, Vector3f(0.5f, 0.0f, 0.5f));
    EXPECT_FLOAT_EQ(hit.distance, 0.3f);
    EXPECT_EQ(hit.mask, 1);

    const float inf = std::numeric_limits<float>::infinity();
    for (const Vector3f& position : {Vector3f(0.5f, 0.3f, 0.5f), Vector3f(std::nanf(""), 0.0f, 0.5f)})
    {
        // On the first round hit still holds the earlier success, so the checks show that a miss
        // overwrites it in full. A NaN coordinate ends in the same miss.
        EXPECT_FALSE(mesh->SamplePosition(position, hit, filter, 0.29f));
        EXPECT_EQ(hit.position, Vector3f(inf, inf, inf));
        EXPECT_EQ(hit.distance, inf);
        EXPECT_EQ(hit.mask, 0);
        EXPECT_EQ(hit.hit, 0);
        EXPECT_EQ(hit.normal, Vector3f());
    }
}

TEST_F(NavMeshTest, RaycastThatReachesItsTargetReportsTheTarget)
{
    NavMesh* mesh = MakeMesh(LMeshBlob());
    struct RayCase
    {
        Vector3f target;
        bool stopped;
    } const cases[] = {{{0.5f, 0, 0.9f}, false}, {{0.5f, 0, 2.0f}, true}};
    for (const RayCase& ray : cases)
    {
        NavMeshHit hit;
        // True means the ray was stopped. The first ray stays in quad A and travels 0.9 - 0.5 =
        // 0.4; the second meets A's outer edge at z = 1 after 0.5.
        EXPECT_EQ(mesh->Raycast({0.5f, 0, 0.5f}, ray.target, hit, filter), ray.stopped);
        if (ray.stopped)
        {
            EXPECT_NEAR(hit.position.z, 1.0f, 1e-5f);
            EXPECT_NEAR(hit.distance, 0.5f, 1e-5f);
        }
        else
        {
            EXPECT_EQ(hit.position, ray.target);
            EXPECT_NEAR(hit.distance, 0.4f, 1e-6f);
        }
    }
}

TEST_F(NavMeshTest, ClosestEdgeOfTheStartQuad)
{
    NavMesh* mesh = MakeMesh(LMeshBlob());
    NavMeshHit hit;
    // The edge at z = 0 is 0.2 away, x = 0 is 0.5 away, and x = 1 is shared with quad B, so it is
    // no border.
    EXPECT_TRUE(mesh->FindClosestEdge({0.5f, 0, 0.2f}, hit, filter));
    EXPECT_NEAR(hit.position.z, 0.0f, 1e-5f);
    EXPECT_NEAR(hit.distance, 0.2f, 1e-5f);
    EXPECT_EQ(hit.mask, 0);
}

TEST_F(NavMeshTest, UnsnappableEndsLeaveThePathAsItWas)
{
    NavMesh* mesh = MakeMesh(LMeshBlob());
    NavMeshPathData path;
    EXPECT_EQ(mesh->CalculatePolygonPath({10, 0, 10}, {1.5f, 0, 2.5f}, filter, path), 0);
    EXPECT_EQ(path.status, NavMeshPathData::kPathInvalid);
    EXPECT_EQ(path.timestamp, 0);
    EXPECT_EQ(path.polygonCount, 0);
}

TEST_F(NavMeshTest, UnreachableEndGivesAPartialPath)
{
    NavMesh* mesh = MakeMesh(LMeshBlob(true));
    NavMeshPathData path;
    // Island D shares no edge with the L, so the path stops in B after A and B. The target keeps
    // the requested point, not the last one reached.
    EXPECT_EQ(mesh->CalculatePolygonPath({0.5f, 0, 0.5f}, {3.5f, 0, 0.5f}, filter, path), 2);
    EXPECT_EQ(path.status, NavMeshPathData::kPathPartial);
    EXPECT_EQ(path.target, Vector3f(3.5f, 0, 0.5f));
}

// 3 x 3 unit quads in one tile; the middle one is on layer 3.
navmesh::Bytes GridWithCostlyMiddleBlob()
{
    navmesh::GridSpec grid;
    grid.columns = 3;
    grid.rows = 3;
    // Index 4 is the middle cell. Its area selects the layer cost, and its flag lets the test
    // recognise the polygon.
    grid.cellFlags = {1, 1, 1, 1, 1u << 3, 1, 1, 1, 1};
    grid.cellAreas = {0, 0, 0, 0, 3, 0, 0, 0, 0};
    dtNavMeshParams params = OneTileParams();
    params.orig[0] = 0.0f;
    params.orig[2] = 0.0f;
    const std::vector<navmesh::TileSpec> tiles = navmesh::gridTiles(grid, 3, 3, false);
    return navmesh::buildTileSet(params, {{kOnlyTileRef, navmesh::buildTile(tiles.at(0), params)}});
}

TEST_F(NavMeshTest, SearchesUseTheCurrentLayerCosts)
{
    NavMeshLayers* layers = NewTestObject<NavMeshLayers>();
    // Searches take their costs from the manager in this slot. The previous one is put back before
    // layers is destroyed, or the slot would point at a dead object.
    Object* previous = GetGlobalManager(kNavMeshLayersSlot);
    SetGlobalManager(kNavMeshLayersSlot, layers);
    NavMesh* mesh = MakeMesh(GridWithCostlyMiddleBlob());

    const auto crossesMiddle = [&] {
        NavMeshPathData path;
        // Both routes take four steps between neighbours, hence 5 polygons. Through edge
        // midpoints, the way across the middle is about 3.12 long and the way round about 3.71. At
        // cost 10 the 0.71 inside the middle quad counts as 7.07, so the way round wins.
        EXPECT_EQ(mesh->CalculatePolygonPath({0.5f, 0, 0.5f}, {2.5f, 0, 2.5f}, filter, path), 5);
        bool crosses = false;
        for (int i = 0; i < path.polygonCount; ++i)
            crosses = crosses || mesh->GetInternalNavMeshQuery()->getPolyFlags(path.polygons[i]) == (1u << 3);
        return crosses;
    };
    EXPECT_TRUE(crossesMiddle());
    layers->SetLayerCost(3, 10.0f);
    EXPECT_FALSE(crossesMiddle());

    SetGlobalManager(kNavMeshLayersSlot, previous);
    DestroyObjectLocked(layers);
}

TEST_F(NavMeshTest, EmptyAndBadBlobs)
{
    navmesh::Bytes badMagic = LMeshBlob();
    badMagic[0] ^= 0xFF;
    navmesh::Bytes truncated = LMeshBlob();
    truncated.resize(truncated.size() - 7);
    const dtNavMeshParams params = OneTileParams();
    // An empty blob fails quietly and a set without tiles still gives a mesh; only the damaged
    // blobs log.
    struct BlobCase
    {
        const char* name;
        navmesh::Bytes blob;
        bool logs;
        bool hasMesh;
    } const cases[] = {{"empty", {}, false, false},
                       {"no tiles", navmesh::buildTileSet(params, {}), false, true},
                       {"bad magic", badMagic, true, false},
                       {"truncated", truncated, true, false}};
    for (const BlobCase& entry : cases)
    {
        LogCapture log;
        NavMesh* mesh = MakeMesh(entry.blob);
        EXPECT_EQ(log.Contains("Creating NavMesh failed"), entry.logs) << entry.name;
        EXPECT_EQ(log.Count(), entry.logs ? 1u : 0u) << entry.name;
        EXPECT_EQ(mesh->GetInternalNavMesh() != nullptr, entry.hasMesh) << entry.name;
        EXPECT_EQ(mesh->GetQueryExtents(), Vector3f(1.0f, 1.0f, 1.0f)) << entry.name;

        NavMeshPathData path;
        NavMeshHit hit;
        // 7 is a marker: Raycast and FindClosestEdge must leave hit alone here, unlike a missed
        // SamplePosition.
        hit.hit = 7;
        EXPECT_EQ(mesh->CalculatePolygonPath({0.5f, 0, 0.5f}, {1.5f, 0, 2.5f}, filter, path), 0) << entry.name;
        EXPECT_EQ(mesh->CalculatePathCorners(path, &hit.position, 1), 0) << entry.name;
        EXPECT_FALSE(mesh->Raycast({0.5f, 0, 0.5f}, {0.5f, 0, 0.9f}, hit, filter)) << entry.name;
        EXPECT_FALSE(mesh->FindClosestEdge({0.5f, 0, 0.5f}, hit, filter)) << entry.name;
        EXPECT_EQ(hit.hit, 7) << entry.name;
    }
}

TEST_F(NavMeshTest, RoundTripsByteExact)
{
    NavMesh* mesh = MakeMesh(LMeshBlob());
    // One entry makes the stored list non-empty, so the round trip covers its layout too.
    mesh->GetHeightmaps().push_back({Vector3f(1, 2, 3), PPtr<Object>()});
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*mesh);
    NavMesh* copy = NewTestObject<NavMesh>();
    meshes.push_back(copy);
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    copy->Create();
    EXPECT_NE(copy->GetInternalNavMesh(), nullptr);
    ASSERT_EQ(copy->GetHeightmaps().size(), 1u);
    EXPECT_EQ(copy->GetHeightmaps()[0].position, Vector3f(1, 2, 3));
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
}
} // namespace
