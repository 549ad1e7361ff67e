/*
 * Works out the baked lighting at a position: starting from a cached cell it steps from neighbor
 * to neighbor until all four weights are non-negative, then blends the corner probes' coefficients
 * by those weights. Loading, baking and replacing coefficients each end in CheckData, whose result
 * gates the queries, so the walk can index the arrays without checking corners again. Cells inside
 * the hull and cells reaching out from it compute their weights differently but share one walk.
 */
#include "Runtime/Camera/LightProbes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>

#include "Runtime/Camera/LightProbeMath.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Utilities/LogAssert.h"

IMPLEMENT_OBJECT_SERIALIZE(LightProbes)

namespace
{
constexpr const char* kSource = "Runtime/Camera/LightProbes";
constexpr int kCoefficientCountLine = 349;
// indices[3] of an outer cell whose extension is a cubic; other negatives are quadratics.
constexpr int kCubicOuterCell = -1;

bool IsOuterCell(const Tetrahedron& cell)
{
    return cell.indices[3] < 0;
}

bool IndexBelow(int index, std::size_t count)
{
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

float Axis(const Vector3f& v, int axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// Signed double area of the triangle (a, b, c) in the plane of axes u and v.
float SignedArea(const Vector3f& a, const Vector3f& b, const Vector3f& c, int u, int v)
{
    // Corners (0,0), (1,0), (0,1) give 1, twice the area 0.5; swapping two corners gives -1.
    return (Axis(b, u) - Axis(a, u)) * (Axis(c, v) - Axis(a, v)) -
           (Axis(c, u) - Axis(a, u)) * (Axis(b, v) - Axis(a, v));
}
} // namespace

void LightProbes::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    m_Valid = CheckData();
    if (!m_Valid)
        LogConsoleMessageString(std::string("Light probes '") + GetName() +
                                    "' have invalid data: every light probe query gives black",
                                0, kSource, 0, kLogError, GetInstanceID());
}

void LightProbes::SetBakedData(std::vector<Vector3f> positions, std::vector<LightmapData> coefficients,
                               std::vector<Tetrahedron> tetrahedra, std::vector<Vector3f> hullRays)
{
    m_BakedPositions = std::move(positions);
    m_BakedCoefficients = std::move(coefficients);
    m_Tetrahedra = std::move(tetrahedra);
    m_HullRays = std::move(hullRays);
    m_Valid = CheckData();
}

bool LightProbes::CheckData() const
{
    const std::size_t probeCount = m_BakedPositions.size();
    if (m_BakedCoefficients.size() != probeCount || m_HullRays.size() != probeCount)
        return false;
    for (const Tetrahedron& cell : m_Tetrahedra)
    {
        // An outer cell's indices[3] is a negative marker, not a probe, so only its first three
        // entries have to be in range.
        const int corners = IsOuterCell(cell) ? 3 : 4;
        for (int k = 0; k < corners; ++k)
        {
            if (!IndexBelow(cell.indices[k], probeCount))
                return false;
        }
        for (int neighbor : cell.neighbors)
        {
            // A negative neighbor passes: it stands for no cell there, and FindTetrahedron ends
            // its walk on it.
            if (neighbor >= static_cast<int>(m_Tetrahedra.size()))
                return false;
        }
    }
    return true;
}

void LightProbes::GetInterpolatedLightProbe(const Vector3f& position, Renderer* renderer,
                                            float outCoefficients[kCoefficientCount]) const
{
    // The index stays unchanged when the walk fails, so the renderer is written to only when a
    // different cell was found.
    int cell = renderer != nullptr ? renderer->GetLightProbeTetrahedronHint() : -1;
    const int before = cell;
    GetInterpolatedLightProbe(position, cell, outCoefficients);
    if (renderer != nullptr && cell != before)
        renderer->SetLightProbeTetrahedronHint(cell);
}

void LightProbes::GetInterpolatedLightProbe(const Vector3f& position, int& cachedCell,
                                            float outCoefficients[kCoefficientCount]) const
{
    // Cleared first, because InterpolateCoefficients adds onto the array and the early returns
    // below must leave zeros.
    std::fill_n(outCoefficients, kCoefficientCount, 0.0f);
    if (m_Tetrahedra.empty() || !m_Valid)
        return;
    // The cached index may come from another set of cells; it only decides where the walk begins,
    // so being in range is enough.
    const int start = IndexBelow(cachedCell, m_Tetrahedra.size()) ? cachedCell : 0;
    Vector4f weights;
    const int cell = FindTetrahedron(position, start, weights);
    if (cell < 0)
        return;
    cachedCell = cell;
    InterpolateCoefficients(m_Tetrahedra[static_cast<std::size_t>(cell)], weights, outCoefficients);
}

int LightProbes::FindTetrahedron(const Vector3f& p, int start, Vector4f& outWeights) const
{
    const int cellCount = static_cast<int>(m_Tetrahedra.size());
    int cell = start;
    // No more steps than cells: inconsistent neighbor links or rounding could otherwise keep the
    // walk going round in circles.
    for (int step = 0; step < cellCount; ++step)
    {
        const Tetrahedron& current = m_Tetrahedra[static_cast<std::size_t>(cell)];
        const Vector4f w = GetBarycentric(p, current);
        if (w.x >= 0.0f && w.y >= 0.0f && w.z >= 0.0f && w.w >= 0.0f)
        {
            outWeights = w;
            return cell;
        }
        // The walk leaves through the face opposite the corner with the smallest weight. The
        // comparisons are strict, so ties go to the later corner: weights (0.5, -0.2, -0.2, 0.9)
        // pick neighbors[2].
        int across = 3;
        if (w.x < w.y && w.x < w.z && w.x < w.w)
            across = 0;
        else if (w.y < w.z && w.y < w.w)
            across = 1;
        else if (w.z < w.w)
            across = 2;
        cell = current.neighbors[across];
        if (!IndexBelow(cell, m_Tetrahedra.size()))
            return -1;
    }
    // Steps used up without a containing cell: no answer rather than a guess.
    return -1;
}

Vector4f LightProbes::GetBarycentric(const Vector3f& p, const Tetrahedron& cell) const
{
    return IsOuterCell(cell) ? GetBarycentricOuter(p, cell) : GetBarycentricInner(p, cell);
}

Vector4f LightProbes::GetBarycentricInner(const Vector3f& p, const Tetrahedron& cell) const
{
    const Vector3f d = p - m_BakedPositions[static_cast<std::size_t>(cell.indices[3])];
    const Matrix3x4f& m = cell.matrix;
    float w[3];
    for (int r = 0; r < 3; ++r)
        w[r] = m.Get(r, 0) * d.x + m.Get(r, 1) * d.y + m.Get(r, 2) * d.z;
    // The fourth weight is what the others leave of 1; at corner 3 itself d is zero and the
    // weights are (0, 0, 0, 1).
    return Vector4f(w[0], w[1], w[2], 1.0f - w[0] - w[1] - w[2]);
}

Vector4f LightProbes::GetBarycentricOuter(const Vector3f& p, const Tetrahedron& cell) const
{
    Vector3f corners[3];
    Vector3f rays[3];
    for (int k = 0; k < 3; ++k)
    {
        corners[k] = m_BakedPositions[static_cast<std::size_t>(cell.indices[k])];
        rays[k] = m_HullRays[static_cast<std::size_t>(cell.indices[k])];
    }
    // A position on the inner side of the hull triangle gets -1 as its fourth weight, the smallest
    // of the four, which sends FindTetrahedron back through neighbors[3]. This relies on the
    // corner order making the normal point out of the hull.
    const Vector3f hullNormal = Cross(corners[2] - corners[0], corners[1] - corners[0]);
    if (Dot(p - corners[0], hullNormal) < 0.0f)
        return Vector4f(0.0f, 0.0f, 0.0f, -1.0f);

    const Matrix3x4f& m = cell.matrix;
    float coefficient[3];
    for (int r = 0; r < 3; ++r)
        coefficient[r] = m.Get(r, 0) * p.x + m.Get(r, 1) * p.y + m.Get(r, 2) * p.z + m.Get(r, 3);
    // Moving the hull triangle's corners by t along their rays brings its plane to p; indices[3]
    // tells which degree of polynomial the matrix holds.
    const float t = cell.indices[3] == kCubicOuterCell
                        ? static_cast<float>(SolveOuterCellCubic(coefficient[0], coefficient[1], coefficient[2]))
                        : SolveOuterCellQuadratic(coefficient[0], coefficient[1], coefficient[2]);

    Vector3f q[3];
    for (int k = 0; k < 3; ++k)
        q[k] = corners[k] + rays[k] * t;
    const Vector3f n = Cross(q[1] - q[0], q[2] - q[0]);
    const float ax = std::fabs(n.x);
    const float ay = std::fabs(n.y);
    const float az = std::fabs(n.z);
    // Measure in the coordinate plane the triangle is least edge-on to: the
    // one that drops the normal's largest axis.
    int u = 0;
    int v = 1;
    // A normal of (3, 1, -2) is largest in x, so areas are measured in y and z.
    if (ax >= ay && ax >= az)
    {
        u = 1;
        v = 2;
    }
    else if (ay >= az)
        v = 2;
    const float area = SignedArea(q[0], q[1], q[2], u, v);
    const float w0 = SignedArea(p, q[1], q[2], u, v) / area;
    const float w1 = SignedArea(q[0], p, q[2], u, v) / area;
    // With the fourth weight at 0, a negative one among the others is always smaller, so the walk
    // goes sideways through neighbors[0] to neighbors[2] instead of back inside.
    return Vector4f(w0, w1, 1.0f - w0 - w1, 0.0f);
}

void LightProbes::InterpolateCoefficients(const Tetrahedron& cell, const Vector4f& weights,
                                          float outCoefficients[kCoefficientCount]) const
{
    const float w[4] = {weights.x, weights.y, weights.z, weights.w};
    const int corners = IsOuterCell(cell) ? 3 : 4;
    for (int k = 0; k < corners; ++k)
    {
        const float* probe = m_BakedCoefficients[static_cast<std::size_t>(cell.indices[k])].sh;
        for (int i = 0; i < kCoefficientCount; ++i)
            outCoefficients[i] += w[k] * probe[i];
    }
}

void LightProbes::SetCoefficients(const float* values, int length)
{
    const int probeCount = GetProbeCount();
    // The length must match exactly: two probes need 54 floats, and 40 is refused and reported as
    // 1 set, since the division drops the remainder.
    if (values == nullptr || length != probeCount * kCoefficientCount)
    {
        char message[160];
        std::snprintf(message, sizeof(message),
                      "Number of coefficient sets (%i) has to be equal to current light probe count (%i).",
                      length / kCoefficientCount, probeCount);
        LogConsoleMessage(message, 0, kSource, kCoefficientCountLine, kLogError, GetInstanceID());
        return;
    }
    // Sized by the probe positions rather than the old coefficients, so an earlier mismatch of the
    // two counts is gone and the check below can make the asset valid again.
    m_BakedCoefficients.assign(static_cast<std::size_t>(probeCount), LightmapData());
    for (int probe = 0; probe < probeCount; ++probe)
        std::copy_n(values + probe * kCoefficientCount, kCoefficientCount,
                    m_BakedCoefficients[static_cast<std::size_t>(probe)].sh);
    m_Valid = CheckData();
}
