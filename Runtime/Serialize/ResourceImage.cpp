/*
 * Owns one aligned block of bytes and hands out bounds-checked pointers into it. The size is set
 * only once the allocation has succeeded.
 */
#include "Runtime/Serialize/ResourceImage.h"

#include <utility>

#include "Runtime/Allocator/MemoryManager.h"

namespace
{
// Images are read with whole-block copies and their arrays hold vectors.
constexpr std::size_t kResourceImageAlignment = 16;
} // namespace

ResourceImage::ResourceImage(std::string path, std::uint32_t size) : m_Path(std::move(path))
{
    if (size == 0)
        return;
    m_Data = static_cast<std::uint8_t*>(MallocWithLabel(size, kResourceImageAlignment, kMemResource));
    if (m_Data != nullptr)
        m_Size = size;
}

ResourceImage::~ResourceImage()
{
    Drop();
}

void ResourceImage::Drop()
{
    if (m_Data != nullptr)
        FreeWithLabel(m_Data, kMemResource);
    m_Data = nullptr;
    m_Size = 0;
}

std::uint8_t* ResourceImage::GetAddress(std::uint64_t offset, std::uint64_t size) const
{
    // Testing the offset first keeps the subtraction from wrapping. In an image of 100 bytes,
    // offset 90 with size 20 fails because only 10 bytes remain.
    if (m_Data == nullptr || offset > m_Size || size > m_Size - offset)
        return nullptr;
    return m_Data + offset;
}
