/*
 * Turns baked bytes into checked lists, or into nothing at all. Load copies the input and Parse
 * runs one Reader through the copy: header first, then limits on the counts, then the exact size,
 * and only then the lists in their stored order. Each stage relies on the one before it, so the
 * order of the checks matters. A Reader failure sticks, which lets one Failed test cover a group
 * of reads.
 */
#include "External/occlusionkit/OcclusionData.h"

#include <cmath>
#include <cstring>

namespace occlusionkit
{
namespace
{
// Reads little-endian fields in order and remembers the first overrun.
class Reader
{
public:
    // Only a reference is kept, so the vector must stay alive and unchanged while reading.
    Reader(const std::vector<std::uint8_t>& bytes) : m_Bytes(bytes) {}

    std::uint32_t ReadU32()
    {
        // Zeroed because a failed ReadRaw leaves it untouched; a read past the end then gives 0,
        // not an undefined value.
        std::uint8_t b[4] = {};
        ReadRaw(b, 4);
        return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
               static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    }
    std::uint16_t ReadU16()
    {
        std::uint8_t b[2] = {};
        ReadRaw(b, 2);
        return static_cast<std::uint16_t>(b[0] | b[1] << 8);
    }
    float ReadFloat()
    {
        const std::uint32_t bits = ReadU32();
        float value;
        std::memcpy(&value, &bits, sizeof(value));
        return value;
    }
    Vec3 ReadVec3()
    {
        Vec3 v;
        v.x = ReadFloat();
        v.y = ReadFloat();
        v.z = ReadFloat();
        return v;
    }
    void ReadRaw(std::uint8_t* out, std::size_t count)
    {
        // m_Offset never passes the size, so the subtraction cannot wrap, and comparing with what
        // remains avoids an overflow in offset + count.
        if (m_Failed || m_Bytes.size() - m_Offset < count)
        {
            m_Failed = true;
            return;
        }
        std::memcpy(out, m_Bytes.data() + m_Offset, count);
        m_Offset += count;
    }
    bool Failed() const { return m_Failed; }
    std::size_t Offset() const { return m_Offset; }

private:
    const std::vector<std::uint8_t>& m_Bytes;
    std::size_t m_Offset = 0;
    bool m_Failed = false;
};

bool IsValidBox(const Box& box)
{
    const float values[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
    for (float value : values)
    {
        // Infinities would pass the ordering test below, so they are refused here. A flat box,
        // with min equal to max, is accepted.
        if (!std::isfinite(value))
            return false;
    }
    return box.min.x <= box.max.x && box.min.y <= box.max.y && box.min.z <= box.max.z;
}

bool ReadBoxes(Reader& reader, std::uint32_t count, std::vector<Box>& out)
{
    out.resize(count);
    for (Box& box : out)
    {
        box.min = reader.ReadVec3();
        box.max = reader.ReadVec3();
        if (reader.Failed() || !IsValidBox(box))
            return false;
    }
    return true;
}

bool ReadIndices(Reader& reader, std::uint32_t count, std::vector<int>& out)
{
    out.resize(count);
    for (int& index : out)
    {
        const std::uint32_t value = reader.ReadU32();
        // Staying below kMaxCount also makes the cast to int lossless.
        if (reader.Failed() || value >= kMaxCount)
            return false;
        index = static_cast<int>(value);
    }
    return true;
}

bool ReadVisibility(Reader& reader, std::size_t count, std::uint32_t gateCount, std::vector<std::uint16_t>& out)
{
    out.resize(count);
    for (std::uint16_t& entry : out)
    {
        entry = reader.ReadU16();
        // The two highest values are the always and hidden marks and pass as they are. Anything
        // lower must name an existing gate: with 3 gates, 0 to 2 pass and 3 is refused.
        if (reader.Failed() || (entry < kSeenAlways && entry >= gateCount))
            return false;
    }
    return true;
}

std::uint64_t PaddedToFour(std::uint64_t size)
{
    // Rounds up by adding 3 and clearing the two low bits: 142 becomes 145, then 144, while 144
    // stays 144.
    return (size + 3) & ~std::uint64_t {3};
}
} // namespace

std::unique_ptr<OcclusionData> OcclusionData::Load(const void* bytes, std::size_t size)
{
    if (bytes == nullptr || size < kHeaderSize)
        return nullptr;
    std::unique_ptr<OcclusionData> data(new OcclusionData());
    const auto* first = static_cast<const std::uint8_t*>(bytes);
    // The object owns this copy, so the caller may release its bytes once Load returns.
    data->m_Bytes.assign(first, first + size);
    // On failure the half-filled object is destroyed here and never reaches the caller.
    if (!data->Parse())
        return nullptr;
    return data;
}

bool OcclusionData::Parse()
{
    Reader reader(m_Bytes);
    std::uint8_t magic[4];
    reader.ReadRaw(magic, 4);
    const std::uint32_t version = reader.ReadU32();
    const std::uint32_t totalSize = reader.ReadU32();
    m_Flags = reader.ReadU32();
    const std::uint32_t objectCount = reader.ReadU32();
    const std::uint32_t gateCount = reader.ReadU32();
    const std::uint32_t viewCellCount = reader.ReadU32();
    const std::uint32_t targetCellCount = reader.ReadU32();
    if (reader.Failed() || std::memcmp(magic, kDataMagic, 4) != 0 || version != kDataVersion ||
        totalSize != m_Bytes.size() || (m_Flags & ~kResultsFinalFlag) != 0)
        return false;
    // Gate indices share the 16-bit range with kSeenAlways and kHidden, so the gate count has to
    // stay below the lower of those marks.
    if (objectCount >= kMaxCount || gateCount >= kSeenAlways || viewCellCount >= kMaxCount ||
        targetCellCount >= kMaxCount)
        return false;

    // The whole layout must account for exactly the bytes given, before
    // anything is allocated from the counts.
    const std::uint64_t visibilityEntries =
        std::uint64_t {viewCellCount} * objectCount + std::uint64_t {viewCellCount} * targetCellCount;
    // An index takes 4 bytes, a box of six floats 24 and a visibility entry 2. One object, gate,
    // view cell and target cell give 32 + 4 + 24 + 4 + 24 + 24 + 4 = 116.
    const std::uint64_t expected =
        PaddedToFour(kHeaderSize + 4ull * objectCount + 24ull * objectCount + 4ull * gateCount +
                     24ull * viewCellCount + 24ull * targetCellCount + 2ull * visibilityEntries);
    if (expected != totalSize)
        return false;

    // The order of these calls is the file layout, and the first failure stops the rest. The gate
    // count is passed on to bound the visibility entries.
    if (!ReadIndices(reader, objectCount, m_ObjectIndices) || !ReadBoxes(reader, objectCount, m_ObjectBounds) ||
        !ReadIndices(reader, gateCount, m_GateObjectIndices) || !ReadBoxes(reader, viewCellCount, m_ViewCells) ||
        !ReadBoxes(reader, targetCellCount, m_TargetCells) ||
        !ReadVisibility(reader, std::size_t {viewCellCount} * objectCount, gateCount, m_ObjectVisibility) ||
        !ReadVisibility(reader, std::size_t {viewCellCount} * targetCellCount, gateCount, m_TargetVisibility))
        return false;
    // Padding is zero, so one level has exactly one byte form.
    while (reader.Offset() < m_Bytes.size())
    {
        // After the size check only 0 or 2 bytes can be left here, since every field has an even
        // length.
        std::uint8_t pad = 0;
        reader.ReadRaw(&pad, 1);
        if (pad != 0)
            return false;
    }
    return !reader.Failed();
}
} // namespace occlusionkit
