#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Collects the bytes of the large arrays of a serialized file's objects into
// one companion image; each array is stored in the object as (element
// count, byte offset into the image).
class ResourceImageWriter
{
public:
    // Starts each array on a 16-byte boundary, as the reader's images are aligned.
    static constexpr std::size_t kArrayAlignment = 16;

    // The offset the bytes were placed at.
    std::uint32_t AppendArray(const void* data, std::size_t size);
    const std::vector<std::uint8_t>& GetBytes() const { return m_Bytes; }
    bool WriteToFile(const std::string& path) const;

private:
    std::vector<std::uint8_t> m_Bytes;
};
