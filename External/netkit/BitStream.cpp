/*
 * Copies, grows, appends to and consumes a run of bits held in one heap block. Writes advance
 * m_WriteBits and reads advance m_ReadBits, which stays at or below it, so the two positions work
 * as a queue over the same bytes. Byte runs are copied whole when the position sits on a byte
 * boundary and otherwise go through the typed calls one byte at a time. Readers must mirror the
 * writers' field widths and alignment calls, since the stream stores no type or length marks.
 */
#include "External/netkit/BitStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace netkit {

BitStream::BitStream(const std::uint8_t* data, std::size_t byteCount)
    : m_WritableBits(std::uint32_t(byteCount * 8)), m_WriteBits(std::uint32_t(byteCount * 8))
{
    // The spare bytes are not counted in m_WritableBits, so the first append to this stream grows
    // the storage.
    const Storage storage = Enlarged({nullptr, 0}, byteCount + kSpareBytes);
    m_Bytes = storage.bytes;
    m_ByteCount = storage.size;
    if (byteCount > 0)
        std::memcpy(m_Bytes, data, byteCount);
}

BitStream::BitStream(const BitStream& other)
    : m_WritableBits(other.m_WritableBits), m_WriteBits(other.m_WriteBits), m_ReadBits(other.m_ReadBits)
{
    if (other.m_ByteCount == 0)
        return;
    const Storage storage = Enlarged({nullptr, 0}, other.m_ByteCount);
    m_Bytes = storage.bytes;
    m_ByteCount = storage.size;
    std::memcpy(m_Bytes, other.m_Bytes, other.m_ByteCount);
}

BitStream& BitStream::operator=(const BitStream& other)
{
    // The copy is built before the old storage is freed, so a failed allocation leaves this stream
    // unchanged.
    if (this != &other)
        *this = BitStream(other);
    return *this;
}

BitStream::BitStream(BitStream&& other) noexcept
    : m_Bytes(std::exchange(other.m_Bytes, nullptr)), m_ByteCount(std::exchange(other.m_ByteCount, 0)),
      m_WritableBits(std::exchange(other.m_WritableBits, 0)), m_WriteBits(std::exchange(other.m_WriteBits, 0)),
      m_ReadBits(std::exchange(other.m_ReadBits, 0))
{
}

BitStream& BitStream::operator=(BitStream&& other) noexcept
{
    if (this != &other) {
        std::free(m_Bytes);
        m_Bytes = std::exchange(other.m_Bytes, nullptr);
        m_ByteCount = std::exchange(other.m_ByteCount, 0);
        m_WritableBits = std::exchange(other.m_WritableBits, 0);
        m_WriteBits = std::exchange(other.m_WriteBits, 0);
        m_ReadBits = std::exchange(other.m_ReadBits, 0);
    }
    return *this;
}

BitStream BitStream::WithBits(const std::uint8_t* data, std::uint32_t bitCount)
{
    BitStream stream(data, (std::size_t(bitCount) + 7) / 8);
    stream.m_WriteBits = bitCount;
    // Clears the bits after the last one kept, because later writes OR into that byte. For 11 bits
    // the shift is 3 and the mask's low byte is 0xE0, keeping the top three bits.
    if (bitCount % 8 != 0)
        stream.m_Bytes[bitCount / 8] &= char8_t(0xFF00 >> (bitCount % 8));
    return stream;
}

BitStream::Storage BitStream::Enlarged(Storage storage, std::size_t needed)
{
    // Doubling keeps a long run of small writes from reallocating each time.
    const std::size_t size = std::max(needed, storage.size * 2);
    auto* bytes = static_cast<char8_t*>(std::realloc(storage.bytes, size));
    // A failed realloc leaves the old block allocated, and the caller still owns it.
    if (bytes == nullptr)
        throw std::bad_alloc();
    std::memset(bytes + storage.size, 0, size - storage.size);
    return {bytes, size};
}

void BitStream::WriteBytes(const void* data, std::size_t byteCount)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if ((m_WriteBits & 7) != 0) {
        for (std::size_t i = 0; i < byteCount; ++i)
            Write(bytes[i]);
        return;
    }
    Reserve(std::uint32_t(byteCount * 8));
    if (byteCount > 0)
        std::memcpy(m_Bytes + (m_WriteBits >> 3), bytes, byteCount);
    m_WriteBits += std::uint32_t(byteCount * 8);
}

