#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Bytes stored beside a serialized file that hold the large arrays of its
// objects; arrays read from it point into these bytes instead of copying them.
// An image of streamed data keeps only its path and has no bytes. Whoever loads
// the image fills GetData() and drops the bytes when the load fails, so a
// broken image never serves garbage.
class ResourceImage
{
public:
    // size 0 makes an image without bytes. Allocation failure leaves one too.
    ResourceImage(std::string path, std::uint32_t size);
    ~ResourceImage();
    ResourceImage(const ResourceImage&) = delete;
    ResourceImage& operator=(const ResourceImage&) = delete;

    std::uint8_t* GetData() const { return m_Data; }
    std::uint32_t GetSize() const { return m_Size; }
    const std::string& GetPath() const { return m_Path; }

    // Releases the bytes: the image then serves nothing.
    void Drop();

    // The bytes of [offset, offset + size), or null when they do not lie
    // wholly inside the image (the sum is taken without wrapping).
    std::uint8_t* GetAddress(std::uint64_t offset, std::uint64_t size) const;

private:
    std::uint8_t* m_Data = nullptr;
    std::uint32_t m_Size = 0;
    std::string m_Path;
};
