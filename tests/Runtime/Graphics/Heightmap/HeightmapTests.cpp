/*
 * Checks a terrain height grid: its sizes, stored samples, interpolation, normals, and the tree of
 * patches with an error and bounds for each. Tests write normalised heights through SetHeights,
 * then compare world heights, patch data and the change messages that users of the terrain
 * receive. A write can delay the patch errors, which then stay infinite until ComputeDelayedLod
 * works them out. Level 0 holds the finest patches, 16 cells a side, and each level above halves
 * the count per side down to a single root.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "tests/Runtime/Dynamics/ColliderTestSupport.h"
#include "tests/Runtime/Terrain/TerrainTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

class HeightmapTest : public TerrainTest
{
protected:
    // 33 x 33 with height scale 32.766, so a sample of 1000 is one unit high.
    Heightmap& Terrain33()
    {
        TerrainData& terrain = MakeTerrain();
        terrain.GetHeightmap().SetSize(Vector3f(32, 32.766f, 32));
        return terrain.GetHeightmap();
    }

    // Sample (x, y) = 1000 x: the world height is x.
    Heightmap& Ramp()
    {
        Heightmap& heightmap = Terrain33();
        std::vector<float> values(33 * 33);
        // SetHeights takes rows along x, so x runs fastest here. The highest value is 32000 /
        // 32766, just inside the range of 0 to 1.
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 33; ++x)
                values[static_cast<std::size_t>(y) * 33 + x] = 1000.0f * x / Heightmap::kMaxHeight;
        EXPECT_TRUE(heightmap.SetHeights(0, 0, 33, 33, values.data(), false));
        return heightmap;
    }

    static void SetOne(Heightmap& heightmap, int x, int y, float value, bool delay)
    {
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_TRUE(heightmap.SetHeights(x, y, 1, 1, &value, delay));
    }

    // Collects the patches whose error is marked infinite. Walking level, then y, then x gives
    // rising patch indices, so the result compares directly with the list from ComputeDelayedLod.
    static std::vector<int> DelayedPatches(const Heightmap& heightmap)
    {
        std::vector<int> delayed;
        for (int level = 0; level <= heightmap.GetLevels(); ++level)
            for (int y = 0; y < heightmap.GetPatchCountPerSide(level); ++y)
                for (int x = 0; x < heightmap.GetPatchCountPerSide(level); ++x)
                    if (std::isinf(heightmap.GetPatchError(x, y, level)))
                        delayed.push_back(heightmap.GetPatchIndex(x, y, level));
        return delayed;
    }
};

TEST_F(HeightmapTest, ResolutionsRoundUpToAPatchTreeAndFlattenTheGrid)
{
    // The side is 16 times a power of two, plus 1, and at least 33. For 500 that is 16 * 32 + 1 =
    // 513, with 32 patches a side at level 0, so 1024 + 256 + 64 + 16 + 4 + 1 = 1365 patches over
    // levels 0 to 5.
    struct Case {
        int resolution, side, levels, patches;
    } cases[] = {
        {0, 33, 1, 5},     {1, 33, 1, 5},       {17, 33, 1, 5},       {33, 33, 1, 5},     {65, 65, 2, 21},
        {129, 129, 3, 85}, {500, 513, 5, 1365}, {513, 513, 5, 1365}, {600, 1025, 6, 5461}, {-4, 33, 1, 5},
    };
    // Sizes beyond a 16385-sample side stop there rather than overflow.
    EXPECT_EQ(Heightmap::GetAdjustedSize(std::numeric_limits<int>::max()), 16385);
    Heightmap& heightmap = Terrain33();
    for (const Case& c : cases)
    {
        // Raise a sample first, so that reading 0 afterwards proves the grid was flattened, even
        // where the side stays at 33. Sample (20, 3) exists in the smallest grid too.
        SetOne(heightmap, 20, 3, 0.5f, false);
        heightmap.SetResolution(c.resolution);
        EXPECT_EQ(Heightmap::GetAdjustedSize(c.resolution), c.side) << c.resolution;
        EXPECT_EQ(heightmap.GetWidth(), c.side) << c.resolution;
        EXPECT_EQ(heightmap.GetHeight(), c.side) << c.resolution;
        EXPECT_EQ(heightmap.GetLevels(), c.levels) << c.resolution;
        EXPECT_EQ(heightmap.GetTotalPatchCount(), c.patches) << c.resolution;
        EXPECT_EQ(heightmap.GetRawHeights().size(), static_cast<std::size_t>(c.side * c.side)) << c.resolution;
        EXPECT_EQ(heightmap.GetHeight(20, 3), 0.0f) << c.resolution;
        // Patches are numbered from level 0 upwards, which puts the root last.
        EXPECT_EQ(heightmap.GetPatchIndex(0, 0, c.levels), c.patches - 1) << c.resolution;
        EXPECT_EQ(heightmap.GetPatchError(0, 0, c.levels), 0.0f) << c.resolution;
    }
}

TEST_F(HeightmapTest, WrittenHeightsAreRoundedAndClamped)
{
    // Values are clamped to 0 to 1, scaled by 32766 and rounded to the nearest integer: 0.25 gives
    // 8191.5 and is stored as 8192. NaN is stored as 0.
    struct Case {
        float value;
        std::int16_t stored;
    } cases[] = {
        {1.0f, 32766},           {-0.1f, 0},
        {0.49999f / 32766, 0},   {0.5f / 32766, 1},
        {2.0f, 32766},           {0.25f, 8192},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    Heightmap& heightmap = Terrain33();
    for (const Case& c : cases)
    {
        SetOne(heightmap, 2, 3, c.value, false);
        // Raw samples are stored with y running fastest, so (2, 3) is at 2 * 33 + 3; the blocks
        // passed to SetHeights and GetHeights run along x instead.
        EXPECT_EQ(heightmap.GetRawHeights()[2 * 33 + 3], c.stored) << c.value;
        float back = -1;
        ASSERT_TRUE(heightmap.GetHeights(2, 3, 1, 1, &back));
        EXPECT_EQ(back, c.stored / 32766.0f) << c.value;
    }
}

TEST_F(HeightmapTest, HeightsAndNormalsOfARamp)
{
    const Heightmap& ramp = Ramp();
    EXPECT_NEAR(ramp.GetHeight(16, 4), 16.0f, 1e-4f);
    EXPECT_NEAR(ramp.GetInterpolatedHeight(16.25f / 32, 0.5f), 16.25f, 1e-4f);
    EXPECT_NEAR(ramp.GetInterpolatedHeight(1, 1), 32.0f, 1e-4f);
    // This is (-8, 5, 0) normalised, steeper than the true normal (-1, 1, 0) of a slope of one. On
    // the border the x part halves to -4, as it would with the outer neighbour clamped to the
    // border sample.
    ExpectNear(ramp.GetNormal(16, 16), Vector3f(-0.847998f, 0.529999f, 0));
    ExpectNear(ramp.GetNormal(0, 16), Vector3f(-0.624695f, 0.780869f, 0));
    ExpectNear(ramp.GetInterpolatedNormal(0.5f, 0.5f), Vector3f(-0.847998f, 0.529999f, 0));
    // Steepness is the angle between the normal and straight up, in degrees, here about 58.
    EXPECT_NEAR(ramp.GetSteepness(0.5f, 0.5f), std::acos(0.529999f) * 180 / 3.14159265f, 1e-3f);
    // Patch (1, 0) spans samples 16 to 32 in x and 0 to 16 in y. On the ramp its heights are 16 to
    // 32 as well, and the grid's y becomes the world's z.
    const AABB bounds = ramp.GetPatchBounds(1, 0, 0);
    ExpectNear(bounds.m_Center, Vector3f(24, 24, 8), 1e-4f);
    ExpectNear(bounds.m_Extent, Vector3f(8, 8, 8), 1e-4f);
    EXPECT_NEAR(ramp.GetSize().y, 32.766f, 1e-6f);

    // Outside the grid every query reads its border.
    EXPECT_EQ(ramp.GetHeight(-5, 100), ramp.GetHeight(0, 32));
    EXPECT_EQ(ramp.GetHeight(40, -1), ramp.GetHeight(32, 0));
    EXPECT_EQ(ramp.GetInterpolatedHeight(-1, 2), ramp.GetInterpolatedHeight(0, 1));
    EXPECT_EQ(ramp.GetInterpolatedHeight(1.5f, 0.25f), ramp.GetInterpolatedHeight(1, 0.25f));
    // Converting NaN to an integer index is undefined in C++, so it needs a fixed answer.
    EXPECT_EQ(ramp.GetInterpolatedHeight(std::numeric_limits<float>::quiet_NaN(), 0.5f), 0.0f);
    ExpectNear(ramp.GetNormal(40, 16), ramp.GetNormal(32, 16));
}

TEST_F(HeightmapTest, CellsSplitOnTheDiagonalFromTheirFirstCorner)
{
    Heightmap& heightmap = Terrain33();
    // Only the far corner (x + 1, y + 1) of cell (4, 6) is raised, one unit.
    SetOne(heightmap, 5, 7, 1000.0f / Heightmap::kMaxHeight, false);
    // Interpolated queries take positions from 0 to 1 across the terrain, so sample coordinates
    // are divided by the 32 cells of a side.
    const auto at = [&](float x, float y) { return heightmap.GetInterpolatedHeight(x / 32, y / 32); };
    // With the split running from (x, y) to (x + 1, y + 1), the far corner weighs min(0.6, 0.2) =
    // 0.2. Bilinear blending would give 0.12, and a split along the other diagonal 0.
    EXPECT_NEAR(at(4.6f, 6.2f), 0.2f, 1e-4f);
    EXPECT_NEAR(at(4.2f, 6.6f), 0.2f, 1e-4f);
    EXPECT_NEAR(at(4.5f, 6.5f), 0.5f, 1e-4f);
}

TEST_F(HeightmapTest, AFlatTerrainHasNoErrorAndPointsUp)
{
    Heightmap& heightmap = Terrain33();
    for (int level = 0; level <= 1; ++level)
        for (int y = 0; y < heightmap.GetPatchCountPerSide(level); ++y)
            for (int x = 0; x < heightmap.GetPatchCountPerSide(level); ++x)
                EXPECT_EQ(heightmap.GetPatchError(x, y, level), 0.0f);
    ExpectNear(heightmap.GetNormal(7, 9), Vector3f(0, 1, 0));
    ExpectNear(heightmap.GetInterpolatedNormal(0.3f, 1.0f), Vector3f(0, 1, 0));
    EXPECT_NEAR(heightmap.GetSteepness(0.3f, 0.7f), 0.0f, 1e-3f);
}

TEST_F(HeightmapTest, ABumpBetweenCoarseSamplesIsTheRootsErrorButNotItsRange)
{
    Heightmap& heightmap = Terrain33();
    SetOne(heightmap, 17, 17, 1000.0f / Heightmap::kMaxHeight, false);
    // The root uses every second sample, so it skips the odd position 17 and its surface stays at
    // 0 there, one unit below the bump.
    EXPECT_NEAR(heightmap.GetPatchError(0, 0, 1), 1.0f, 1e-4f);
    // Bounds cover just the samples a patch uses, so the root's stay flat.
    EXPECT_EQ(heightmap.GetPatchBounds(0, 0, 1).m_Extent.y, 0.0f);
    EXPECT_EQ(heightmap.GetPatchIndex(1, 1, 0), 3);
    const AABB bump = heightmap.GetPatchBounds(1, 1, 0);
    // The range (0, 0.0305194) of the height scale.
    EXPECT_NEAR(bump.m_Center.y - bump.m_Extent.y, 0.0f, 1e-6f);
    EXPECT_NEAR((bump.m_Center.y + bump.m_Extent.y) / 32.766f, 0.0305194f, 1e-6f);
    // Level 0 uses all samples, so it has nothing to deviate from.
    EXPECT_EQ(heightmap.GetPatchError(1, 1, 0), 0.0f);
}

TEST_F(HeightmapTest, DelayedWritesMarkTheTouchedPatchesOfEveryLevel)
{
    // With a side of 65, level 0 has patches 0 to 15, level 1 has 16 to 19, and the root is 20.
    // Sample (16, 16) lies on a corner shared by patches 0, 1, 4 and 5. At x = 33 the write also
    // marks the patches that end at 32, namely 1 and 16, since marking reaches one sample beyond
    // the one written.
    struct Case {
        const char* name;
        int x, y;
        std::vector<int> patches;
    } cases[] = {
        {"inside one patch of each level", 5, 5, {0, 16, 20}},
        {"on the corner of four", 16, 16, {0, 1, 4, 5, 16, 20}},
        {"one step beyond a border", 33, 5, {1, 2, 16, 17, 20}},
    };
    for (const Case& c : cases)
    {
        TerrainData& terrain = MakeTerrain();
        Heightmap& heightmap = terrain.GetHeightmap();
        heightmap.SetResolution(65);
        // The user is what receives the change messages; the list is cleared next so that it holds
        // only those from the writes below.
        MakeUser(terrain);
        TerrainChangeProbe::Received().clear();
        SetOne(heightmap, c.x, c.y, 0.5f, true);
        EXPECT_EQ(DelayedPatches(heightmap), c.patches) << c.name;
        // Returns the marked patches and replaces their infinite errors, so a second call has
        // nothing left to report.
        EXPECT_EQ(heightmap.ComputeDelayedLod(), c.patches) << c.name;
        EXPECT_TRUE(DelayedPatches(heightmap).empty()) << c.name;
        EXPECT_TRUE(heightmap.ComputeDelayedLod().empty()) << c.name;
        SetOne(heightmap, c.x, c.y, 0.25f, false);
        // One message for each write; ComputeDelayedLod sends none.
        ASSERT_EQ(TerrainChangeProbe::Received().size(), 2u) << c.name;
        EXPECT_EQ(TerrainChangeProbe::Received()[0].second, kHeightmapChangedLodDelayed) << c.name;
        EXPECT_EQ(TerrainChangeProbe::Received()[1].second, kHeightmapChanged) << c.name;
    }
}

TEST_F(HeightmapTest, DelayedErrorsMatchImmediateOnes)
{
    Heightmap& delayed = Terrain33();
    Heightmap& immediate = Terrain33();
    SetOne(delayed, 9, 11, 0.3f, true);
    SetOne(immediate, 9, 11, 0.3f, false);
    // Without this call the touched patches would still have infinite errors.
    delayed.ComputeDelayedLod();
    for (int level = 0; level <= 1; ++level)
        for (int y = 0; y < delayed.GetPatchCountPerSide(level); ++y)
            for (int x = 0; x < delayed.GetPatchCountPerSide(level); ++x)
            {
                EXPECT_EQ(delayed.GetPatchError(x, y, level), immediate.GetPatchError(x, y, level));
                EXPECT_EQ(delayed.GetPatchBounds(x, y, level).m_Center, immediate.GetPatchBounds(x, y, level).m_Center);
            }
    // The odd position (9, 11) is skipped by the root, so its error is not zero and the comparison
    // above means something.
    EXPECT_GT(immediate.GetPatchError(0, 0, 1), 0.0f);
}

TEST_F(HeightmapTest, RectanglesOutsideTheGridAreRefusedAndChangeNothing)
{
    Heightmap& heightmap = Terrain33();
    SetOne(heightmap, 0, 0, 0.75f, false);
    const std::vector<std::int16_t> before(heightmap.GetRawHeights().begin(), heightmap.GetRawHeights().end());
    struct Case {
        int x, y, width, height;
    } cases[] = {
        {-1, 0, 2, 2}, {0, -1, 2, 2}, {32, 0, 2, 1}, {0, 30, 1, 4}, {0, 0, -1, 1}, {3, 3, 1, -2}, {34, 0, 0, 0},
    };
    std::vector<float> values(16, 0.1f);
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(heightmap.SetHeights(c.x, c.y, c.width, c.height, values.data(), false));
        EXPECT_FALSE(heightmap.GetHeights(c.x, c.y, c.width, c.height, values.data()));
        // One message from the write and one from the read.
        EXPECT_EQ(log.Messages(), std::vector<std::string>(2, "Trying to access out-of-bounds terrain height information."));
    }
    EXPECT_EQ(std::vector<std::int16_t>(heightmap.GetRawHeights().begin(), heightmap.GetRawHeights().end()), before);
    EXPECT_EQ(values, std::vector<float>(16, 0.1f));
    // The whole grid and an empty rectangle at its far corner are inside.
    EXPECT_TRUE(heightmap.GetHeights(33, 33, 0, 0, values.data()));
    std::vector<float> all(33 * 33);
    EXPECT_TRUE(heightmap.GetHeights(0, 0, 33, 33, all.data()));
    // 0.75 * 32766 = 24574.5, which was rounded up when stored.
    EXPECT_EQ(all[0], 24575 / 32766.0f);
}

TEST_F(HeightmapTest, GetHeightsReadsRowsAlongX)
{
    Heightmap& ramp = Ramp();
    std::vector<float> block(6);
    ASSERT_TRUE(ramp.GetHeights(4, 10, 3, 2, block.data()));
    const float step = 1000.0f / 32766;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(block[static_cast<std::size_t>(j) * 3 + i], (4 + i) * step, 1e-6f);
}

TEST_F(HeightmapTest, ResizingKeepsSamplesAndRecomputesErrors)
{
    TerrainData& terrain = MakeTerrain();
    Heightmap& heightmap = terrain.GetHeightmap();
    SetOne(heightmap, 17, 17, 0.5f, false);
    const float before = heightmap.GetPatchError(0, 0, 1);
    MakeUser(terrain);
    TerrainChangeProbe::Received().clear();
    heightmap.SetSize(Vector3f(64, 2, 96));
    ExpectNear(heightmap.GetScale(), Vector3f(2, 2, 3));
    ExpectNear(heightmap.GetSize(), Vector3f(64, 2, 96));
    // Errors are in world units, so they grow with the height scale, which was 1 before, while the
    // samples stay as they were.
    EXPECT_NEAR(heightmap.GetPatchError(0, 0, 1), 2 * before, 1e-5f);
    EXPECT_EQ(TerrainChangeProbe::Received().size(), 1u);
    EXPECT_EQ(TerrainChangeProbe::Received()[0].second, kHeightmapChanged);
}

// With no samples, heights read as 0 and normals point up. An empty write succeeds even from a
// null pointer, but a single sample is already out of bounds and logs one message.
TEST(HeightmapWithoutGrid, AnswersEveryQueryWithoutReadingSamples)
{
    Heightmap heightmap(nullptr);
    EXPECT_EQ(heightmap.GetHeight(3, 4), 0.0f);
    EXPECT_EQ(heightmap.GetInterpolatedHeight(0.5f, 0.5f), 0.0f);
    EXPECT_EQ(heightmap.GetNormal(1, 1), Vector3f(0, 1, 0));
    EXPECT_EQ(heightmap.GetInterpolatedNormal(0.5f, 0.5f), Vector3f(0, 1, 0));
    EXPECT_TRUE(heightmap.SetHeights(0, 0, 0, 0, nullptr, true));
    EXPECT_TRUE(heightmap.ComputeDelayedLod().empty());
    const float value = 0.5f;
    LogCapture log;
    EXPECT_FALSE(heightmap.SetHeights(0, 0, 1, 1, &value, false));
    EXPECT_EQ(log.Count(), 1u);
}
