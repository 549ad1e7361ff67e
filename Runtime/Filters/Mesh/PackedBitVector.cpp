/*
 * Packs floats, integers and rotations into a bit stream and reads them back. Each pack call
 * settles the bit width, lets StartStream set the item count and size the buffer, then writes the
 * codes in order. Each unpack call first checks IsValid, then fetches items by index through
 * ReadBits, which needs no earlier item. Integers return exactly, while floats and rotations are
 * quantised. Float decoding also depends on the m_Range and m_Start left by packing.
 */
#include "Runtime/Filters/Mesh/PackedBitVector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
std::uint64_t StreamBytes(std::uint64_t items, int bitSize)
{
    // Rounds up to whole bytes: 3 items of 5 bits are 15 bits and take 2 bytes. The 64-bit product
    // cannot overflow for a 32-bit item count.
    return (items * static_cast<std::uint64_t>(bitSize) + 7) / 8;
}

std::uint32_t MaxCode(int bitSize)
{
    // Shifting a 32-bit value by 32 is undefined, hence the separate case. A width of 5 gives 31,
    // a width of 0 gives 0.
    return bitSize >= 32 ? 0xFFFFFFFFu : (1u << bitSize) - 1;
}

// Appends values of one bit size, least significant bit first.
class BitWriter
{
public:
    BitWriter(std::uint8_t* bytes, int bitSize) : m_Bytes(bytes), m_BitSize(bitSize) {}
    // At most 7 bits wait from earlier calls, so with 32 new ones the 64-bit buffer has room.
    // Writing 3 and then 10 in 5 bits makes 0x143 pending: byte 0x43 goes out and two bits, value
    // 1, remain.
    void Write(std::uint32_t value)
    {
        m_Pending |= static_cast<std::uint64_t>(value & MaxCode(m_BitSize)) << m_PendingBits;
        m_PendingBits += m_BitSize;
        while (m_PendingBits >= 8)
        {
            *m_Bytes++ = static_cast<std::uint8_t>(m_Pending);
            m_Pending >>= 8;
            m_PendingBits -= 8;
        }
    }
    // Call once after the last Write, or the trailing bits are lost. When the stream ends on a
    // byte boundary nothing is written, since m_Bytes then points past the end.
    void Finish()
    {
        if (m_PendingBits > 0)
            *m_Bytes = static_cast<std::uint8_t>(m_Pending);
    }

private:
    std::uint8_t* m_Bytes;
    int m_BitSize;
    std::uint64_t m_Pending = 0;
    int m_PendingBits = 0;
};

// Value item of a stream of byteCount bytes: at most 39 bits from its first
// byte on, read as one little-endian window.
std::uint32_t ReadBits(const std::uint8_t* bytes, std::size_t byteCount, std::uint64_t item, int bitSize)
{
    // A zero-width stream may have no bytes at all, so the buffer is not touched.
    if (bitSize == 0)
        return 0;
    const std::uint64_t bit = item * static_cast<std::uint64_t>(bitSize);
    const std::size_t first = static_cast<std::size_t>(bit / 8);
    std::uint64_t window = 0;
    // Near the end fewer than 8 bytes are left; only those are copied and the rest of the window
    // stays 0. Callers check IsValid first, because an item beyond the data would make byteCount -
    // first wrap around.
    if (first + sizeof(window) <= byteCount)
        std::memcpy(&window, bytes + first, sizeof(window));
    else
        std::memcpy(&window, bytes + first, byteCount - first);
    // Item 1 of a 5-bit stream starts at bit 5: a window of 0x143 shifted right by 5 and masked
    // with 31 gives 10.
    return static_cast<std::uint32_t>((window >> (bit % 8)) & MaxCode(bitSize));
}

float ReadFloat(const void* data, int chunk, int chunkStride, int item)
{
    float value;
    std::memcpy(&value,
                static_cast<const std::uint8_t*>(data) + static_cast<std::ptrdiff_t>(chunk) * chunkStride + 4 * item,
                sizeof(value));
    return value;
}

// The stored component after the dropped one gets a bit less so that the
// three fit beside the 3-bit header.
int QuatComponentBits(int component, int dropped)
{
    // The widths add up to 3 + 9 + 10 + 10 = 32. The index wraps, so dropping component 3 gives
    // component 0 the 9 bits.
    return component == (dropped + 1) % 4 ? 9 : 10;
}

