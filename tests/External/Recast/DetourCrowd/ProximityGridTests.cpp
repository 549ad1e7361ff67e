/*
 * Checks a hashed grid that finds items near a point, and a short sorted list of wall segments.
 * Items are filed under the cells their box covers, at one pool entry per cell, and a query
 * returns the ids found in the cells its range touches. Distances are not measured, so a returned
 * item can lie outside the range.
 */
#include "External/Recast/DetourCrowd/DetourLocalBoundary.h"
#include "External/Recast/DetourCrowd/DetourProximityGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
std::vector<unsigned short> query(const dtProximityGrid& grid, float x, float z, float range, int maxIds = 64)
{
    std::vector<unsigned short> ids(static_cast<std::size_t>(maxIds));
    ids.resize(static_cast<std::size_t>(grid.queryItems(x, z, range, ids.data(), maxIds)));
    // The order of the ids depends on how the cells store them, so sorting keeps the comparisons
    // independent of it.
    std::sort(ids.begin(), ids.end());
    return ids;
}
}

TEST(ProximityGrid, CellAndBucketOfAPoint)
{
    dtProximityGrid grid;
    ASSERT_TRUE(grid.init(16, 1.1f));
    EXPECT_EQ(grid.getBucketCount(), 16);
    EXPECT_EQ(grid.cellOf(2.3f), 2);
    // -0.4 / 1.1 = -0.36 is rounded down to -1; truncation would fold it into cell 0.
    EXPECT_EQ(grid.cellOf(-0.4f), -1);
    EXPECT_EQ(grid.bucketOf(2, -1), 11);
}

TEST(ProximityGrid, QueryInTheMiddleOfALargeCellLooksAtThatCellOnly)
{
    dtProximityGrid grid;
    ASSERT_TRUE(grid.init(16, 10.0f));
    grid.addItem(1, 4.0f, 4.0f, 6.0f, 6.0f);   // cell (0, 0)
    grid.addItem(2, 10.5f, 4.0f, 11.0f, 5.0f); // cell (1, 0), within 1.5 of (9.5, 5)
    EXPECT_EQ(query(grid, 5.0f, 5.0f, 1.0f), (std::vector<unsigned short>{1}));
    // Item 1 ends at x = 6, well out of range, but it shares a cell with the point 9.5.
    EXPECT_EQ(query(grid, 9.5f, 5.0f, 1.0f), (std::vector<unsigned short>{1, 2}));
}

TEST(ProximityGrid, ItemsSpanningCellsAreReportedOnceAndThePoolBoundsTheItems)
{
    dtProximityGrid grid;
    ASSERT_TRUE(grid.init(4, 1.0f));
    grid.addItem(7, 0.5f, 0.5f, 1.5f, 1.5f); // four cells: fills the pool
    grid.addItem(8, 0.2f, 0.2f, 0.3f, 0.3f); // dropped
    EXPECT_EQ(query(grid, 0.9f, 0.9f, 0.5f), (std::vector<unsigned short>{7}));
    // Looks only at cell (0, 0), where item 8 would have been filed.
    EXPECT_EQ(query(grid, 0.25f, 0.25f, 0.01f), (std::vector<unsigned short>{7}));
    EXPECT_EQ(grid.getBounds()[2], 1);
}

TEST(ProximityGrid, QueryStopsAtTheIdLimitAndALargeLimitUsesTheHeap)
{
    dtProximityGrid grid;
    ASSERT_TRUE(grid.init(2048, 1.0f));
    for (unsigned short i = 0; i < 1200; ++i)
    {
        const float x = i < 600 ? 0.5f : 1.5f;
        grid.addItem(i, x, 0.5f, x, 0.5f);
    }
    EXPECT_EQ(query(grid, 0.5f, 0.5f, 0.1f, 3).size(), 3u);
    // The range 0.85 to 1.05 touches both cells of 600 items, and the limit cuts the 1200 to 1100.
    EXPECT_EQ(query(grid, 0.95f, 0.5f, 0.1f, 1100).size(), 1100u);
}

TEST(ProximityGrid, RejectsUnusableSizes)
{
    dtProximityGrid grid;
    EXPECT_FALSE(grid.init(0, 1.0f));
    EXPECT_FALSE(grid.init(16, 0.0f));
    EXPECT_EQ(grid.queryItems(0, 0, 1, nullptr, 0), 0);
}

TEST(LocalBoundary, KeepsTheEightNearestSegmentsInOrder)
{
    dtLocalBoundary boundary;
    const float seg[6] = {0, 0, 0, 1, 0, 0};
    for (int d = 8; d >= 1; --d)
        boundary.addSegment(static_cast<float>(d), seg, 1);
    boundary.addSegment(9.0f, seg, 1); // full and farther than all: ignored
    // Goes in at the front and pushes the 8 off the full list.
    boundary.addSegment(0.5f, seg, 0);
    ASSERT_EQ(boundary.getSegmentCount(), 8);
    const float expected[] = {0.5f, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(boundary.getSegment(i).d, expected[i]) << i;
    EXPECT_EQ(boundary.getSegment(0).solid, 0);
    boundary.reset();
    EXPECT_EQ(boundary.getSegmentCount(), 0);
}
