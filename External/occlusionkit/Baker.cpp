/*
 * Turns boxes into the flat little-endian bytes that OcclusionData::Parse reads, field for field
 * in the same order. Bake writes the header and the input lists, then tests every view cell
 * against every target cell, and derives each object's visibility from those results. The total
 * size is known only at the end, so its header field starts as zero and is patched last.
 */
#include "External/occlusionkit/Baker.h"

#include <algorithm>
#include <cstring>

#include "External/occlusionkit/OcclusionData.h"

namespace occlusionkit
{
namespace
{
class Writer
{
public:
    void U32(std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            m_Bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    void U16(std::uint16_t value)
    {
        m_Bytes.push_back(static_cast<std::uint8_t>(value));
        m_Bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void Float(float value)
    {
        // The bit pattern is copied as it stands, so a reader gets back the very same float.
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof(bits));
        U32(bits);
    }
    void BoxValue(const Box& box)
    {
        const float values[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
        for (float value : values)
            Float(value);
    }
    // Overwrites four bytes already written, so offset + 4 must not pass the current end.
    void PatchU32(std::size_t offset, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_Bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    std::vector<std::uint8_t>& Bytes() { return m_Bytes; }

private:
    std::vector<std::uint8_t> m_Bytes;
};

// Lower entries are better: a gate index < kSeenAlways < kHidden would put
// gates first, so "always" ranks ahead of every gate explicitly.
bool IsBetter(std::uint16_t candidate, std::uint16_t current)
{
    if (candidate == kSeenAlways)
        return current != kSeenAlways;
    if (candidate == kHidden || current == kSeenAlways)
        return false;
    // Between gates the lower index wins: against a current 5, candidate 2 is better and 7 is not.
    // An equal candidate is not better, so the current one stays.
    return current == kHidden || candidate < current;
}

std::uint16_t TargetVisibility(const BakeInput& input, const Box& viewCell, const Box& target)
{
    if (BoxesOverlap(viewCell, target))
        return kSeenAlways;
    // Going upwards makes the lowest matching gate the answer. One gate must overlap both boxes by
    // itself; a path through two gates in turn is not looked for.
    for (std::size_t gate = 0; gate < input.gates.size(); ++gate)
    {
        const Box& door = input.gates[gate].bounds;
        if (BoxesOverlap(door, viewCell) && BoxesOverlap(door, target))
            return static_cast<std::uint16_t>(gate);
    }
    return kHidden;
}

std::uint16_t ObjectVisibility(const std::vector<std::uint16_t>& targetRow, const BakeInput& input, const Box& object)
{
    // Separates an object in no target cell from one whose target cells are all hidden. best ends
    // as kHidden in both cases, but only the second object may be reported hidden.
    bool inAnyTarget = false;
    std::uint16_t best = kHidden;
    for (std::size_t target = 0; target < input.targetCells.size(); ++target)
    {
        if (!BoxesOverlap(object, input.targetCells[target]))
            continue;
        inAnyTarget = true;
        if (IsBetter(targetRow[target], best))
            best = targetRow[target];
    }
    return inAnyTarget ? best : kSeenAlways;
}
} // namespace

std::vector<std::uint8_t> Bake(const BakeInput& input)
{
    Writer out;
    for (char c : kDataMagic)
        out.Bytes().push_back(static_cast<std::uint8_t>(c));
    out.U32(kDataVersion);
    out.U32(0); // total size, patched at the end
    out.U32(input.resultsFinal ? OcclusionData::kResultsFinalFlag : 0);
    out.U32(static_cast<std::uint32_t>(input.objects.size()));
    out.U32(static_cast<std::uint32_t>(input.gates.size()));
    out.U32(static_cast<std::uint32_t>(input.viewCells.size()));
    out.U32(static_cast<std::uint32_t>(input.targetCells.size()));
    for (const BakeInput::StaticObject& object : input.objects)
        out.U32(static_cast<std::uint32_t>(object.objectIndex));
    for (const BakeInput::StaticObject& object : input.objects)
        out.BoxValue(object.bounds);
    for (const BakeInput::Gate& gate : input.gates)
        out.U32(static_cast<std::uint32_t>(gate.objectIndex));
    for (const Box& cell : input.viewCells)
        out.BoxValue(cell);
    for (const Box& cell : input.targetCells)
        out.BoxValue(cell);

    // Object entries are derived from target entries yet precede them in the output, so all rows
    // are worked out before either table is written.
    std::vector<std::vector<std::uint16_t>> targetRows;
    for (const Box& viewCell : input.viewCells)
    {
        std::vector<std::uint16_t> row;
        for (const Box& target : input.targetCells)
            row.push_back(TargetVisibility(input, viewCell, target));
        targetRows.push_back(std::move(row));
    }
    for (const std::vector<std::uint16_t>& row : targetRows)
    {
        // One full run of objects per view cell, matching the viewCell * objectCount + object
        // index that GetObjectVisibility uses.
        for (const BakeInput::StaticObject& object : input.objects)
            out.U16(ObjectVisibility(row, input, object.bounds));
    }
    for (const std::vector<std::uint16_t>& row : targetRows)
    {
        for (std::uint16_t entry : row)
            out.U16(entry);
    }
    // The 16-bit entries can end two bytes short of a multiple of four. Two objects, no gates, one
    // view cell and one target cell make 142 bytes, padded to 144.
    while (out.Bytes().size() % 4 != 0)
        out.Bytes().push_back(0);
    // Offset 8 lies after the 4 magic bytes and the 4-byte version. The padding is counted, since
    // Parse compares this field with the full length.
    out.PatchU32(8, static_cast<std::uint32_t>(out.Bytes().size()));
    // Bytes returns a reference to the member, so without the move the whole vector would be
    // copied.
    return std::move(out.Bytes());
}
} // namespace occlusionkit
