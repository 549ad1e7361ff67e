#include "Runtime/Utilities/Utf8.h"

#include <cstddef>
#include <cstdint>

namespace
{
bool IsContinuation(unsigned char byte)
{
    return (byte & 0xC0u) == 0x80u;
}

// Length of the sequence a lead byte starts, with the smallest code point it
// may carry; 0 for a byte that cannot lead.
std::size_t SequenceLength(unsigned char lead, std::uint32_t& codePoint, std::uint32_t& smallest)
{
    if (lead < 0x80u)
    {
        codePoint = lead;
        smallest = 0;
        return 1;
    }
    if ((lead & 0xE0u) == 0xC0u)
    {
        codePoint = lead & 0x1Fu;
        smallest = 0x80u;
        return 2;
    }
    if ((lead & 0xF0u) == 0xE0u)
    {
        codePoint = lead & 0x0Fu;
        smallest = 0x800u;
        return 3;
    }
    if ((lead & 0xF8u) == 0xF0u)
    {
        codePoint = lead & 0x07u;
        smallest = 0x10000u;
        return 4;
    }
    return 0;
}
} // namespace

bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size())
    {
        std::uint32_t codePoint = 0;
        std::uint32_t smallest = 0;
        const std::size_t length = SequenceLength(static_cast<unsigned char>(text[i]), codePoint, smallest);
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
        {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            if (!IsContinuation(byte))
                return false;
            codePoint = (codePoint << 6) | (byte & 0x3Fu);
        }
        if (codePoint < smallest || codePoint > 0x10FFFFu || (codePoint >= 0xD800u && codePoint <= 0xDFFFu))
            return false;
        i += length;
    }
    return true;
}
