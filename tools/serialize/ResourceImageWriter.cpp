/*
 * Packs arrays into one growing byte image and reports where each begins.
 */
#include "tools/serialize/ResourceImageWriter.h"

#include "Runtime/Utilities/File.h"

std::uint32_t ResourceImageWriter::AppendArray(const void* data, std::size_t size)
{
    // Pads with zeros: at 20 bytes, 35 / 16 * 16 gives offset 32.
    m_Bytes.resize((m_Bytes.size() + kArrayAlignment - 1) / kArrayAlignment * kArrayAlignment);
    const auto offset = static_cast<std::uint32_t>(m_Bytes.size());
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    m_Bytes.insert(m_Bytes.end(), bytes, bytes + size);
    return offset;
}

bool ResourceImageWriter::WriteToFile(const std::string& path) const
{
    return WriteBytesToFile(m_Bytes.data(), m_Bytes.size(), path);
}
