/*
 * Tests the blending of baked probe coefficients over a small mesh of tetrahedra. A query starts
 * at a given cell and walks to neighbours until the position is inside one, then mixes the corner
 * probes by weight; beyond the hull an outer cell blends three hull probes instead. The cell
 * reached is handed back as the start of the next query. Invalid data, missing cells and walks
 * that end nowhere give zeros. The rest covers replacing coefficients, streaming and the root
 * solvers used for outer cells.
 */
#include "Runtime/Camera/LightProbes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/LightProbeMath.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/Matrix3x3.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
using Coefficients = std::array<float, LightProbes::kCoefficientCount>;

// An inner cell: its matrix takes the offset from corner 3 to the weights of
// corners 0-2.
Tetrahedron InnerCell(const std::vector<Vector3f>& positions, std::array<int, 4> corners,
                      std::array<int, 4> neighbors)
{
    Tetrahedron cell;
    std::copy(corners.begin(), corners.end(), cell.indices);
    std::copy(neighbors.begin(), neighbors.end(), cell.neighbors);
    // Offsets are measured from corner 3, so the inverse of the three edges gives the weights of
    // corners 0 to 2 and corner 3 gets what is left of 1.
    const Vector3f origin = positions[static_cast<std::size_t>(corners[3])];
    Matrix3x3f edges;
    SetBasisMatrix3x3(edges, positions[static_cast<std::size_t>(corners[0])] - origin,
                      positions[static_cast<std::size_t>(corners[1])] - origin,
                      positions[static_cast<std::size_t>(corners[2])] - origin);
    // Fails when the four corners lie in one plane, as such edges have no inverse.
    EXPECT_TRUE(InvertMatrix3x3(edges));
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            cell.matrix.Get(r, c) = edges.Get(r, c);
    return cell;
}

// Probe k's coefficient i is 100 k + i.
LightProbes::LightmapData ProbeCoefficients(int probe)
{
    // Each probe and coefficient gets its own value, so a swapped probe or a shifted index shows
    // up in the result.
    LightProbes::LightmapData data;
    for (int i = 0; i < LightProbes::kCoefficientCount; ++i)
        data.sh[i] = static_cast<float>(100 * probe + i);
    return data;
}

// Computes the expected result independently of the cells. The weights are used as given, so the
// caller has to make them add up to 1: 0.4, 0.1, 0.2 and 0.3 for probes 0 to 3 give 0 + 10 + 40 +
// 90 = 140 for coefficient 0.
Coefficients Blend(const std::vector<std::pair<int, float>>& weights)
{
    Coefficients result {};
    for (const auto& [probe, weight] : weights)
        for (int i = 0; i < LightProbes::kCoefficientCount; ++i)
            result[static_cast<std::size_t>(i)] += weight * ProbeCoefficients(probe).sh[i];
    return result;
}

::testing::AssertionResult Near(const Coefficients& actual, const Coefficients& expected)
{
    // Stops at the first coefficient that is off by more than 0.001 and names it.
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (std::abs(actual[i] - expected[i]) > 1e-3f)
            return ::testing::AssertionFailure() << "coefficient " << i << ": " << actual[i] << ", not " << expected[i];
    return ::testing::AssertionSuccess();
}

// Two inner cells sharing the face (1, 2, 3): cell 0 = probes 0-3 (the unit
// corner tetrahedron), cell 1 = probes 4, 1, 2, 3 with probe 4 at (1, 1, 1).
// Below the hull face z = 0 of cell 0 lies outer cell 2, its hull rays all
// straight down, so the extension parameter is -z (b = 1, c = z).
struct ProbeFixture
{
    std::vector<Vector3f> positions {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    std::vector<LightProbes::LightmapData> coefficients;
    std::vector<Tetrahedron> cells;
    // One ray per probe; the data is rejected when the counts differ.
    std::vector<Vector3f> hullRays {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, 1}, {1, 1, 1}};

