#include "Runtime/Dynamics/MemoryStream.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
constexpr std::size_t kStreamAlignment = 16;
constexpr std::size_t kSmallWriteGrowth = 4096;

// Own buffers are zeroed so that a read between the written size and the
// capacity never returns stale heap bytes.
std::uint8_t* AllocateZeroed(std::size_t size)
{
    if (size == 0)
        return nullptr;
    auto* buffer = static_cast<std::uint8_t*>(MallocWithLabel(size, kStreamAlignment, kMemPhysics));
    std::memset(buffer, 0, size);
    return buffer;
}
} // namespace

MemoryStream::MemoryStream(std::uint8_t* buffer, std::uint32_t capacity)
    : m_OwnsBuffer(buffer == nullptr), m_Capacity(capacity),
      m_Buffer(buffer != nullptr ? buffer : AllocateZeroed(capacity))
{
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer && m_Buffer != nullptr)
        FreeWithLabel(m_Buffer, kMemPhysics);
}

void MemoryStream::readBuffer(void* buffer, std::size_t size) const
{
    if (static_cast<std::size_t>(m_ReadPosition) + size > m_Capacity)
        return;
    if (size != 0)
        std::memcpy(buffer, m_Buffer + m_ReadPosition, size);
    m_ReadPosition += static_cast<std::uint32_t>(size);
}

template <class T> T MemoryStream::ReadValue() const
{
    T value {};
    readBuffer(&value, sizeof(T));
    return value;
}

std::uint8_t MemoryStream::readByte() const { return ReadValue<std::uint8_t>(); }
std::uint16_t MemoryStream::readWord() const { return ReadValue<std::uint16_t>(); }
std::uint32_t MemoryStream::readDword() const { return ReadValue<std::uint32_t>(); }
float MemoryStream::readFloat() const { return ReadValue<float>(); }
double MemoryStream::readDouble() const { return ReadValue<double>(); }

// Small writes grow the buffer by a fixed 4 KiB, so a cooking made of many
// words reallocates about once per 4 KiB; a large write makes room for twice
// itself. An exactly fitting write grows too.
void MemoryStream::Grow(std::size_t writeSize)
{
    const std::size_t growth = writeSize <= kSmallWriteGrowth ? kSmallWriteGrowth : 2 * writeSize;
    const std::size_t newCapacity = m_Capacity + growth;
    std::uint8_t* grown = AllocateZeroed(newCapacity);
    if (m_Size != 0)
        std::memcpy(grown, m_Buffer, m_Size);
    if (m_OwnsBuffer && m_Buffer != nullptr)
        FreeWithLabel(m_Buffer, kMemPhysics);
    m_Buffer = grown;
    m_OwnsBuffer = true;
    m_Capacity = static_cast<std::uint32_t>(newCapacity);
}

physicskit::Stream& MemoryStream::storeBuffer(const void* buffer, std::size_t size)
{
    if (static_cast<std::size_t>(m_Size) + size >= m_Capacity)
        Grow(size);
    if (size != 0)
        std::memcpy(m_Buffer + m_Size, buffer, size);
    m_Size += static_cast<std::uint32_t>(size);
    return *this;
}

template <class T> physicskit::Stream& MemoryStream::StoreValue(T value)
{
    return storeBuffer(&value, sizeof(T));
}

physicskit::Stream& MemoryStream::storeByte(std::uint8_t b) { return StoreValue(b); }
physicskit::Stream& MemoryStream::storeWord(std::uint16_t w) { return StoreValue(w); }
physicskit::Stream& MemoryStream::storeDword(std::uint32_t d) { return StoreValue(d); }
physicskit::Stream& MemoryStream::storeFloat(float f) { return StoreValue(f); }
physicskit::Stream& MemoryStream::storeDouble(double f) { return StoreValue(f); }
