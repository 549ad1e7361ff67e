#include "External/netkit/BitStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace netkit {

BitStream::BitStream(const std::uint8_t* data, std::size_t byteCount)
    : m_Bytes(data, data + byteCount), m_WritableBits(std::uint32_t(byteCount * 8)),
      m_WriteBits(std::uint32_t(byteCount * 8))
{
    m_Bytes.resize(byteCount + kSpareBytes, 0);
}

BitStream::BitStream(BitStream&& other) noexcept
    : m_Bytes(std::move(other.m_Bytes)), m_WritableBits(std::exchange(other.m_WritableBits, 0)),
      m_WriteBits(std::exchange(other.m_WriteBits, 0)), m_ReadBits(std::exchange(other.m_ReadBits, 0))
{
    other.m_Bytes.clear();
}

BitStream& BitStream::operator=(BitStream&& other) noexcept
{
    if (this != &other) {
        m_Bytes = std::move(other.m_Bytes);
        other.m_Bytes.clear();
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
    if (bitCount % 8 != 0)
        stream.m_Bytes[bitCount / 8] &= char8_t(0xFF00 >> (bitCount % 8));
    return stream;
}

void BitStream::Grow(std::uint32_t extraBits)
{
    const std::size_t needed = (std::size_t(m_WriteBits) + extraBits + 7) / 8 + kSpareBytes;
    m_Bytes.resize(std::max(needed, m_Bytes.size() * 2), 0);
    m_WritableBits = std::uint32_t(std::min<std::size_t>((m_Bytes.size() - kSpareBytes) * 8, UINT32_MAX));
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
        std::memcpy(m_Bytes.data() + (m_WriteBits >> 3), bytes, byteCount);
    m_WriteBits += std::uint32_t(byteCount * 8);
}

void BitStream::WriteWholeBytesThenBits(std::uint32_t value, int bitCount)
{
    bitCount = std::clamp(bitCount, 0, 32);
    for (; bitCount >= 8; bitCount -= 8, value >>= 8)
        Write(std::uint8_t(value));
    if (bitCount > 0)
        WriteFewBits(value, bitCount);
}

bool BitStream::WriteBitsFrom(BitStream& source, std::uint32_t bitCount)
{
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
        std::memcpy(bytes, m_Bytes.data() + (m_ReadBits >> 3), byteCount);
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
    m_ReadBits = std::min((m_ReadBits + 7) & ~7u, m_WriteBits);
}

void BitStream::SetReadOffset(std::uint32_t bit)
{
    m_ReadBits = std::min(bit, m_WriteBits);
}

void BitStream::Reset()
{
    std::fill_n(m_Bytes.begin(), std::min<std::size_t>(m_Bytes.size(), GetNumberOfBytesUsed()), 0);
    m_WriteBits = 0;
    m_ReadBits = 0;
}

}  // namespace netkit