    ProbeFixture()
    {
        for (int probe = 0; probe < 5; ++probe)
            coefficients.push_back(ProbeCoefficients(probe));
        // Neighbour i lies across the face opposite corner i, and -1 means there is none. Leaving
        // past corner 0 leads to cell 1, leaving past corner 3 (through z = 0) to outer cell 2.
        cells.push_back(InnerCell(positions, {0, 1, 2, 3}, {1, -1, -1, 2}));
        cells.push_back(InnerCell(positions, {4, 1, 2, 3}, {0, -1, -1, -1}));
        Tetrahedron outer;
        // A negative fourth corner marks an outer cell, which has only three probes. Its fourth
        // neighbour is the inner cell behind the hull face, where the walk goes when the position
        // turns out to be inside.
        const std::int32_t indices[4] = {0, 1, 2, -2};
        const std::int32_t neighbors[4] = {-1, -1, -1, 0};
        std::memcpy(outer.indices, indices, sizeof(indices));
        std::memcpy(outer.neighbors, neighbors, sizeof(neighbors));
        // Row 1 gives b as the constant 1 and row 2 gives c as z. With row 0 empty the equation is
        // t + z = 0, so t = -z.
        outer.matrix.Get(1, 3) = 1.0f;
        outer.matrix.Get(2, 2) = 1.0f;
        cells.push_back(outer);
    }
    void Apply(LightProbes& probes) const { probes.SetBakedData(positions, coefficients, cells, hullRays); }
};

// Gives each test a probe object already loaded with the fixture's data. Tests that alter the
// fixture must call Apply again, since the object does not see the change otherwise.
class LightProbesTest : public ::testing::Test
{
protected:
    LightProbesTest() { fixture.Apply(*probes); }
    ~LightProbesTest() override { DestroySingleObject(probes); }

    // The start cell is a by-value copy, so the cell where the walk ends is discarded; tests that
    // need it call the probes directly.
    Coefficients Query(const Vector3f& position, int startCell = -1)
    {
        Coefficients result;
        probes->GetInterpolatedLightProbe(position, startCell, result.data());
        return result;
    }

    ProbeFixture fixture;
    LightProbes* probes = NewTestObject<LightProbes>();
};

TEST_F(LightProbesTest, APositionAtAProbeGetsThatProbesCoefficients)
{
    // Every start cell is tried, the outer one included, so the result must not depend on where
    // the walk begins.
    for (int probe = 0; probe < 5; ++probe)
        for (int start : {0, 1, 2})
            EXPECT_TRUE(Near(Query(fixture.positions[static_cast<std::size_t>(probe)], start), Blend({{probe, 1.0f}})))
                << "probe " << probe << " from cell " << start;
}

TEST_F(LightProbesTest, InsideACellTheCornersBlendByWeight)
{
    // The offsets from probe 0 are the weights of probes 1 to 3, and probe 0 gets 1 - 0.6 = 0.4.
    EXPECT_TRUE(Near(Query(Vector3f(0.1f, 0.2f, 0.3f)), Blend({{0, 0.4f}, {1, 0.1f}, {2, 0.2f}, {3, 0.3f}})));
}

TEST_F(LightProbesTest, ASharedFaceGivesTheSameFromEitherSide)
{
    // The coordinates add up to 1, so the point lies on the shared face, where the weights of
    // probes 0 and 4 are both zero.
    const Vector3f onFace(1.0f / 3, 1.0f / 3, 1.0f / 3);
    const Coefficients expected = Blend({{1, 1.0f / 3}, {2, 1.0f / 3}, {3, 1.0f / 3}});
    EXPECT_TRUE(Near(Query(onFace, 0), expected));
    EXPECT_TRUE(Near(Query(onFace, 1), expected));
}

TEST_F(LightProbesTest, OutsideTheHullAnOuterCellBlendsTheThreeHullProbes)
{
    int cell = 0;
    Coefficients result;
    // In cell 0 the weight of corner 3 is z = -1, which sends the walk to cell 2. There t = 1
    // moves the hull face down to z = -1, where the point has weights 0.2 and 0.2, leaving 0.6 for
    // probe 0.
    probes->GetInterpolatedLightProbe(Vector3f(0.2f, 0.2f, -1.0f), cell, result.data());
    EXPECT_EQ(cell, 2);
    EXPECT_TRUE(Near(result, Blend({{0, 0.6f}, {1, 0.2f}, {2, 0.2f}})));
    // Back inside, the outer cell sends the walk to its inner neighbour.
    EXPECT_TRUE(Near(Query(Vector3f(0.1f, 0.2f, 0.3f), 2), Blend({{0, 0.4f}, {1, 0.1f}, {2, 0.2f}, {3, 0.3f}})));
}

