/*
 * Records what the kit reports and holds serialized bytes in memory. Errors and assertion messages
 * go into one list in the order they arrive. Stored values are appended as raw bytes, and reads
 * walk the same buffer from a separate position, so data can be written and read back through one
 * object.
 */
#pragma once

// Test doubles for the kit's output and byte-stream interfaces; no test
// framework, so the fuzz targets can use them too.

#include <cstring>
#include <string>
#include <vector>

#include "External/physicskit/Stream.h"
#include "External/physicskit/UserOutputStream.h"

namespace physicskit::test {

// Keeps every error the kit reports.
class RecordingOutput : public UserOutputStream {
public:
    void reportError(ErrorCode, const char* message, const char*, int) override { errors.emplace_back(message); }
    // Shares the list with reportError, so a test that counts errors also counts failed
    // assertions.
    int reportAssertViolation(const char* message, const char*, int) override
    {
        errors.emplace_back(message);
        return 0;
    }
    void print(const char*) override {}
    std::vector<std::string> errors;
};

// Growable byte stream; reads past the end give zeros.
class ByteStream : public Stream {
public:
    ByteStream() = default;
    explicit ByteStream(std::vector<std::uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    std::uint8_t readByte() const override { return read<std::uint8_t>(); }
    std::uint16_t readWord() const override { return read<std::uint16_t>(); }
    std::uint32_t readDword() const override { return read<std::uint32_t>(); }
    float readFloat() const override { return read<float>(); }
    double readDouble() const override { return read<double>(); }
    void readBuffer(void* buffer, std::size_t size) const override
    {
        // A read is all or nothing: with 3 bytes left, a 4-byte read copies nothing and leaves the
        // position where it was. A direct caller's buffer then keeps its old contents.
        if (m_ReadPos + size > m_Bytes.size())
            return;
        std::memcpy(buffer, m_Bytes.data() + m_ReadPos, size);
        m_ReadPos += size;
    }
    // The store functions copy the value's memory as it is, so the byte order is that of the
    // machine running the test.
    Stream& storeByte(std::uint8_t b) override { return storeBuffer(&b, 1); }
    Stream& storeWord(std::uint16_t w) override { return storeBuffer(&w, 2); }
    Stream& storeDword(std::uint32_t d) override { return storeBuffer(&d, 4); }
    Stream& storeFloat(float f) override { return storeBuffer(&f, 4); }
    Stream& storeDouble(double f) override { return storeBuffer(&f, 8); }
    Stream& storeBuffer(const void* buffer, std::size_t size) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(buffer);
        m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
        return *this;
    }
    std::vector<std::uint8_t>& bytes() { return m_Bytes; }
    // Moves only the read position; the stored bytes stay, and later stores still go at the end.
    void rewind() { m_ReadPos = 0; }

private:
    template <class T>
    T read() const
    {
        // Must start at zero, because readBuffer leaves it untouched when too few bytes remain.
        T value{};
        readBuffer(&value, sizeof(T));
        return value;
    }
    std::vector<std::uint8_t> m_Bytes;
    // Mutable because the read functions are const yet have to advance.
    mutable std::size_t m_ReadPos = 0;
};

}  // namespace physicskit::test