// Expects unit length, as the dropped component's size is not stored: (0, 0, 0, 0.5) would come
// back with w close to 1.
std::uint32_t EncodeQuat(const Quaternionf& q)
{
    const float components[4] = {q.x, q.y, q.z, q.w};
    int dropped = 0;
    // The strict comparison keeps the lowest index on a tie.
    for (int i = 1; i < 4; ++i)
        if (std::fabs(components[i]) > std::fabs(components[dropped]))
            dropped = i;
    std::uint32_t code = static_cast<std::uint32_t>(dropped) | (components[dropped] < 0.0f ? 4u : 0u);
    int shift = 3;
    for (int i = 0; i < 4; ++i)
    {
        if (i == dropped)
            continue;
        const int bits = QuatComponentBits(i, dropped);
        // Maps [-1, 1] to [0, 1]; the clamp below keeps an oversized component from spilling into
        // the next field. The code is truncated, so 0 in 10 bits becomes 511 (from 511.5) and
        // decodes to about -0.001.
        const float v = (components[i] + 1.0f) * 0.5f;
        // A non-number stores as code 0.
        const float clamped = v >= 0.0f ? std::min(v, 1.0f) : 0.0f;
        code |= static_cast<std::uint32_t>(clamped * static_cast<float>(MaxCode(bits))) << shift;
        shift += bits;
    }
    return code;
}

// Must walk the components in the same order and with the same widths as EncodeQuat, since the
// code holds no field positions.
Quaternionf DecodeQuat(std::uint32_t code)
{
    const int dropped = static_cast<int>(code & 3u);
    float components[4];
    float sum = 0.0f;
    int shift = 3;
    for (int i = 0; i < 4; ++i)
    {
        if (i == dropped)
            continue;
        const int bits = QuatComponentBits(i, dropped);
        const std::uint32_t stored = (code >> shift) & MaxCode(bits);
        shift += bits;
        // For 10 bits the divisor is 511.5, so code 0 gives -1 and code 1023 gives 1.
        components[i] = static_cast<float>(stored / (MaxCode(bits) * 0.5) - 1.0);
        sum += components[i] * components[i];
    }
    // Quantisation can push the three squares past 1; the dropped component is then 0.
    const float rebuilt = std::sqrt(std::max(0.0f, 1.0f - sum));
    components[dropped] = (code & 4u) != 0 ? -rebuilt : rebuilt;
    return Quaternionf(components[0], components[1], components[2], components[3]);
}

// Touches just the four bytes of the value, so other data interleaved in the output chunk
// survives.
void WriteFloat(void* data, int chunk, int chunkStride, int item, float value)
{
    std::memcpy(static_cast<std::uint8_t*>(data) + static_cast<std::ptrdiff_t>(chunk) * chunkStride + 4 * item,
                &value, sizeof(value));
}
} // namespace

bool PackedBitVector::StartStream(std::uint32_t items, int bitSize)
{
    m_NumItems = items;
    m_BitSize = static_cast<std::uint8_t>(bitSize);
    const std::uint64_t bytes = StreamBytes(items, bitSize);
    if (!m_Data.SetSize(static_cast<std::size_t>(bytes)))
    {
        // Leaves an empty vector that still passes IsValid, so a later unpack writes nothing.
        m_NumItems = 0;
        m_Data.clear();
        return false;
    }
    std::fill(m_Data.begin(), m_Data.end(), std::uint8_t {0});
    return true;
}

bool PackedBitVector::IsValid() const
{
    // The width can come from a file; above 32 an item could outgrow the window in ReadBits. Extra
    // bytes at the end are accepted.
    return m_BitSize <= 32 && m_Data.size() >= StreamBytes(m_NumItems, m_BitSize);
}

void PackedBitVector::PackFloats(const void* data, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize,
                                 bool adjust)
{
    // Starting from the infinities lets the first number replace both bounds. Comparisons with a
    // non-number are false, so such items do not affect the range.
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    for (int chunk = 0; chunk < chunkCount; ++chunk)
    {
        for (int item = 0; item < itemsPerChunk; ++item)
        {
            const float value = ReadFloat(data, chunk, chunkStride, item);
            if (maximum < value)
                maximum = value;
            if (minimum > value)
                minimum = value;
        }
    }
    m_Range = maximum - minimum;
    m_Start = minimum;
    // A range of 10 adds ceil(3.32) = 4 bits, so 8 becomes 12; a range of 0.25 takes 2 away. Zero
    // and the negative infinity of an empty input are kept away from the logarithm.
    if (adjust && m_Range > 0.0f)
        bitSize += static_cast<int>(std::ceil(std::log2(m_Range)));
    bitSize = std::clamp(bitSize, 0, 32);
    if (!StartStream(static_cast<std::uint32_t>(std::max(itemsPerChunk * chunkCount, 0)), bitSize))
        return;

    const float inverseRange = 1.0f / m_Range;
    // In double, so 2^32 - 1 stays exact and x = 1 cannot overflow the code.
    const double maxCode = MaxCode(bitSize);
    BitWriter writer(m_Data.data(), bitSize);
    for (int chunk = 0; chunk < chunkCount; ++chunk)
    {
        for (int item = 0; item < itemsPerChunk; ++item)
        {
            const float x = (ReadFloat(data, chunk, chunkStride, item) - m_Start) * inverseRange;
            // A zero range (or a non-number) leaves x undefined: such items pack as 0.
            const float clamped = x >= 0.0f ? std::min(x, 1.0f) : 0.0f;
            // Truncates instead of rounding: 5 in a range of 0 to 10 at 4 bits is 7.5, stored as
            // 7, and unpacks to about 4.67.
            writer.Write(m_Range > 0.0f ? static_cast<std::uint32_t>(double(clamped) * maxCode) : 0u);
        }
    }
    writer.Finish();
}

