#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Serialize/SerializeUtility.h"

class Renderer;

// Three rows and four columns of floats, kept column by column and streamed
// row by row.
struct Matrix3x4f
{
    float m_Data[12] = {};

    float& Get(int row, int column) { return m_Data[row + column * 3]; }
    float Get(int row, int column) const { return m_Data[row + column * 3]; }

    static const char* GetTypeString() { return "Matrix3x4f"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// One cell of the probes' tetrahedralisation. An inner cell has four probes
// as corners; an outer one (indices[3] < 0) is a hull triangle extended to
// infinity along its corners' hull rays, with the inner cell across that
// triangle as neighbors[3].
struct Tetrahedron
{
    std::int32_t indices[4] = {};
    // neighbors[k] lies across the face opposite corner k.
    std::int32_t neighbors[4] = {};
    // Inner cells: offset from corner 3 to the weights of corners 0-2. Outer
    // cells: applied to (x, y, z, 1), the coefficients of the polynomial
    // whose root is how far the position lies along the hull rays.
    Matrix3x4f matrix;

    static const char* GetTypeString() { return "Tetrahedron"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// A level's baked light probes: spherical-harmonics lighting sampled at
// points, and the cells that cover space inside and outside their hull. A
// query walks from cell to cell to the one holding the position and blends
// the corners' coefficients by the position's weights there.
class LightProbes final : public NamedObject
{
public:
    using Super = NamedObject;
    static constexpr int kClassID = 197;
    static constexpr const char* kClassName = "LightProbes";
    static constexpr bool kIsAbstract = false;
    // Nine spherical-harmonics coefficients for each of red, green and blue.
    static constexpr int kCoefficientCount = 27;

    // One probe's coefficients, coefficient by coefficient: the red, green and
    // blue of coefficient k at 3k, 3k + 1 and 3k + 2.
    struct LightmapData
    {
        float sh[kCoefficientCount] = {};

        static const char* GetTypeString() { return "LightmapData"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer);
    };

    LightProbes(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    // Checks what was read: a cell or count that would reach past the
    // arrays makes every query answer zeros.
    void FinishLoad(int awakeMode) override;

    // What a bake hands over, checked as a load is.
    void SetBakedData(std::vector<Vector3f> positions, std::vector<LightmapData> coefficients,
                      std::vector<Tetrahedron> tetrahedra, std::vector<Vector3f> hullRays);
    bool IsValid() const { return m_Valid; }

    // The coefficients at position; all 0 without cells, for an invalid
    // asset, or when the walk finds no cell. A renderer's cached cell is
    // where the walk starts, and where it ended is cached again.
    void GetInterpolatedLightProbe(const Vector3f& position, Renderer* renderer,
                                   float outCoefficients[kCoefficientCount]) const;
    // The same with a cell index of the caller's as the cache; -1 or any
    // other index outside the cells starts at cell 0.
    void GetInterpolatedLightProbe(const Vector3f& position, int& cachedCell,
                                   float outCoefficients[kCoefficientCount]) const;

    // length floats, 27 per probe; any other length is reported and changes nothing.
    void SetCoefficients(const float* values, int length);

    int GetProbeCount() const { return static_cast<int>(m_BakedPositions.size()); }
    int GetCellCount() const { return static_cast<int>(m_Tetrahedra.size()); }
    const std::vector<Vector3f>& GetPositions() const { return m_BakedPositions; }
    const std::vector<LightmapData>& GetCoefficients() const { return m_BakedCoefficients; }

private:
    // The cell holding p, found from start, with p's weights there; -1 when
    // the walk leaves the cells or uses up its steps.
    int FindTetrahedron(const Vector3f& p, int start, Vector4f& outWeights) const;
    Vector4f GetBarycentric(const Vector3f& p, const Tetrahedron& cell) const;
    Vector4f GetBarycentricInner(const Vector3f& p, const Tetrahedron& cell) const;
    Vector4f GetBarycentricOuter(const Vector3f& p, const Tetrahedron& cell) const;
    void InterpolateCoefficients(const Tetrahedron& cell, const Vector4f& weights,
                                 float outCoefficients[kCoefficientCount]) const;
    bool CheckData() const;

    std::vector<Vector3f> m_BakedPositions;
    std::vector<LightmapData> m_BakedCoefficients;
    std::vector<Tetrahedron> m_Tetrahedra;
    std::vector<Vector3f> m_HullRays;
    bool m_Valid = true;
};

template <class TransferFunction> void Matrix3x4f::Transfer(TransferFunction& transfer)
{
    static const char* const kNames[12] = {"e00", "e01", "e02", "e03", "e10", "e11",
                                           "e12", "e13", "e20", "e21", "e22", "e23"};
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 4; ++column)
            transfer.Transfer(Get(row, column), kNames[row * 4 + column]);
    }
}

template <class TransferFunction> void Tetrahedron::Transfer(TransferFunction& transfer)
{
    static const char* const kIndexNames[4] = {"indices[0]", "indices[1]", "indices[2]", "indices[3]"};
    static const char* const kNeighborNames[4] = {"neighbors[0]", "neighbors[1]", "neighbors[2]", "neighbors[3]"};
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(indices[i], kIndexNames[i]);
    for (int i = 0; i < 4; ++i)
        transfer.Transfer(neighbors[i], kNeighborNames[i]);
    transfer.Transfer(matrix, "matrix");
}

template <class TransferFunction> void LightProbes::LightmapData::Transfer(TransferFunction& transfer)
{
    static const char* const kNames[kCoefficientCount] = {
        "sh[0]",  "sh[1]",  "sh[2]",  "sh[3]",  "sh[4]",  "sh[5]",  "sh[6]",  "sh[7]",  "sh[8]",
        "sh[9]",  "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
        "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
    for (int i = 0; i < kCoefficientCount; ++i)
        transfer.Transfer(sh[i], kNames[i]);
}

template <class TransferFunction> void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_BakedPositions, "bakedPositions", 1);
    transfer.Transfer(m_BakedCoefficients, "bakedCoefficients", 0);
    transfer.Transfer(m_Tetrahedra, "tetrahedra", 1);
    transfer.Transfer(m_HullRays, "hullRays", 1);
}
