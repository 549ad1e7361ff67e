#pragma once

#include <cstddef>
#include <cstdint>

namespace physicskit {

// Byte stream that cooking writes and mesh creation reads. Values are stored
// little-endian by the implementation; a read past the end returns zero and
// the reader notices through the counts it checks against the bytes left.
class Stream {
public:
    virtual ~Stream() = default;
    virtual std::uint8_t readByte() const = 0;
    virtual std::uint16_t readWord() const = 0;
    virtual std::uint32_t readDword() const = 0;
    virtual float readFloat() const = 0;
    virtual double readDouble() const = 0;
    virtual void readBuffer(void* buffer, std::size_t size) const = 0;

    virtual Stream& storeByte(std::uint8_t b) = 0;
    virtual Stream& storeWord(std::uint16_t w) = 0;
    virtual Stream& storeDword(std::uint32_t d) = 0;
    virtual Stream& storeFloat(float f) = 0;
    virtual Stream& storeDouble(double f) = 0;
    virtual Stream& storeBuffer(const void* buffer, std::size_t size) = 0;
};

}  // namespace physicskit
