#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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
    BitStream(const BitStream& other);
    BitStream& operator=(const BitStream& other);
    // A moved-from stream is empty, never positions left over its lost bytes.
    BitStream(BitStream&& other) noexcept;
    BitStream& operator=(BitStream&& other) noexcept;
    ~BitStream() { std::free(m_Bytes); }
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
    // A run of floats after one room check, the position held in a register
    // across them and stored once.
    template <std::size_t N>
    void Write(const float (&values)[N]);
    // The same bits into bytes held elsewhere, from bit `start`: the bytes
    // from there on must be zero. Returns the bit after the run.
    template <std::size_t N>
    static std::uint32_t WriteAt(char8_t* bytes, std::uint32_t start, const float (&values)[N]);
    // Each float behind a flag bit: where bit i of flags is set, a 1 and
    // values[i]; elsewhere a lone 0.
    template <std::size_t N>
    void WriteFlagged(const float (&values)[N], unsigned flags);
    // The same bits into bytes held elsewhere, from bit `start`: the bytes
    // from there on must be zero, with room for eight bytes past the last
    // float. Returns the bit after the run.
    template <std::size_t N>
    static std::uint32_t WriteFlaggedAt(char8_t* bytes, std::uint32_t start, const float (&values)[N], unsigned flags);
    void WriteBytes(const void* data, std::size_t byteCount);
    // The first byteCount bytes of a block whose later bytes are zero, the
    // stream being at a byte boundary: one copy of the whole block.
    void WriteZeroPaddedBlock(const std::uint8_t (&block)[16], std::uint32_t byteCount);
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
    void SetReadOffset(std::uint32_t bit) { m_ReadBits = std::min(bit, m_WriteBits); }
    void ResetReadPointer() { m_ReadBits = 0; }
    // Empties the stream for reuse, keeping its storage.
    void Reset();
    const std::uint8_t* GetData() const { return reinterpret_cast<const std::uint8_t*>(m_Bytes); }

private:
    template <typename T>
    void WriteValueBytes(T value);
    template <typename T>
    static void StoreValueAt(char8_t* out, unsigned offset, T value);
    template <typename T>
    bool ReadValueBytes(T& value);
    template <typename T>
    static T ToBigEndian(T value);
    template <typename T>
    static void StoreBigEndian(char8_t* out, T value);
    template <typename T>
    static T LoadBigEndian(const char8_t* in);
    // Spare bytes past the written ones let an unaligned write touch the
    // byte after the value and a read take eight bytes at once.
    static constexpr std::size_t kSpareBytes = 8;
    void WriteWholeBytesThenBits(std::uint32_t value, int bitCount);
    void WriteFewBits(std::uint32_t value, int bitCount);
    void Reserve(std::uint32_t extraBits);
    void Grow(std::uint32_t extraBits);

    // The storage is grown out of line by a function that is handed it and
    // hands it back by value, never the stream's address, and everything
    // else a run of writes or reads calls is inline. A stream local to a
    // function then never escapes it, so the compiler keeps its positions in
    // registers across a run of typed values: were its address passed to
    // any call, even one on a cold path, every position would be stored
    // after each value in case that call read it.
    struct Storage {
        char8_t* bytes;
        std::size_t size;
    };
    // At least needed bytes (and at least twice as many as before), the
    // added ones zero.
    static Storage Enlarged(Storage storage, std::size_t needed);

    // Bytes past the written bits are always zero, so unaligned writes can OR.
    // Held as char8_t, which unlike unsigned char aliases nothing else: the
    // compiler may then keep the positions in registers across a run of
    // typed writes instead of reloading them after every byte stored.
    // Allocated with malloc, m_ByteCount of them.
    char8_t* m_Bytes = nullptr;
    std::size_t m_ByteCount = 0;
    // The bits the storage holds short of the spare bytes, kept beside it so
    // the check before each write is one subtraction and one comparison.
    std::uint32_t m_WritableBits = 0;
    std::uint32_t m_WriteBits = 0;
    std::uint32_t m_ReadBits = 0;
};

