/*
 * Checks the conversion between triangle lists and strips, the Stripifier that builds the strips,
 * and the RadixSorter. Strips are judged mostly by expanding them again and comparing triangles in
 * a canonical form that ignores triangle order and starting corner but keeps the winding. That
 * leaves the stripper free to choose its path through a mesh while still catching lost, added or
 * flipped triangles. Small fixed cases pin exact outputs, and randomly built meshes from a fixed
 * seed cover the rest.
 */
#include "Runtime/Filters/Mesh/TriangleStrips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "Runtime/Filters/Mesh/RadixSorter.h"
#include "Runtime/Filters/Mesh/Stripifier.h"

namespace
{
using Triangle = std::array<std::uint32_t, 3>;

std::vector<std::uint32_t> Contents(const LabelledUInt32Vector& v)
{
    return std::vector<std::uint32_t>(v.begin(), v.end());
}

// A triangle in the rotation that starts with its smallest index: equal for
// the three cyclic orders of one winding.
Triangle Canonical(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    Triangle t {a, b, c};
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
}

// Sorting the canonical triangles makes two lists comparable as multisets: a duplicated or missing
// triangle still shows up, but the order of triangles does not matter.
std::vector<Triangle> CanonicalTriangles(const std::vector<std::uint32_t>& list)
{
    std::vector<Triangle> triangles;
    for (std::size_t i = 0; i + 2 < list.size(); i += 3)
        triangles.push_back(Canonical(list[i], list[i + 1], list[i + 2]));
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

// Narrows the indices to 16 bits because AppendStripAsTriangles takes them that way, so the tests
// must keep vertex numbers below 65536. The largest random grid has 10 * 10 vertices.
std::vector<std::uint32_t> ExpandStrip(const std::vector<std::uint32_t>& strip)
{
    const std::vector<std::uint16_t> strip16(strip.begin(), strip.end());
    LabelledUInt32Vector triangles;
    EXPECT_TRUE(AppendStripAsTriangles(strip16.data(), static_cast<int>(strip16.size()), triangles));
    return Contents(triangles);
}

// A grid of quads, each split along a random diagonal; some triangles are
// dropped and some wound the other way, and the list is shuffled. No edge is
// shared by more than two triangles.
std::vector<std::uint32_t> RandomMesh(std::mt19937& random)
{
    const std::uint32_t width = 2 + random() % 9, height = 2 + random() % 9;
    std::vector<Triangle> triangles;
    for (std::uint32_t y = 0; y + 1 < height; ++y)
    {
        for (std::uint32_t x = 0; x + 1 < width; ++x)
        {
            // The corners are a and b on one row, with c and d below them. Both splits wind their
            // two triangles alike, so the diagonal is walked in opposite directions by its two
            // triangles, as a strip needs.
            const std::uint32_t a = y * width + x, b = a + 1, c = a + width, d = c + 1;
            if (random() % 2 == 0)
                triangles.insert(triangles.end(), {Triangle {a, b, d}, Triangle {a, d, c}});
            else
                triangles.insert(triangles.end(), {Triangle {a, b, c}, Triangle {b, d, c}});
        }
    }
    std::vector<std::uint32_t> list;
    std::shuffle(triangles.begin(), triangles.end(), random);
    for (Triangle t : triangles)
    {
        if (random() % 5 == 0 && triangles.size() > 1)
            continue;
        // Swapping two corners reverses the winding. The triangle then walks a shared edge in the
        // same direction as an unflipped neighbour, so a strip cannot simply run on across it.
        if (random() % 7 == 0)
            std::swap(t[1], t[2]);
        list.insert(list.end(), t.begin(), t.end());
    }
    return list;
}
} // namespace

TEST(TriangleStrips, ExpandingSkipsDegenerateTrianglesAndKeepsTheWinding)
{
    struct Case
    {
        std::vector<std::uint16_t> strip;
        std::vector<std::uint32_t> triangles;
    };
    // Every second triangle of a strip has its first two corners swapped to keep the winding: 0 1
    // 2 3 gives (0,1,2) and (2,1,3). Skipped triangles still count towards this alternation. In 0
    // 1 2 2 3 4, the triangles at positions 1 and 2 are degenerate, and the one at position 3 is
    // odd, so it comes out as (3,2,4).
    const Case cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 2, 1, 3}},
        {{0, 1, 2, 2, 3, 4}, {0, 1, 2, 3, 2, 4}},
        {{5, 6}, {}},
        {{}, {}},
    };
    for (const Case& c : cases)
    {
        const int n = static_cast<int>(c.strip.size());
        EXPECT_EQ(CountNonDegenerateStripTriangles(c.strip.data(), n), static_cast<int>(c.triangles.size() / 3));
        // The plain converters write into arrays sized by the caller, three indices per counted
        // triangle, so the count must agree with what they emit.
        std::vector<std::uint16_t> list16(c.triangles.size());
        std::vector<std::uint32_t> list32(c.triangles.size());
        StripToTriangleList(c.strip.data(), n, list16.data());
        StripToTriangleList32(c.strip.data(), n, list32.data());
        EXPECT_EQ(std::vector<std::uint32_t>(list16.begin(), list16.end()), c.triangles);
        EXPECT_EQ(list32, c.triangles);

        // AppendStripAsTriangles adds to what the vector already holds; the leading 99 has to
        // survive.
        LabelledUInt32Vector appended;
        appended.push_back(99);
        ASSERT_TRUE(AppendStripAsTriangles(c.strip.data(), n, appended));
        std::vector<std::uint32_t> expected {99};
        expected.insert(expected.end(), c.triangles.begin(), c.triangles.end());
        EXPECT_EQ(Contents(appended), expected);
    }
}

