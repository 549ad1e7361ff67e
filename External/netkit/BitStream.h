#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace netkit {

// A growable run of bits. Within a byte the most significant bit comes first;
// typed values go most significant byte first, so this class is the one place
// where byte order is decided. Reads never pass the end: a read that would
// fails, leaves the read position where it was and yields 0.
class BitStream {
public:
    BitStream() = default;
    // A stream holding a copy of the bytes, every bit unread.
    BitStream(const std::uint8_t* data, std::size_t byteCount);
    // A stream holding the first bitCount bits of data.
    static BitStream WithBits(const std::uint8_t* data, std::uint32_t bitCount);

    void Write(bool bit);
    void Write1() { Write(true); }
    void Write0() { Write(false); }
    void Write(std::uint8_t value) { WriteValueBytes(value, 1); }
    void Write(std::uint16_t value) { WriteValueBytes(value, 2); }
    void Write(std::int32_t value) { WriteValueBytes(static_cast<std::uint32_t>(value), 4); }
    void Write(std::uint32_t value) { WriteValueBytes(value, 4); }
    void Write(std::int64_t value) { WriteValueBytes(static_cast<std::uint64_t>(value), 8); }
    void Write(float value);
    void WriteBytes(const void* data, std::size_t byteCount);
    // The low bitCount (at most 32) bits of value as a right-aligned field:
    // the low-order whole bytes first, then the remaining high bits.
    void WriteBits(std::uint32_t value, int bitCount);
    // Appends bitCount unread bits of source, advancing its read position;
    // false (and nothing written) when source has fewer.
    bool WriteBitsFrom(BitStream& source, std::uint32_t bitCount);
    void AlignWriteToByteBoundary();

    bool Read(bool& bit);
    bool Read(std::uint8_t& value) { return ReadValueBytes(value, 1); }
    bool Read(std::uint16_t& value) { return ReadValueBytes(value, 2); }
    bool Read(std::int32_t& value);
    bool Read(std::uint32_t& value) { return ReadValueBytes(value, 4); }
    bool Read(std::int64_t& value);
    bool Read(float& value);
    bool ReadBytes(void* out, std::size_t byteCount);
    bool ReadBits(std::uint32_t& value, int bitCount);
    bool IgnoreBits(std::uint32_t bitCount);
    void AlignReadToByteBoundary();

    std::uint32_t GetNumberOfBitsUsed() const { return m_WriteBits; }
    std::uint32_t GetNumberOfBytesUsed() const { return (m_WriteBits + 7) / 8; }
    std::uint32_t GetNumberOfUnreadBits() const { return m_WriteBits - m_ReadBits; }
    std::uint32_t GetReadOffset() const { return m_ReadBits; }
    // Clamped to the bits written.
    void SetReadOffset(std::uint32_t bit);
    void ResetReadPointer() { m_ReadBits = 0; }
    // Empties the stream for reuse, keeping its storage.
    void Reset();
    const std::uint8_t* GetData() const { return m_Bytes.data(); }

private:
    template <typename T>
    void WriteValueBytes(T value, int byteCount);
    template <typename T>
    bool ReadValueBytes(T& value, int byteCount);
    void Reserve(std::uint32_t extraBits);

    // Bytes past the written bits are always zero, so unaligned writes can OR.
    std::vector<std::uint8_t> m_Bytes;
    std::uint32_t m_WriteBits = 0;
    std::uint32_t m_ReadBits = 0;
};

// The typed paths are inline: state packing writes thousands of them a frame.
inline void BitStream::Reserve(std::uint32_t extraBits)
{
    // One spare byte lets unaligned reads and writes touch the byte after.
    const std::size_t needed = (std::size_t(m_WriteBits) + extraBits + 7) / 8 + 1;
    if (m_Bytes.size() < needed)
        m_Bytes.resize(needed < m_Bytes.size() * 2 ? m_Bytes.size() * 2 : needed, 0);
}

template <typename T>
inline void BitStream::WriteValueBytes(T value, int byteCount)
{
    Reserve(std::uint32_t(byteCount) * 8);
    std::uint8_t* out = m_Bytes.data() + (m_WriteBits >> 3);
    const unsigned offset = m_WriteBits & 7;
    if (offset == 0) {
        for (int i = 0; i < byteCount; ++i)
            out[i] = std::uint8_t(value >> (8 * (byteCount - 1 - i)));
    } else {
        for (int i = 0; i < byteCount; ++i) {
            const std::uint8_t byte = std::uint8_t(value >> (8 * (byteCount - 1 - i)));
            out[i] |= std::uint8_t(byte >> offset);
            out[i + 1] = std::uint8_t(byte << (8 - offset));
        }
    }
    m_WriteBits += std::uint32_t(byteCount) * 8;
}

template <typename T>
inline bool BitStream::ReadValueBytes(T& value, int byteCount)
{
    value = 0;
    if (GetNumberOfUnreadBits() < std::uint32_t(byteCount) * 8)
        return false;
    const std::uint8_t* in = m_Bytes.data() + (m_ReadBits >> 3);
    const unsigned offset = m_ReadBits & 7;
    T result = 0;
    if (offset == 0) {
        for (int i = 0; i < byteCount; ++i)
            result = T((result << 8) | in[i]);
    } else {
        for (int i = 0; i < byteCount; ++i)
            result = T((result << 8) | std::uint8_t((in[i] << offset) | (in[i + 1] >> (8 - offset))));
    }
    value = result;
    m_ReadBits += std::uint32_t(byteCount) * 8;
    return true;
}

inline void BitStream::Write(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    WriteValueBytes(bits, 4);
}

inline bool BitStream::Read(float& value)
{
    std::uint32_t bits;
    const bool ok = ReadValueBytes(bits, 4);
    std::memcpy(&value, &bits, sizeof value);
    return ok;
}

}  // namespace netkit
