#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "Runtime/Misc/TerrainHooks.h"
#include "Runtime/NavMesh/HeightMeshQuery.h"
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
        if (found == terrains.end())
            return false;
        size = found->second.first;
        return true;
    }
    float GetInterpolatedHeight(const Object& terrain, float, float) override
    {
        return terrains.at(&terrain).second;
    }

    std::map<const Object*, std::pair<Vector3f, float>> terrains;
};

class HeightMeshQueryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        installed.emplace(&fake);
        mesh = NewTestObject<NavMesh>();
        const navmesh::Bytes blob = LMeshBlob();
        mesh->SetMeshData(blob.data(), blob.size());
        mesh->Create();
        query.Set(mesh->GetInternalNavMeshQuery(), &heightmaps, 0.0f);
    }
    void TearDown() override
    {
        installed.reset();
        DestroyObjectLocked(mesh);
    }

    std::pair<bool, float> Sample(dtPolyRef ref, float y) const
    {
        const float point[3] = {0.5f, y, 0.5f};
        float height = 0.0f;
        const dtStatus status = query.getHeight(ref, point, &height);
        return {status == DT_SUCCESS, height};
    }

    FlatTerrains fake;
    std::optional<ScopedHooks<TerrainHooks>> installed;
    NavMesh* mesh = nullptr;
    std::vector<HeightmapData> heightmaps;
    HeightMeshQuery query;
    // Quad A of the L mesh, flat at y = 0.
    static constexpr dtPolyRef kQuadA = kOnlyTileRef;
};

TEST_F(HeightMeshQueryTest, DetailHeightAloneAndNothingAtAll)
{
    EXPECT_EQ(Sample(kQuadA, 0.3f), std::make_pair(true, 0.0f));
    EXPECT_EQ(Sample(0, 0.3f), std::make_pair(false, 0.3f));
}

// Terrain data objects cannot be made until terrains exist; an entry naming
// any other object is skipped before the terrain is asked.
TEST_F(HeightMeshQueryTest, EntriesOfAnotherClassAreSkipped)
{
    fake.terrains[mesh] = {Vector3f(1, 1, 1), -0.5f};
    heightmaps.push_back({Vector3f(), PPtr<Object>(mesh)});
    EXPECT_EQ(Sample(0, 0.0f), std::make_pair(false, 0.0f));
    EXPECT_EQ(Sample(kQuadA, 0.3f), std::make_pair(true, 0.0f));
}
} // namespace