TEST(StripifyTriangles, BuildsTheDefinedStripsOfSmallMeshes)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint32_t> triangles;
        std::vector<std::uint32_t> strip;
    };
    // The strip 9 7 8 is a rotation of the input and keeps its winding. In the second case 2 0 1 3
    // expands to (2,0,1) and (1,0,3), the two input triangles.
    const Case cases[] = {
        {"one triangle", {7, 8, 9}, {9, 7, 8}},
        {"two triangles wound alike", {0, 1, 2, 1, 0, 3}, {2, 0, 1, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LabelledUInt32Vector strip;
        strip.push_back(42);
        // The return value 1 signals success and is not a strip count. The earlier 42 must be
        // gone, since a successful call replaces the output.
        EXPECT_EQ(StripifyTriangles(c.triangles.data(), static_cast<int>(c.triangles.size()), strip), 1);
        EXPECT_EQ(Contents(strip), c.strip);
    }
}

TEST(Stripifier, ReadsSixteenBitIndicesWhenGiven)
{
    const std::uint16_t indices16[] = {0, 1, 2, 1, 0, 3};
    // These indices form two triangles with no shared vertex. Had they been read, the result could
    // not be one strip over vertices 0 to 3.
    const std::uint32_t ignored[] = {5, 6, 7, 8, 9, 10};
    Stripifier stripifier;
    ASSERT_TRUE(stripifier.Init(indices16, ignored, 2));
    std::uint32_t count = 0;
    dynamic_array<std::uint32_t> lengths(kMemGeometryTemp);
    dynamic_array<std::uint32_t> vertices(kMemGeometryTemp);
    ASSERT_TRUE(stripifier.Compute(count, lengths, vertices));
    ASSERT_EQ(count, 1u);
    // Lengths are in vertices: two triangles sharing an edge take 4.
    EXPECT_EQ(lengths[0], 4u);
    EXPECT_EQ(std::vector<std::uint32_t>(vertices.begin(), vertices.end()), (std::vector<std::uint32_t> {2, 0, 1, 3}));
}

TEST(StripifyTriangles, JoinsStripsThatCannotContinueWithDegenerateTriangles)
{
    // Opposite windings across the shared edge: two strips.
    const std::vector<std::uint32_t> triangles = {0, 1, 2, 0, 1, 3};
    LabelledUInt32Vector strip;
    ASSERT_EQ(StripifyTriangles(triangles.data(), 6, strip), 1);
    // Four indices would be one unbroken strip of two triangles, which these windings rule out.
    // Anything longer holds the repeated indices that link the pieces, and expanding drops the
    // degenerate triangles they form.
    EXPECT_GT(strip.size(), 4u);
    EXPECT_EQ(CanonicalTriangles(ExpandStrip(Contents(strip))), CanonicalTriangles(triangles));
}

TEST(StripifyTriangles, RefusesListsItCannotStripAndLeavesTheOutputAlone)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint32_t> triangles;
    };
    // In the first case the edge between 0 and 1 belongs to three triangles, more than the two
    // that strip building accepts.
    const Case cases[] = {
        {"three triangles on one edge", {0, 1, 2, 1, 0, 3, 0, 1, 4}},
        {"fewer than three indices", {0, 1}},
        {"no indices", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LabelledUInt32Vector strip;
        strip.push_back(42);
        // A refusal returns 0 and must leave the 42 in place, so a caller can keep its previous
        // output.
        EXPECT_EQ(StripifyTriangles(c.triangles.data(), static_cast<int>(c.triangles.size()), strip), 0);
        EXPECT_EQ(Contents(strip), std::vector<std::uint32_t> {42});
    }
}

