#pragma once

#include <bit>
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
    void Write(std::uint8_t value) { WriteValueBytes(value); }
    void Write(std::uint16_t value) { WriteValueBytes(value); }
    void Write(std::int32_t value) { WriteValueBytes(static_cast<std::uint32_t>(value)); }
    void Write(std::uint32_t value) { WriteValueBytes(value); }
    void Write(std::int64_t value) { WriteValueBytes(static_cast<std::uint64_t>(value)); }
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
    bool Read(std::uint8_t& value) { return ReadValueBytes(value); }
    bool Read(std::uint16_t& value) { return ReadValueBytes(value); }
    bool Read(std::int32_t& value);
    bool Read(std::uint32_t& value) { return ReadValueBytes(value); }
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
    const std::uint8_t* GetData() const { return reinterpret_cast<const std::uint8_t*>(m_Bytes.data()); }

private:
    template <typename T>
    void WriteValueBytes(T value);
    template <typename T>
    bool ReadValueBytes(T& value);
    // One spare byte lets unaligned reads and writes touch the byte after.
    static constexpr std::size_t kSpareBytes = 1;
    void Reserve(std::uint32_t extraBits);
    void Grow(std::size_t bytes);

    // Bytes past the written bits are always zero, so unaligned writes can OR.
    // Held as char8_t, which unlike unsigned char aliases nothing else: the
    // compiler may then keep the positions in registers across a run of
    // typed writes instead of reloading them after every byte stored.
    std::vector<char8_t> m_Bytes;
    std::uint32_t m_WriteBits = 0;
    std::uint32_t m_ReadBits = 0;
};

// The typed paths are inline: state packing writes thousands of them a
// frame. Writes go byte by byte, which the compiler merges into one swapped
// store of the buffer's own (non-aliasing) byte type.
inline void BitStream::Reserve(std::uint32_t extraBits)
{
    const std::size_t needed = (std::size_t(m_WriteBits) + extraBits + 7) / 8 + kSpareBytes;
    if (m_Bytes.size() < needed)
        Grow(needed);
}

template <typename T>
inline void BitStream::WriteValueBytes(T value)
{
    constexpr int byteCount = int(sizeof(T));
    Reserve(std::uint32_t(byteCount) * 8);
    char8_t* out = m_Bytes.data() + (m_WriteBits >> 3);
    const unsigned offset = m_WriteBits & 7;
    if (offset == 0) {
        for (int i = 0; i < byteCount; ++i)
            out[i] = char8_t(value >> (8 * (byteCount - 1 - i)));
    } else {
        for (int i = 0; i < byteCount; ++i) {
            const std::uint8_t byte = std::uint8_t(value >> (8 * (byteCount - 1 - i)));
            out[i] = char8_t(out[i] | (byte >> offset));
            out[i + 1] = char8_t(std::uint8_t(byte << (8 - offset)));
        }
    }
    m_WriteBits += std::uint32_t(byteCount) * 8;
}

template <typename T>
inline bool BitStream::ReadValueBytes(T& value)
{
    constexpr int byteCount = int(sizeof(T));
    value = 0;
    if (GetNumberOfUnreadBits() < std::uint32_t(byteCount) * 8)
        return false;
    const char8_t* in = m_Bytes.data() + (m_ReadBits >> 3);
    const unsigned offset = m_ReadBits & 7;
    T result = 0;
    if (offset == 0) {
        std::memcpy(&result, in, sizeof(T));
        if constexpr (sizeof(T) == 2)
            result = T(__builtin_bswap16(result));
        else if constexpr (sizeof(T) == 4)
            result = T(__builtin_bswap32(result));
        else if constexpr (sizeof(T) == 8)
            result = T(__builtin_bswap64(result));
    } else {
        for (int i = 0; i < byteCount; ++i)
            result = T((result << 8) | std::uint8_t((in[i] << offset) | (in[i + 1] >> (8 - offset))));
    }
    value = result;
    m_ReadBits += std::uint32_t(byteCount) * 8;
    return true;
}

inline void BitStream::Write(bool bit)
{
    Reserve(1);
    if (bit)
        m_Bytes[m_WriteBits >> 3] |= char8_t(0x80 >> (m_WriteBits & 7));
    ++m_WriteBits;
}

inline void BitStream::Write(float value)
{
    WriteValueBytes(std::bit_cast<std::uint32_t>(value));
}

// bit_cast, not memcpy, so the store is a float's and cannot alias the
// stream's own positions.
inline bool BitStream::Read(float& value)
{
    std::uint32_t bits;
    const bool ok = ReadValueBytes(bits);
    value = std::bit_cast<float>(bits);
    return ok;
}

}  // namespace netkit
