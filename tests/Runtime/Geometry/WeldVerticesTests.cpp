/*
 * Checks WeldVertices, which merges equal positions in place, rewrites the indices to match and
 * fills a remap from old position to new. Expected results are mostly written out by hand; one
 * larger random case is checked against a simple map-based weld. The return value is 1 when
 * something merged and 0 when nothing did or the input was refused, so the tests also compare the
 * arrays to tell those zeros apart.
 */
#include "Runtime/Geometry/WeldVertices.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// Index lists must name T, as in Array<std::uint16_t>({0, 1}), because plain literals would deduce
// int.
template <class T> dynamic_array<T> Array(std::initializer_list<T> values)
{
    dynamic_array<T> array;
    array.Assign(values.begin(), values.end());
    return array;
}

template <class T> std::vector<T> Values(const dynamic_array<T>& array)
{
    return std::vector<T>(array.begin(), array.end());
}

using Indices = std::vector<std::uint16_t>;

const Vector3f kA(1, 2, 3);
const Vector3f kB(4, 5, 6);
const Vector3f kC(-1, 0.5f, 7);
} // namespace

TEST(WeldVertices, DistinctPositionsChangeNothingAndRemapToThemselves)
{
    auto positions = Array({kA, kB, kC});
    auto indices = Array<std::uint16_t>({0, 1, 2, 2, 1, 0});
    dynamic_array<std::uint16_t> remap;

    EXPECT_EQ(WeldVertices(positions, indices, remap), 0);
    EXPECT_EQ(Values(positions), (std::vector<Vector3f>{kA, kB, kC}));
    EXPECT_EQ(Values(indices), (Indices{0, 1, 2, 2, 1, 0}));
    EXPECT_EQ(Values(remap), (Indices{0, 1, 2}));
}

TEST(WeldVertices, LaterDuplicatesPointAtTheFirstOccurrence)
{
    auto positions = Array({kA, kB, kA, kC});
    auto indices = Array<std::uint16_t>({0, 1, 2, 2, 3, 0});
    dynamic_array<std::uint16_t> remap;

    EXPECT_EQ(WeldVertices(positions, indices, remap), 1);
    EXPECT_EQ(Values(positions), (std::vector<Vector3f>{kA, kB, kC}));
    // The remap has one entry per old position. Old 2 repeats old 0 and maps to 0; old 3 moves
    // down to 2 because the duplicate before it is gone.
    EXPECT_EQ(Values(remap), (Indices{0, 1, 0, 2}));
    EXPECT_EQ(Values(indices), (Indices{0, 1, 0, 0, 2, 0}));
}

TEST(WeldVertices, NegativeZeroMergesWithZero)
{
    // The two zeros compare equal but differ in their sign bit, so comparing or hashing raw bytes
    // would keep them apart.
    auto positions = Array({Vector3f(0, 0, 0), Vector3f(-0.0f, 0, 0)});
    auto indices = Array<std::uint16_t>({1, 0, 1});
    dynamic_array<std::uint16_t> remap;

    EXPECT_EQ(WeldVertices(positions, indices, remap), 1);
    EXPECT_EQ(positions.size(), 1u);
    EXPECT_EQ(Values(indices), (Indices{0, 0, 0}));
}

TEST(WeldVertices, NoPositionsGiveAnEmptyRemap)
{
    dynamic_array<Vector3f> positions;
    dynamic_array<std::uint16_t> indices;
    // The stale entry shows that a weld of nothing still empties the remap, unlike a refused call,
    // which leaves it alone.
    auto remap = Array<std::uint16_t>({9});
    EXPECT_EQ(WeldVertices(positions, indices, remap), 0);
    EXPECT_TRUE(remap.empty());
}

// Many positions drawn from a small set, so buckets hold long chains of
// different positions: the result must match a plain first-occurrence weld.
TEST(WeldVertices, MatchesAFirstOccurrenceWeldOverCrowdedBuckets)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> coordinate(-3, 3);
    dynamic_array<Vector3f> positions;
    for (int i = 0; i < 3000; ++i)
        positions.push_back(Vector3f(coordinate(random) * 0.5f, coordinate(random) * 0.25f, coordinate(random)));
    dynamic_array<std::uint16_t> indices;
    // The 16-bit counter can pass the end only because 3000 is below 65536. The indices run
    // backwards, from 2999 to 0.
    for (std::uint16_t i = 0; i < positions.size(); ++i)
        indices.push_back(static_cast<std::uint16_t>(positions.size() - 1 - i));

    std::map<std::tuple<float, float, float>, std::uint16_t> firstSeen;
    std::vector<Vector3f> expectedPositions;
    Indices expectedRemap;
    for (const Vector3f& p : positions)
    {
        // emplace leaves an existing entry alone, so a repeat gets the slot of its first
        // occurrence. The size is read before the push_back below, which makes it the slot a new
        // position takes.
        auto [entry, added] =
            firstSeen.emplace(std::make_tuple(p.x, p.y, p.z), static_cast<std::uint16_t>(expectedPositions.size()));
        if (added)
            expectedPositions.push_back(p);
        expectedRemap.push_back(entry->second);
    }
    Indices expectedIndices;
    for (std::uint16_t index : indices)
        expectedIndices.push_back(expectedRemap[index]);

    dynamic_array<std::uint16_t> remap;
    // At most 7 * 7 * 7 = 343 positions differ, so thousands merge and the result is still 1: a
    // flag, not a count.
    EXPECT_EQ(WeldVertices(positions, indices, remap), 1);
    EXPECT_EQ(Values(positions), expectedPositions);
    EXPECT_EQ(Values(remap), expectedRemap);
    EXPECT_EQ(Values(indices), expectedIndices);
}

TEST(WeldVertices, RefusesInputItCannotWeldAndChangesNothing)
{
    struct Case
    {
        const char* what;
        std::size_t positionCount;
        std::uint16_t badIndex;
        const char* message;
    };
    // Each row breaks one rule only: index 3 is just past positions 0 to 2, while index 0 is valid
    // among 65537 positions, one more than 16 bits can number.
    const Case cases[] = {
        {"index past the positions", 3, 3, "WeldVertices: index 3 is out of range of 3 vertices"},
        {"more positions than 16-bit indices reach", 65537, 0, "WeldVertices: 65537 vertices do not fit 16-bit indices"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        dynamic_array<Vector3f> positions;
        // The positions are all equal, so a weld that began before refusing would shrink the
        // array.
        positions.SetSizeFilled(c.positionCount, kA);
        auto indices = Array<std::uint16_t>({0, c.badIndex});
        auto remap = Array<std::uint16_t>({5});
        LogCapture log;

        EXPECT_EQ(WeldVertices(positions, indices, remap), 0);
        EXPECT_TRUE(log.Contains(c.message));
        EXPECT_EQ(positions.size(), c.positionCount);
        EXPECT_EQ(Values(indices), (Indices{0, c.badIndex}));
        EXPECT_EQ(Values(remap), (Indices{5}));
    }
}