// The typed paths are inline: state packing writes thousands of them a
// frame. A value at a bit offset costs two stores, and a read of up to four
// bytes one load, however the value sits in the bytes.

// Byte by byte, which the compiler merges into one swapped store of the
// buffer's own byte type. A memcpy store may alias anything, so every
// position of the stream (and of a packer around it) would be reloaded from
// memory after each value, chaining the writes through the store buffer.
template <typename T>
inline void BitStream::StoreBigEndian(char8_t* out, T value)
{
    for (unsigned i = 0; i < sizeof(T); ++i)
        out[i] = char8_t(value >> (8 * (sizeof(T) - 1 - i)));
}

template <typename T>
inline T BitStream::LoadBigEndian(const char8_t* in)
{
    T value;
    std::memcpy(&value, in, sizeof(T));
    return ToBigEndian(value);
}

template <typename T>
inline T BitStream::ToBigEndian(T value)
{
    if constexpr (std::endian::native == std::endian::big || sizeof(T) == 1)
        return value;
    else if constexpr (sizeof(T) == 2)
        return T(__builtin_bswap16(value));
    else if constexpr (sizeof(T) == 4)
        return T(__builtin_bswap32(value));
    else
        return T(__builtin_bswap64(value));
}

inline void BitStream::Reserve(std::uint32_t extraBits)
{
    if (extraBits > m_WritableBits - m_WriteBits) [[unlikely]]
        Grow(extraBits);
}

inline void BitStream::Grow(std::uint32_t extraBits)
{
    const Storage grown = Enlarged({m_Bytes, m_ByteCount}, (std::size_t(m_WriteBits) + extraBits + 7) / 8 + kSpareBytes);
    m_Bytes = grown.bytes;
    m_ByteCount = grown.size;
    m_WritableBits = std::uint32_t(std::min<std::size_t>((grown.size - kSpareBytes) * 8, UINT32_MAX));
}

inline void BitStream::Reset()
{
    if (m_Bytes != nullptr)
        std::memset(m_Bytes, 0, std::min<std::size_t>(m_ByteCount, GetNumberOfBytesUsed()));
    m_WriteBits = 0;
    m_ReadBits = 0;
}

template <typename T>
inline void BitStream::StoreValueAt(char8_t* out, unsigned offset, T value)
{
    constexpr unsigned bitCount = unsigned(sizeof(T)) * 8;
    if (offset == 0) {
        StoreBigEndian(out, value);
    } else {
        // The partly written byte joins the value's high bits in one store;
        // the byte after takes the low bits. The byte read back was stored
        // by the previous value's second store, which waits for nothing, so
        // a run of values does not chain through memory.
        StoreBigEndian(out, T((T(std::uint8_t(out[0])) << (bitCount - 8)) | (value >> offset)));
        out[sizeof(T)] = char8_t(std::uint8_t(value << (8 - offset)));
    }
}

template <typename T>
inline void BitStream::WriteValueBytes(T value)
{
    constexpr unsigned bitCount = unsigned(sizeof(T)) * 8;
    Reserve(bitCount);
    StoreValueAt(m_Bytes + (m_WriteBits >> 3), m_WriteBits & 7, value);
    m_WriteBits += bitCount;
}

// Every value of the run starts at the same offset within its byte. The
// positions are held in locals across the run, so its stores are whole-word
// copies: byte stores of neighbouring values would be merged into wider
// stores assembled by shifts.
template <std::size_t N>
inline void BitStream::Write(const float (&values)[N])
{
    Reserve(std::uint32_t(N * 32));
    m_WriteBits = WriteAt(m_Bytes, m_WriteBits, values);
}

template <std::size_t N>
inline std::uint32_t BitStream::WriteAt(char8_t* bytes, std::uint32_t start, const float (&values)[N])
{
    char8_t* out = bytes + (start >> 3);
    const unsigned offset = start & 7;
    for (std::size_t i = 0; i < N; ++i) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(values[i]);
        char8_t* at = out + 4 * i;
        std::uint32_t word = bits;
        if (offset != 0) {
            word = (std::uint32_t(std::uint8_t(at[0])) << 24) | (bits >> offset);
            at[4] = char8_t(std::uint8_t(bits << (8 - offset)));
        }
        word = ToBigEndian(word);
        std::memcpy(at, &word, 4);
    }
    return start + std::uint32_t(N * 32);
}