TEST(StripifyTriangles, StripsOfRandomMeshesExpandToTheirTrianglesWithTheSameWinding)
{
    // The fixed seed repeats the same meshes on each run, and the mesh number in a failure message
    // tells which one to reproduce.
    std::mt19937 random(2024);
    for (int mesh = 0; mesh < 200; ++mesh)
    {
        const std::vector<std::uint32_t> triangles = RandomMesh(random);
        LabelledUInt32Vector strip;
        ASSERT_EQ(StripifyTriangles(triangles.data(), static_cast<int>(triangles.size()), strip), 1) << "mesh " << mesh;
        ASSERT_EQ(CanonicalTriangles(ExpandStrip(Contents(strip))), CanonicalTriangles(triangles)) << "mesh " << mesh;
    }
}

// Sorts by a minor key first and then by a major key on the same sorter. The second sort starts
// from the ranks of the first and is stable, so equal major keys stay in minor-key order.
TEST(RadixSorter, SortsStablyAndChainsSortsOnOneSorter)
{
    std::mt19937 random(3);
    std::vector<std::uint32_t> primary(500), secondary(500);
    for (std::size_t i = 0; i < primary.size(); ++i)
    {
        // Negative values, repeated values and bytes that only some keys use.
        primary[i] = static_cast<std::uint32_t>(static_cast<std::int32_t>(random() % 600) - 300) << (i % 3 == 0 ? 16 : 0);
        // Four distinct values over 500 keys force many ties, which is what exposes an unstable
        // pass.
        secondary[i] = random() % 4;
    }
    RadixSorter sorter(kMemGeometryTemp);
    ASSERT_TRUE(sorter.Sort(secondary.data(), 500, false));
    ASSERT_TRUE(sorter.Sort(primary.data(), 500, true));
    std::vector<std::uint32_t> expected(500);
    std::iota(expected.begin(), expected.end(), 0u);
    // The reference order starts from ascending indices and is stable too, so entries equal in
    // both keys are expected in their original order.
    std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
        const auto pa = static_cast<std::int32_t>(primary[a]), pb = static_cast<std::int32_t>(primary[b]);
        return pa != pb ? pa < pb : secondary[a] < secondary[b];
    });
    // Ranks are indices into the key array in sorted order; the keys themselves are not moved.
    EXPECT_EQ(std::vector<std::uint32_t>(sorter.GetRanks(), sorter.GetRanks() + 500), expected);

    // Unsigned, the same keys put the negatives last.
    RadixSorter unsignedSorter(kMemGeometryTemp);
    // A new sorter is used so that no ranks from the earlier sorts carry over. Read as unsigned,
    // -300 is 0xFFFFFED4, which is larger than any non-negative key here.
    ASSERT_TRUE(unsignedSorter.Sort(primary.data(), 500, false));
    const std::uint32_t* ranks = unsignedSorter.GetRanks();
    // Compares neighbours through the ranks, which proves ascending order without fixing the order
    // of equal keys.
    for (int i = 1; i < 500; ++i)
        ASSERT_LE(primary[ranks[i - 1]], primary[ranks[i]]);
}
