#pragma once

#include <cstddef>
#include <cstdint>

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
    std::uint8_t readByte() const override;
    std::uint16_t readWord() const override;
    std::uint32_t readDword() const override;
    float readFloat() const override;
    double readDouble() const override;
    void readBuffer(void* buffer, std::size_t size) const override;

    Stream& storeByte(std::uint8_t b) override;
    Stream& storeWord(std::uint16_t w) override;
    Stream& storeDword(std::uint32_t d) override;
    Stream& storeFloat(float f) override;
    Stream& storeDouble(double f) override;
    Stream& storeBuffer(const void* buffer, std::size_t size) override;

    std::uint32_t GetReadPosition() const { return m_ReadPosition; }
    std::uint32_t GetSize() const { return m_Size; }
    std::uint32_t GetCapacity() const { return m_Capacity; }
    const std::uint8_t* GetBuffer() const { return m_Buffer; }

private:
    template <class T> T ReadValue() const;
    template <class T> Stream& StoreValue(T value);
    void Grow(std::size_t writeSize);

    bool m_OwnsBuffer;
    mutable std::uint32_t m_ReadPosition = 0;
    std::uint32_t m_Size = 0;
    std::uint32_t m_Capacity;
    std::uint8_t* m_Buffer;
};