TEST_F(LightProbesTest, TheRenderersCellIsWhereTheWalkStartsAndEnds)
{
    GameObject& object = CreateGameObject("Lit", {"Transform", "MeshRenderer"});
    Renderer& renderer = *object.QueryComponent<Renderer>();
    Coefficients result;
    // The coordinates add up to 2.7, so probe 0's weight is negative and the walk ends in cell 1.
    probes->GetInterpolatedLightProbe(Vector3f(0.9f, 0.9f, 0.9f), &renderer, result.data());
    EXPECT_EQ(renderer.GetLightProbeTetrahedronHint(), 1);
    // There are only three cells, so 57 must not be used as an index.
    renderer.SetLightProbeTetrahedronHint(57);
    probes->GetInterpolatedLightProbe(Vector3f(0.2f, 0.2f, -1.0f), &renderer, result.data());
    EXPECT_EQ(renderer.GetLightProbeTetrahedronHint(), 2) << "a cache outside the cells starts at cell 0";

    // A walk that leaves the cells answers zeros and keeps the cache.
    probes->GetInterpolatedLightProbe(Vector3f(-5.0f, 0.2f, 0.2f), &renderer, result.data());
    // From cell 2 the walk returns to cell 0, where x = -5 makes corner 1's weight negative, and
    // no neighbour lies across that face.
    EXPECT_TRUE(Near(result, Coefficients {}));
    EXPECT_EQ(renderer.GetLightProbeTetrahedronHint(), 2);

    // Without cells there is nothing to blend.
    LightProbes* empty = NewTestObject<LightProbes>();
    empty->SetBakedData(fixture.positions, fixture.coefficients, {}, fixture.hullRays);
    // Filled with a non-zero value, so zeros afterwards prove that the result was written and not
    // left alone.
    result.fill(7.0f);
    empty->GetInterpolatedLightProbe(Vector3f(0.1f, 0.1f, 0.1f), &renderer, result.data());
    EXPECT_TRUE(Near(result, Coefficients {}));
    EXPECT_EQ(renderer.GetLightProbeTetrahedronHint(), 2);
    DestroySingleObject(empty);
    DestroyObjectImmediately(&object);
}

TEST_F(LightProbesTest, AWalkThatUsesUpItsStepsAnswersZeros)
{
    // Cells that send the walk back and forth forever.
    fixture.cells[0].neighbors[1] = 1;
    // At x = -5 both cells see a negative weight for corner 1, so cell 0 points to cell 1 and cell
    // 1 back to cell 0.
    for (int& neighbor : fixture.cells[1].neighbors)
        neighbor = 0;
    fixture.Apply(*probes);
    // The indices are all in range, so validation accepts the loop; only the step limit ends the
    // walk.
    ASSERT_TRUE(probes->IsValid());
    EXPECT_TRUE(Near(Query(Vector3f(-5.0f, 0.2f, 0.2f)), Coefficients {}));
}

TEST_F(LightProbesTest, DataThatWouldReachPastTheArraysAnswersZeros)
{
    struct Case
    {
        const char* what;
        void (*spoil)(ProbeFixture&);
    };
    // Each case spoils one thing. Probes are numbered 0 to 4 and cells 0 to 2, so corner 5 and
    // neighbour 3 are the first values past the end.
    const Case cases[] = {
        {"a corner past the probes", [](ProbeFixture& f) { f.cells[1].indices[0] = 5; }},
        {"a negative inner corner", [](ProbeFixture& f) { f.cells[0].indices[2] = -3; }},
        {"a neighbour past the cells", [](ProbeFixture& f) { f.cells[0].neighbors[2] = 3; }},
        {"too few coefficient sets", [](ProbeFixture& f) { f.coefficients.pop_back(); }},
        {"too few hull rays", [](ProbeFixture& f) { f.hullRays.pop_back(); }},
    };
    for (const Case& c : cases)
    {
        // A new fixture for each case keeps earlier damage from hiding whether this one is
        // detected.
        ProbeFixture spoilt;
        c.spoil(spoilt);
        spoilt.Apply(*probes);
        EXPECT_FALSE(probes->IsValid()) << c.what;
        EXPECT_TRUE(Near(Query(Vector3f(0.1f, 0.2f, 0.3f)), Coefficients {})) << c.what;
    }
    // Validity follows the latest data, so good data makes the same object usable again.
    fixture.Apply(*probes);
    EXPECT_TRUE(probes->IsValid());
}

