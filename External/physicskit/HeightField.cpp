/*
 * Holds a grid of height samples in two layouts and tells the shapes built on it when it changes.
 * Full loads and partial replacements both go through storeSample, which keeps the samples, the
 * transposed heights and the height range in step. The constructor loads without checking its
 * descriptor, so the caller must have validated it.
 */
#include "External/physicskit/HeightField.h"

#include <algorithm>
#include <cstring>

#include "External/physicskit/HeightFieldShape.h"
#include "External/physicskit/SDK.h"

namespace physicskit {

namespace {

// Sizes beyond this would overflow the sample count.
constexpr std::uint32_t kMaxSide = 1u << 15;

HeightFieldSample readSample(const void* block, std::size_t byteOffset)
{
    HeightFieldSample sample;
    std::memcpy(&sample, static_cast<const unsigned char*>(block) + byteOffset, sizeof(sample));
    return sample;
}

}  // namespace

bool HeightFieldDesc::isValid() const
{
    return nbRows >= 2 && nbColumns >= 2 && nbRows <= kMaxSide && nbColumns <= kMaxSide &&
           format == HeightFieldFormatS16TriangleMaterials && sampleStride >= sizeof(HeightFieldSample) &&
           samples != nullptr && isFinite(verticalExtent) && isFinite(thickness) && isFinite(convexEdgeThreshold);
}

HeightField::HeightField(const SDK& sdk, const HeightFieldDesc& desc) : m_Sdk(sdk) { load(desc); }

HeightField::~HeightField() = default;

void HeightField::load(const HeightFieldDesc& desc)
{
    m_Rows = desc.nbRows;
    m_Columns = desc.nbColumns;
    m_VerticalExtent = desc.verticalExtent;
    m_Thickness = desc.thickness;
    m_ConvexEdgeThreshold = desc.convexEdgeThreshold;
    m_Flags = desc.flags;
    m_Samples.assign(std::size_t(m_Rows) * m_Columns, HeightFieldSample{});
    m_BulletHeights.assign(m_Samples.size(), 0);
    // The range starts from a real sample, before the loop widens it; starting from 0 would
    // stretch heights of 100 to 300 down to 0.
    m_Lowest = readSample(desc.samples, 0).height;
    m_Highest = m_Lowest;
    // The stride applies per sample, not per row: with 4 columns and a stride of 8, sample (1, 2)
    // is read at byte 48.
    for (std::uint32_t row = 0; row < m_Rows; ++row)
        for (std::uint32_t column = 0; column < m_Columns; ++column)
            storeSample(row, column, readSample(desc.samples, (std::size_t(row) * m_Columns + column) * desc.sampleStride));
}

void HeightField::storeSample(std::uint32_t row, std::uint32_t column, const HeightFieldSample& sample)
{
    m_Samples[std::size_t(row) * m_Columns + column] = sample;
    // Here the row varies fastest. In a grid of 3 rows and 4 columns, sample (1, 2) sits at index
    // 6 in m_Samples and at index 7 here.
    m_BulletHeights[std::size_t(column) * m_Rows + row] = sample.height;
    m_Lowest = std::min(m_Lowest, sample.height);
    m_Highest = std::max(m_Highest, sample.height);
}

bool HeightField::loadFromDesc(const HeightFieldDesc& desc)
{
    // Checked before load overwrites anything, so a rejected descriptor leaves the old grid in
    // place and the shapes are not notified.
    if (!desc.isValid()) {
        m_Sdk.reportError(ErrorCode::InvalidParameter, "HeightField::loadFromDesc: invalid height-field descriptor",
                          __FILE__, __LINE__);
        return false;
    }
    load(desc);
    shapesFollow();
    return true;
}

bool HeightField::replaceSamples(std::uint32_t startRow, std::uint32_t startColumn, std::uint32_t nbRows,
                                 std::uint32_t nbColumns, std::uint32_t rowStrideBytes, const void* samples)
{
    // Subtracting after the start is known to fit avoids unsigned wrap-around, which startRow +
    // nbRows could suffer for huge counts. With 10 rows and a start of 8, at most 2 rows pass.
    const bool inside = startRow <= m_Rows && nbRows <= m_Rows - startRow && startColumn <= m_Columns &&
                        nbColumns <= m_Columns - startColumn;
    if (!inside || samples == nullptr || rowStrideBytes < nbColumns * sizeof(HeightFieldSample)) {
        m_Sdk.reportError(ErrorCode::InvalidParameter,
                          "HeightField::replaceSamples: rectangle outside the grid or no samples", __FILE__, __LINE__);
        return false;
    }
    // The range only widens: it must hold every height, not hug them.
    for (std::uint32_t row = 0; row < nbRows; ++row)
        for (std::uint32_t column = 0; column < nbColumns; ++column)
            storeSample(startRow + row, startColumn + column,
                        readSample(samples, std::size_t(row) * rowStrideBytes + column * sizeof(HeightFieldSample)));
    shapesFollow();
    return true;
}

// A shape must be taken out before it is destroyed, since shapesFollow calls through every stored
// pointer. Removing one that is not listed does nothing.
void HeightField::removeShape(HeightFieldShape& shape) { std::erase(m_Shapes, &shape); }

void HeightField::shapesFollow()
{
    for (HeightFieldShape* shape : m_Shapes)
        shape->heightFieldChanged();
}

}  // namespace physicskit
