#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "External/physicskit/Stream.h"

// The growable byte stream that cooking writes a kit mesh into and mesh
// creation reads it back from. Values are raw native-order bytes.
class MemoryStream final : public physicskit::Stream
{
public:
    // Null: the stream allocates capacity bytes and owns them. A buffer: the
    // stream reads that caller-owned memory up to capacity and never frees it.
    MemoryStream(std::uint8_t* buffer, std::uint32_t capacity);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    // A read that would pass the capacity copies nothing and leaves the read
    // position where it was; the typed reads then return 0.
    std::uint8_t readByte() const override { return ReadValue<std::uint8_t>(); }
    std::uint16_t readWord() const override { return ReadValue<std::uint16_t>(); }
    std::uint32_t readDword() const override { return ReadValue<std::uint32_t>(); }
    float readFloat() const override { return ReadValue<float>(); }
    double readDouble() const override { return ReadValue<double>(); }
    void readBuffer(void* buffer, std::size_t size) const override;

    Stream& storeByte(std::uint8_t b) override { return StoreValue(b); }
    Stream& storeWord(std::uint16_t w) override { return StoreValue(w); }
    Stream& storeDword(std::uint32_t d) override { return StoreValue(d); }
    Stream& storeFloat(float f) override { return StoreValue(f); }
    Stream& storeDouble(double f) override { return StoreValue(f); }
    Stream& storeBuffer(const void* buffer, std::size_t size) override;

    std::uint32_t GetReadPosition() const { return m_ReadPosition; }
    std::uint32_t GetSize() const { return m_Size; }
    std::uint32_t GetCapacity() const { return m_Capacity; }
    const std::uint8_t* GetBuffer() const { return m_Buffer; }

private:
    // The typed reads and stores are inline: cooking moves a mesh through
    // them one word at a time.
    template <class T> T ReadValue() const
    {
        T value {};
        if (static_cast<std::size_t>(m_ReadPosition) + sizeof(T) > m_Capacity)
            return value;
        // Through char8_t for the same reason as the stores below: a run of
        // reads keeps the read position in a register.
        const char8_t* in = reinterpret_cast<const char8_t*>(m_Buffer + m_ReadPosition);
        std::uint8_t bytes[sizeof(T)];
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes[i] = std::uint8_t(in[i]);
        std::memcpy(&value, bytes, sizeof(T));
        m_ReadPosition += sizeof(T);
        return value;
    }
    template <class T> Stream& StoreValue(T value)
    {
        if (static_cast<std::size_t>(m_Size) + sizeof(T) >= m_Capacity)
            Grow(sizeof(T));
        // Byte by byte through char8_t, which the compiler merges into one
        // store that, unlike a memcpy into the buffer, cannot alias the
        // stream's own fields: a run of stores then keeps the size in a
        // register instead of storing and reloading it for every word.
        std::uint8_t bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        char8_t* out = reinterpret_cast<char8_t*>(m_Buffer + m_Size);
        for (std::size_t i = 0; i < sizeof(T); ++i)
            out[i] = char8_t(bytes[i]);
        m_Size += sizeof(T);
        return *this;
    }
    void Grow(std::size_t writeSize);

    bool m_OwnsBuffer;
    mutable std::uint32_t m_ReadPosition = 0;
    std::uint32_t m_Size = 0;
    std::uint32_t m_Capacity;
    std::uint8_t* m_Buffer;
    // Bytes allocated under the buffer, at least the capacity (see Grow).
    std::size_t m_Reserved;
};