TEST_F(LightProbesTest, CoefficientsAreReplacedOnlyByOneSetPerProbe)
{
    std::vector<float> values(5 * 27, 2.0f);
    probes->SetCoefficients(values.data(), static_cast<int>(values.size()));
    // The last coefficient of the last probe shows that all 5 * 27 values were taken over.
    EXPECT_EQ(probes->GetCoefficients()[4].sh[26], 2.0f);

    LogCapture log;
    std::vector<float> short_(4 * 27, 3.0f);
    probes->SetCoefficients(short_.data(), static_cast<int>(short_.size()));
    // A null pointer is refused even with the right count, and the same message is used, hence the
    // odd "(5) ... (5)" below.
    probes->SetCoefficients(nullptr, 5 * 27);
    EXPECT_TRUE(log.Contains("Number of coefficient sets (4) has to be equal to current light probe count (5)."));
    EXPECT_TRUE(log.Contains("Number of coefficient sets (5) has to be equal to current light probe count (5)."));
    // A rejected call must leave the old values untouched, not overwrite the first four probes.
    EXPECT_EQ(probes->GetCoefficients()[0].sh[0], 2.0f);
    EXPECT_EQ(probes->GetProbeCount(), 5);
    EXPECT_EQ(probes->GetCellCount(), 3);
}

TEST_F(LightProbesTest, TheAssetStreamsRoundTripWithMatricesRowByRow)
{
    // Two different values at mirrored places reveal whether the matrix is streamed by rows or by
    // columns.
    fixture.cells[2].matrix.Get(0, 1) = 7.0f;
    fixture.cells[2].matrix.Get(1, 0) = 8.0f;
    fixture.Apply(*probes);
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*probes);
    // The last cell's matrix ends right before the hull rays' count and rays.
    const std::size_t matrixStart = bytes.size() - 4 - 5 * 12 - 12 * 4;
    float streamed[12];
    std::memcpy(streamed, &bytes[matrixStart], sizeof(streamed));
    // Entry (0, 1) is at index 1 and (1, 0) at index 4; the ones at 7 and 10 are the fixture's (1,
    // 3) and (2, 2).
    const float rowByRow[12] = {0, 7, 0, 0, 8, 0, 0, 1, 0, 0, 1, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(streamed[i], rowByRow[i]) << i;

    LightProbes* loaded = NewTestObject<LightProbes>();
    ReadObjectBytes(*loaded, bytes);
    loaded->FinishLoad(1);
    EXPECT_TRUE(loaded->IsValid());
    Coefficients result;
    int cell = -1;
    loaded->GetInterpolatedLightProbe(Vector3f(0.1f, 0.2f, 0.3f), cell, result.data());
    EXPECT_TRUE(Near(result, Blend({{0, 0.4f}, {1, 0.1f}, {2, 0.2f}, {3, 0.3f}})));

    fixture.cells[1].indices[0] = 9;
    fixture.Apply(*probes);
    // Capturing starts after Apply, so the single report counted comes from reading and finishing
    // the load.
    LogCapture log;
    ReadObjectBytes(*loaded, WriteObjectBytes(*probes));
    loaded->FinishLoad(1);
    EXPECT_FALSE(loaded->IsValid());
    EXPECT_EQ(log.Count(), 1u) << "a bad file is reported once, when it is loaded";
    DestroySingleObject(loaded);
}

TEST(LightProbeMath, ExtensionRoots)
{
    // The arguments are the coefficients of t³ + a t² + b t + c. Where there are several real
    // roots, the largest is expected: 3 out of 1, 2 and 3.
    const struct
    {
        double a, b, c, root;
    } cubics[] = {
        {-6, 11, -6, 3},  // three real roots: (t - 1)(t - 2)(t - 3)
        {0, 0, -8, 2},    // one real root
        {0, 0, 8, -2},    // q = 0 with r > 0: the textbook form divides by 0
        {-3, 3, -1, 1},   // a triple root
        {0, 1, -2, 1.0},  // t^3 + t - 2
    };
    for (const auto& c : cubics)
        EXPECT_NEAR(SolveOuterCellCubic(c.a, c.b, c.c), c.root, 1e-9) << c.a << " " << c.b << " " << c.c;

    // Here the equation is a t² + b t + c, and the larger root is expected: 2 out of 1 and 2. With
    // a = 0 it is linear, 2t - 4, and a tiny a must not spoil that answer through rounding. With
    // no root at all, as in 5 = 0 or t² + 1 = 0, the result is 0.
    const struct
    {
        float a, b, c, root;
    } quadratics[] = {
        {1, -3, 2, 2}, {0, 2, -4, 2}, {0.000001f, 2, -4, 2}, {0, 0, 5, 0}, {1, 0, 1, 0},
    };
    for (const auto& q : quadratics)
        EXPECT_NEAR(SolveOuterCellQuadratic(q.a, q.b, q.c), q.root, 1e-5f) << q.a << " " << q.b << " " << q.c;
}
} // namespace
