#pragma once

#include <cstdint>
#include <vector>

#include "External/physicskit/Descriptors.h"

namespace physicskit {

class SDK;
class HeightFieldShape;

// The samples of a height field, shared by the shapes made from it. The kit
// keeps its own copy: the samples as given, and the heights in the order
// Bullet walks them (column by column) with their lowest and highest value.
class HeightField {
public:
    // desc must be valid.
    HeightField(const SDK& sdk, const HeightFieldDesc& desc);
    ~HeightField();
    HeightField(const HeightField&) = delete;
    HeightField& operator=(const HeightField&) = delete;

    // Replaces every sample and the grid size; false with a report, and no
    // change, for an invalid descriptor. The shapes follow at once.
    bool loadFromDesc(const HeightFieldDesc& desc);
    // Overwrites nbRows x nbColumns samples from (startRow, startColumn); the
    // block's rows lie rowStrideBytes apart. False with a report, and no
    // change, for a rectangle outside the grid or no samples.
    bool replaceSamples(std::uint32_t startRow, std::uint32_t startColumn, std::uint32_t nbRows,
                        std::uint32_t nbColumns, std::uint32_t rowStrideBytes, const void* samples);

    std::uint32_t getNbRows() const { return m_Rows; }
    std::uint32_t getNbColumns() const { return m_Columns; }
    // Row and column must lie in the grid.
    const HeightFieldSample& getSample(std::uint32_t row, std::uint32_t column) const
    {
        return m_Samples[std::size_t(row) * m_Columns + column];
    }
    float getVerticalExtent() const { return m_VerticalExtent; }
    float getThickness() const { return m_Thickness; }
    float getConvexEdgeThreshold() const { return m_ConvexEdgeThreshold; }
    std::uint32_t getFlags() const { return m_Flags; }

    // Kit internals, for the shapes.
    const std::int16_t* bulletHeights() const { return m_BulletHeights.data(); }
    std::int16_t lowestHeight() const { return m_Lowest; }
    std::int16_t highestHeight() const { return m_Highest; }
    void addShape(HeightFieldShape& shape) { m_Shapes.push_back(&shape); }
    void removeShape(HeightFieldShape& shape);
    bool inUse() const { return !m_Shapes.empty(); }

private:
    void load(const HeightFieldDesc& desc);
    void storeSample(std::uint32_t row, std::uint32_t column, const HeightFieldSample& sample);
    void shapesFollow();

    const SDK& m_Sdk;
    std::uint32_t m_Rows = 0;
    std::uint32_t m_Columns = 0;
    std::vector<HeightFieldSample> m_Samples;
    std::vector<std::int16_t> m_BulletHeights;
    std::int16_t m_Lowest = 0;
    std::int16_t m_Highest = 0;
    float m_VerticalExtent = 0.0f;
    float m_Thickness = 0.0f;
    float m_ConvexEdgeThreshold = 0.0f;
    std::uint32_t m_Flags = 0;
    std::vector<HeightFieldShape*> m_Shapes;
};

}  // namespace physicskit
