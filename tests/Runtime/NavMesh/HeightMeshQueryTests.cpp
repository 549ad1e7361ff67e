/*
 * Checks the heights a HeightMeshQuery reports at one spot of the L mesh, from detail triangles,
 * from terrain and from both together. A shared base fixture bakes the mesh and gives the query
 * the address of a heightmap list, so a test changes what is sampled by editing that list. One
 * derived fixture answers the terrain hooks from a map of flat fakes; the other fills real terrain
 * data and runs a table of cases through it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Misc/TerrainHooks.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
#include "Runtime/Terrain/TerrainData.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/NavMesh/NavTestMesh.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
// Flat terrains of a given size and height, by terrain object.
class FlatTerrains final : public TerrainHooks
{
public:
    bool GetHeightmapSize(const Object& terrain, Vector3f& size) override
    {
        const auto found = terrains.find(&terrain);
        // An object missing from the map yields false and leaves size unwritten.
        if (found == terrains.end())
            return false;
        size = found->second.first;
        return true;
    }
    float GetInterpolatedHeight(const Object& terrain, float, float) override
    {
        // The lookup throws for an unlisted object, so this may be called only for a terrain whose
        // size was found first.
        return terrains.at(&terrain).second;
    }

    std::map<const Object*, std::pair<Vector3f, float>> terrains;
};

// The L mesh with a height query over it that samples the listed heightmaps.
class LMeshHeightTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mesh = NewTestObject<NavMesh>();
        const navmesh::Bytes blob = LMeshBlob();
        mesh->SetMeshData(blob.data(), blob.size());
        mesh->Create();
        // The list is still empty here. Tests add entries later and the query sees them, because
        // it was given the list's address.
        query.Set(mesh->GetInternalNavMeshQuery(), &heightmaps, 0.0f);
    }
    void TearDown() override { DestroyObjectLocked(mesh); }

    NavMesh* mesh = nullptr;
    std::vector<HeightmapData> heightmaps;
    HeightMeshQuery query;
    // Quad A of the L mesh, flat at y = 0.
    static constexpr dtPolyRef kQuadA = kOnlyTileRef;
};

class HeightMeshQueryTest : public LMeshHeightTest
{
protected:
    std::pair<bool, float> Sample(dtPolyRef ref, float y) const
    {
        const float point[3] = {0.5f, y, 0.5f};
        // Starts at 0 so that a failed query returning the point's own y, such as 0.3, shows that
        // the output was written.
        float height = 0.0f;
        const dtStatus status = query.getHeight(ref, point, &height);
        return {status == DT_SUCCESS, height};
    }

    FlatTerrains fake;
    // Declared after the fake, so it is destroyed before it and the hooks never outlive the object
    // they point to.
    ScopedHooks<TerrainHooks> installed{&fake};
};

TEST_F(HeightMeshQueryTest, DetailHeightAloneAndNothingAtAll)
{
    EXPECT_EQ(Sample(kQuadA, 0.3f), std::make_pair(true, 0.0f));
    EXPECT_EQ(Sample(0, 0.3f), std::make_pair(false, 0.3f));
}

// An entry naming any object but terrain data is skipped before the terrain is asked.
TEST_F(HeightMeshQueryTest, EntriesOfAnotherClassAreSkipped)
{
    // This entry would answer if it were asked: its 1 x 1 area from the origin covers (0.5, 0.5),
    // and -0.5 lies below the point at y = 0.
    fake.terrains[mesh] = {Vector3f(1, 1, 1), -0.5f};
    heightmaps.push_back({Vector3f(), PPtr<Object>(mesh)});
    EXPECT_EQ(Sample(0, 0.0f), std::make_pair(false, 0.0f));
    EXPECT_EQ(Sample(kQuadA, 0.3f), std::make_pair(true, 0.0f));
}

// Real terrain data under the L mesh's quad A (flat at y = 0), sampled at
// (0.5, y, 0.5) with no vertical offset.
class TerrainHeightTest : public LMeshHeightTest
{
protected:
    struct Terrain
    {
        Vector3f position;
        Vector3f size;
        // Normalised, everywhere.
        float height;
    };

    void TearDown() override
    {
        for (TerrainData* terrain : m_Terrains)
            DestroySingleObject(terrain);
        // The override replaces the base version, so the mesh is released only through this call.
        LMeshHeightTest::TearDown();
    }

    void Place(const Terrain& spec)
    {
        TerrainData* terrain = TerrainData::CreateFromScript(nullptr);
        // Recorded before the assertion below, which returns early on failure, so TearDown still
        // destroys the terrain.
        m_Terrains.push_back(terrain);
        Heightmap& heightmap = terrain->GetHeightmap();
        heightmap.SetSize(spec.size);
        // With equal samples, interpolation gives the same value wherever the point falls:
        // position.y + size.y x height, for example 3 + 1 x 0.5 = 3.5.
        const std::vector<float> values(33 * 33, spec.height);
        ASSERT_TRUE(heightmap.SetHeights(0, 0, 33, 33, values.data(), false));
        heightmaps.push_back({spec.position, PPtr<Object>(terrain)});
    }

private:
    // A terrain bakes and uploads its base map as it is made.
    ScopedRecordingDevice m_Graphics;
    std::vector<TerrainData*> m_Terrains;
};

TEST_F(TerrainHeightTest, TheHighestTerrainBelowThePointAnswersUnlessADetailTriangleIsCloser)
{
    constexpr dtPolyRef kNoPolygon = 0;
    struct Case
    {
        const char* name;
        std::vector<Terrain> terrains;
        dtPolyRef polygon;
        float y;
        bool found;
        // A case that finds nothing expects the point's own y here. With three terrains at 0 + 1,
        // 1 + 1 and 6 + 1, a point at y = 5 ignores 7 and takes 2, the higher of the rest.
        float height;
    } cases[] = {
        {"on the terrain's far edge", {{Vector3f(-31.5f, 0, -10), Vector3f(32, 2, 32), 0.5f}}, kNoPolygon, 5, true, 1},
        {"on its near edge, raised", {{Vector3f(0.5f, 3, 0.5f), Vector3f(32, 1, 32), 0.5f}}, kNoPolygon, 5, true, 3.5f},
        {"two overlapping, a third above",
         {{Vector3f(-10, 0, -10), Vector3f(32, 2, 32), 0.5f},
          {Vector3f(-5, 1, -5), Vector3f(16, 2, 16), 0.5f},
          {Vector3f(-5, 6, -5), Vector3f(16, 2, 16), 0.5f}},
         kNoPolygon, 5, true, 2},
        {"a detail triangle 0.2 above, a terrain 0.2 below: the tie goes to the terrain",
         {{Vector3f(-10, -0.4f, -10), Vector3f(32, 2, 32), 0}}, kQuadA, -0.2f, true, -0.4f},
        {"a detail triangle closer than the terrain", {{Vector3f(-10, -1, -10), Vector3f(32, 2, 32), 0}}, kQuadA, 0.1f,
         true, 0},
        {"no size along x", {{Vector3f(0.5f, 0, -10), Vector3f(0, 2, 32), 0.5f}}, kNoPolygon, 5, false, 5},
        {"no size along z", {{Vector3f(-10, 0, 0.5f), Vector3f(32, 2, 0), 0.5f}}, kNoPolygon, 5, false, 5},
        {"no size, over a detail triangle", {{Vector3f(0.5f, 0, 0.5f), Vector3f(0, 2, 0), 0.5f}}, kQuadA, 0.3f, true, 0},
        {"beside every terrain", {{Vector3f(1, 0, 1), Vector3f(32, 2, 32), 0.5f}}, kNoPolygon, 0.7f, false, 0.7f},
        {"no terrain and no detail triangle", {}, kNoPolygon, 0.7f, false, 0.7f},
    };
    for (const Case& c : cases)
    {
        for (const Terrain& terrain : c.terrains)
            Place(terrain);
        const float point[3] = {0.5f, c.y, 0.5f};
        // NaN fails the comparison below, so a query that leaves the height unwritten is caught.
        float height = std::numeric_limits<float>::quiet_NaN();
        const dtStatus status = query.getHeight(c.polygon, point, &height);
        EXPECT_EQ(status == DT_SUCCESS, c.found) << c.name;
        EXPECT_NEAR(height, c.height, 1e-5f) << c.name;
        // Only the list is emptied, so that the next case sees just its own terrains. The terrain
        // objects live until TearDown.
        heightmaps.clear();
    }
}
} // namespace