void PackedBitVector::UnpackFloats(void* out, int itemsPerChunk, int chunkStride, int firstItem,
                                   int chunkCount) const
{
    if (!IsValid() || itemsPerChunk <= 0 || firstItem < 0)
        return;
    if (chunkCount < 0)
        chunkCount = static_cast<int>(m_NumItems / static_cast<std::uint32_t>(itemsPerChunk));
    // Never past the items the stream holds.
    const std::uint64_t available = m_NumItems > static_cast<std::uint32_t>(firstItem) ? m_NumItems - firstItem : 0;
    // Counts whole chunks from firstItem on: with 10 items, chunks of 3 and firstItem 2, 8 items
    // remain and 2 chunks are written.
    chunkCount = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(chunkCount),
                                                          available / static_cast<std::uint64_t>(itemsPerChunk)));
    // A zero range makes the scale infinite, so with a nonzero width the stored zeros divide to 0
    // and each item returns m_Start.
    const float scale = static_cast<float>(MaxCode(m_BitSize)) * (1.0f / m_Range);
    std::uint64_t item = static_cast<std::uint64_t>(firstItem);
    for (int chunk = 0; chunk < chunkCount; ++chunk)
    {
        for (int i = 0; i < itemsPerChunk; ++i, ++item)
        {
            // With no bits the scale is 0 or a non-number, so the division is bypassed and the
            // minimum is returned.
            const float value = m_BitSize == 0 ? m_Start
                                               : static_cast<float>(ReadBits(m_Data.data(), m_Data.size(), item, m_BitSize)) / scale +
                                                     m_Start;
            WriteFloat(out, chunk, chunkStride, i, value);
        }
    }
}

// The largest value sets the width for all: 3, 10 and 5 take 4 bits each, 12 bits in 2 bytes. If
// all are 0 the width is 0 and no bytes are stored.
template <class Value>
void PackedBitVector::PackIntegers(const Value* values, int count)
{
    count = std::max(count, 0);
    std::uint32_t maximum = 0;
    for (int i = 0; i < count; ++i)
        maximum = std::max<std::uint32_t>(maximum, values[i]);
    // Exact: a single-precision log2 of maximum + 1 rounds some values above
    // 2^24 down a bit, and their top bit would be lost.
    const int bitSize = std::bit_width(maximum);
    if (!StartStream(static_cast<std::uint32_t>(count), bitSize))
        return;
    m_Range = 0.0f;
    m_Start = 0.0f;
    BitWriter writer(m_Data.data(), bitSize);
    for (int i = 0; i < count; ++i)
        writer.Write(values[i]);
    writer.Finish();
}

// The caller provides room for m_NumItems values. A width of 0 yields zeros, and a code too wide
// for Value loses its upper bits.
template <class Value>
void PackedBitVector::UnpackIntegers(Value* out) const
{
    if (!IsValid())
        return;
    for (std::uint32_t i = 0; i < m_NumItems; ++i)
        out[i] = static_cast<Value>(ReadBits(m_Data.data(), m_Data.size(), i, m_BitSize));
}

void PackedBitVector::PackInts(const std::uint32_t* values, int count)
{
    PackIntegers(values, count);
}

void PackedBitVector::PackInts16(const std::uint16_t* values, int count)
{
    PackIntegers(values, count);
}

void PackedBitVector::UnpackInts(std::uint32_t* out) const
{
    UnpackIntegers(out);
}

void PackedBitVector::UnpackInts16(std::uint16_t* out) const
{
    UnpackIntegers(out);
}

void PackedBitVector::PackQuats(const Quaternionf* quaternions, int count)
{
    count = std::max(count, 0);
    if (!StartStream(static_cast<std::uint32_t>(count), 32))
        return;
    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t code = EncodeQuat(quaternions[i]);
        // Writes the low byte first whatever the host's byte order, putting code i at stream bit
        // 32 × i, where ReadBits looks for it.
        for (int byte = 0; byte < 4; ++byte)
            m_Data[4 * static_cast<std::size_t>(i) + byte] = static_cast<std::uint8_t>(code >> (8 * byte));
    }
}

void PackedBitVector::UnpackQuats(Quaternionf* out) const
{
    if (!IsValid())
        return;
    // The width is fixed at 32 here; the constructor sets m_BitSize to match for the quaternion
    // form, so IsValid has checked for four bytes per rotation.
    for (std::uint32_t i = 0; i < m_NumItems; ++i)
        out[i] = DecodeQuat(ReadBits(m_Data.data(), m_Data.size(), i, 32));
}
