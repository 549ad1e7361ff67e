#include "Runtime/Dynamics/MemoryStream.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
constexpr std::size_t kStreamAlignment = 16;
constexpr std::size_t kSmallWriteGrowth = 4096;

std::uint8_t* Allocate(std::size_t size)
{
    return size != 0 ? static_cast<std::uint8_t*>(MallocWithLabel(size, kStreamAlignment, kMemPhysics)) : nullptr;
}
} // namespace

MemoryStream::MemoryStream(std::uint8_t* buffer, std::uint32_t capacity)
    : m_OwnsBuffer(buffer == nullptr), m_Capacity(capacity),
      m_Buffer(buffer != nullptr ? buffer : Allocate(capacity)), m_Reserved(capacity)
{
    // Own buffers are zeroed past what was written, so that a read between
    // the written size and the capacity never returns stale heap bytes.
    if (m_OwnsBuffer && m_Buffer != nullptr)
        std::memset(m_Buffer, 0, m_Capacity);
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


// Small writes grow the capacity by a fixed 4 KiB and a large write makes
// room for twice itself; an exactly fitting write grows too. The block under
// the buffer grows by half instead, so that a long cooking of small words does
// not copy everything it wrote once per 4 KiB: a growth that still fits the
// block only moves the capacity. (Doubling left a block twice the data for
// every stream a little over a power of two, which the heap then gave back to
// the system and faulted in again for the next cooking.) An own block is
// resized by the heap, which extends it in place where it has room. Bytes are
// zeroed as the capacity reaches them, not when the block is allocated, so no
// page is touched before it is needed.
void MemoryStream::Grow(std::size_t writeSize)
{
    const std::size_t growth = writeSize <= kSmallWriteGrowth ? kSmallWriteGrowth : 2 * writeSize;
    const std::size_t newCapacity = m_Capacity + growth;
    std::size_t zeroFrom = m_Capacity;
    if (!m_OwnsBuffer || newCapacity > m_Reserved)
    {
        const std::size_t reserved = std::max(newCapacity, m_Reserved + m_Reserved / 2);
        std::uint8_t* grown;
        if (m_OwnsBuffer && m_Buffer != nullptr)
            grown = static_cast<std::uint8_t*>(ReallocWithLabel(m_Buffer, reserved, kStreamAlignment, kMemPhysics));
        else
        {
            grown = Allocate(reserved);
            if (m_Size != 0)
                std::memcpy(grown, m_Buffer, m_Size);
            zeroFrom = m_Size;
        }
        m_Buffer = grown;
        m_OwnsBuffer = true;
        m_Reserved = reserved;
    }
    std::memset(m_Buffer + zeroFrom, 0, newCapacity - zeroFrom);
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
