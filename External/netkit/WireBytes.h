/*
 * Appends integers and raw bytes to a byte vector and reads them back in the same order.
 * WireReader walks a borrowed range with a cursor that moves only through Take. A failed read
 * yields zero or null and clears a flag that stays cleared, so a run of fields can be read first
 * and Ok tested once afterwards.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace netkit {

// Big-endian fields of the kit's own datagrams. The reader checks every
// length against the end and stops at the first short field.
inline void PutU8(std::vector<std::uint8_t>& out, std::uint8_t value) { out.push_back(value); }
inline void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}
inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    // The highest byte goes first: 0x01020304 is appended as 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}
inline void PutU64(std::vector<std::uint8_t>& out, std::uint64_t value)
{
    for (int shift = 56; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(value >> shift));
}
inline void PutBytes(std::vector<std::uint8_t>& out, const void* data, std::size_t length)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + length);
}

// Keeps pointers into the caller's buffer, which must outlive the reader and any pointer got from
// Cursor or Bytes.
class WireReader {
public:
    WireReader(const std::uint8_t* data, std::size_t length) : m_Cursor(data), m_End(data + length) {}

    bool Ok() const { return m_Ok; }
    bool AtEnd() const { return m_Cursor == m_End; }
    std::size_t Remaining() const { return std::size_t(m_End - m_Cursor); }
    const std::uint8_t* Cursor() const { return m_Cursor; }

    std::uint64_t Unsigned(int byteCount)
    {
        if (!Take(std::size_t(byteCount)))
            return 0;
        std::uint64_t value = 0;
        // Take has already moved the cursor past the field, so the indices run from -byteCount to
        // -1. Bytes 12 34 build up 0x12, then 0x1234.
        for (int i = 0; i < byteCount; ++i)
            value = (value << 8) | m_Cursor[i - byteCount];
        return value;
    }
    std::uint8_t U8() { return std::uint8_t(Unsigned(1)); }
    std::uint16_t U16() { return std::uint16_t(Unsigned(2)); }
    std::uint32_t U32() { return std::uint32_t(Unsigned(4)); }
    std::uint64_t U64() { return Unsigned(8); }
    std::int64_t I64() { return std::int64_t(Unsigned(8)); }
    // Points at the next length bytes and skips them; null when short.
    const std::uint8_t* Bytes(std::size_t length)
    {
        const std::uint8_t* start = m_Cursor;
        return Take(length) ? start : nullptr;
    }
    // N comes from the array itself; when too few bytes remain, the array keeps what it held.
    template <std::size_t N>
    void Copy(std::uint8_t (&out)[N])
    {
        if (const std::uint8_t* bytes = Bytes(N))
            std::memcpy(out, bytes, N);
    }

private:
    bool Take(std::size_t length)
    {
        // A short field leaves the cursor in place, yet smaller reads after it fail too: with 3
        // bytes left, U32 fails and a following U8 also returns 0.
        if (!m_Ok || Remaining() < length) {
            m_Ok = false;
            return false;
        }
        m_Cursor += length;
        return true;
    }

    const std::uint8_t* m_Cursor;
    const std::uint8_t* m_End;
    bool m_Ok = true;
};

}  // namespace netkit