// One room check for the run. Only the flagged floats are visited: each is a
// single eight-byte store of its flag and bits, shifted to its offset and
// joined with the partly written byte. A lone 0 needs no store, since the
// bytes past the written bits are zero already.
template <std::size_t N>
inline void BitStream::WriteFlagged(const float (&values)[N], unsigned flags)
{
    Reserve(std::uint32_t(N * 33));
    m_WriteBits = WriteFlaggedAt(m_Bytes, m_WriteBits, values, flags);
}

template <std::size_t N>
inline std::uint32_t BitStream::WriteFlaggedAt(char8_t* bytes, std::uint32_t start, const float (&values)[N],
                                               unsigned flags)
{
    static_assert(N <= 32);
    flags &= unsigned((std::uint64_t(1) << N) - 1);
    // Each flagged float before this one moved it on by 32 bits more.
    std::uint32_t skipped = 0;
    for (; flags != 0; flags &= flags - 1, skipped += 32) {
        const std::uint32_t i = std::uint32_t(std::countr_zero(flags));
        const std::uint32_t position = start + i + skipped;
        char8_t* out = bytes + (position >> 3);
        const std::uint64_t flagged = (std::uint64_t(1) << 32 | std::bit_cast<std::uint32_t>(values[i])) << 31;
        const std::uint64_t word = ToBigEndian((std::uint64_t(std::uint8_t(out[0])) << 56) | (flagged >> (position & 7)));
        std::memcpy(out, &word, sizeof word);
    }
    return start + std::uint32_t(N) + skipped;
}

template <typename T>
inline bool BitStream::ReadValueBytes(T& value)
{
    constexpr unsigned bitCount = unsigned(sizeof(T)) * 8;
    value = 0;
    if (GetNumberOfUnreadBits() < bitCount)
        return false;
    const char8_t* in = m_Bytes + (m_ReadBits >> 3);
    const unsigned offset = m_ReadBits & 7;
    if constexpr (sizeof(T) <= 4) {
        // Eight bytes hold the value at any offset; the spare bytes keep the
        // window inside the storage, and the bits outside it are shifted out.
        value = T(LoadBigEndian<std::uint64_t>(in) >> (64 - bitCount - offset));
    } else {
        T result = LoadBigEndian<T>(in);
        // The byte after the value's whole bytes is within the written ones
        // whenever the value does not start on a byte boundary.
        if (offset != 0)
            result = T((result << offset) | (std::uint8_t(in[sizeof(T)]) >> (8 - offset)));
        value = result;
    }
    m_ReadBits += bitCount;
    return true;
}

inline void BitStream::WriteZeroPaddedBlock(const std::uint8_t (&block)[16], std::uint32_t byteCount)
{
    Reserve(8 * sizeof block);
    std::memcpy(m_Bytes + (m_WriteBits >> 3), block, sizeof block);
    m_WriteBits += 8 * byteCount;
}

// Short fields (change bits, flags) are inline; wider ones go a byte at a time.
inline void BitStream::WriteBits(std::uint32_t value, int bitCount)
{
    if (bitCount > 0 && bitCount < 8)
        WriteFewBits(value, bitCount);
    else
        WriteWholeBytesThenBits(value, bitCount);
}

// 1 to 7 bits, most significant first, span at most two bytes.
inline void BitStream::WriteFewBits(std::uint32_t value, int bitCount)
{
    Reserve(std::uint32_t(bitCount));
    char8_t* out = m_Bytes + (m_WriteBits >> 3);
    const unsigned high = (value & ((1u << bitCount) - 1)) << (16 - bitCount);
    const unsigned placed = high >> (m_WriteBits & 7);
    out[0] = char8_t(out[0] | (placed >> 8));
    out[1] = char8_t(placed);
    m_WriteBits += std::uint32_t(bitCount);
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