void BitStream::WriteWholeBytesThenBits(std::uint32_t value, int bitCount)
{
    bitCount = std::clamp(bitCount, 0, 32);
    // For the 12-bit value 0xABC this writes 0xBC, then the four bits 1010; ReadBits rebuilds the
    // value in that order.
    for (; bitCount >= 8; bitCount -= 8, value >>= 8)
        Write(std::uint8_t(value));
    if (bitCount > 0)
        WriteFewBits(value, bitCount);
}

bool BitStream::WriteBitsFrom(BitStream& source, std::uint32_t bitCount)
{
    // Checked once for the whole run, so the reads below cannot fail halfway.
    if (source.GetNumberOfUnreadBits() < bitCount)
        return false;
    for (; bitCount >= 8; bitCount -= 8) {
        std::uint8_t byte;
        source.Read(byte);
        Write(byte);
    }
    for (; bitCount > 0; --bitCount) {
        bool bit;
        source.Read(bit);
        Write(bit);
    }
    return true;
}

void BitStream::AlignWriteToByteBoundary()
{
    // At most seven bits are skipped, and they already read as zero.
    Reserve(7);
    m_WriteBits = (m_WriteBits + 7) & ~7u;
}

bool BitStream::Read(bool& bit)
{
    bit = false;
    if (GetNumberOfUnreadBits() < 1)
        return false;
    bit = (m_Bytes[m_ReadBits >> 3] & (0x80 >> (m_ReadBits & 7))) != 0;
    ++m_ReadBits;
    return true;
}

bool BitStream::Read(std::int32_t& value)
{
    std::uint32_t bits;
    const bool ok = ReadValueBytes(bits);
    value = static_cast<std::int32_t>(bits);
    return ok;
}

bool BitStream::Read(std::int64_t& value)
{
    std::uint64_t bits;
    const bool ok = ReadValueBytes(bits);
    value = static_cast<std::int64_t>(bits);
    return ok;
}

bool BitStream::ReadBytes(void* out, std::size_t byteCount)
{
    auto* bytes = static_cast<std::uint8_t*>(out);
    // A short stream zeroes the whole output and consumes nothing.
    if (GetNumberOfUnreadBits() < byteCount * 8) {
        if (byteCount > 0)
            std::memset(bytes, 0, byteCount);
        return false;
    }
    if ((m_ReadBits & 7) != 0) {
        for (std::size_t i = 0; i < byteCount; ++i)
            Read(bytes[i]);
        return true;
    }
    if (byteCount > 0)
        std::memcpy(bytes, m_Bytes + (m_ReadBits >> 3), byteCount);
    m_ReadBits += std::uint32_t(byteCount * 8);
    return true;
}

bool BitStream::ReadBits(std::uint32_t& value, int bitCount)
{
    value = 0;
    bitCount = std::clamp(bitCount, 0, 32);
    if (GetNumberOfUnreadBits() < std::uint32_t(bitCount))
        return false;
    std::uint32_t result = 0;
    int shift = 0;
    for (; bitCount >= 8; bitCount -= 8, shift += 8) {
        std::uint8_t byte;
        Read(byte);
        result |= std::uint32_t(byte) << shift;
    }
    std::uint32_t high = 0;
    for (; bitCount > 0; --bitCount) {
        bool bit;
        Read(bit);
        high = (high << 1) | (bit ? 1u : 0u);
    }
    // After four whole bytes shift is 32, which would be undefined for a 32-bit shift; no high
    // bits remain then.
    value = result | (shift < 32 ? high << shift : 0);
    return true;
}

bool BitStream::IgnoreBits(std::uint32_t bitCount)
{
    if (GetNumberOfUnreadBits() < bitCount)
        return false;
    m_ReadBits += bitCount;
    return true;
}

void BitStream::AlignReadToByteBoundary()
{
    // Rounding up may pass the end: with 13 bits written, position 10 would become 16 and the
    // unread count would wrap. It stops at 13 instead.
    m_ReadBits = std::min((m_ReadBits + 7) & ~7u, m_WriteBits);
}

}  // namespace netkit
