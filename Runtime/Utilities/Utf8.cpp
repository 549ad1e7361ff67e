/*
 * Decodes UTF-8 one sequence at a time, for validation and for conversion to UTF-16. Both public
 * functions loop over the same decoder, which advances the index only on success, so they must
 * stop at the first other result. They differ on a sequence cut off at the end: validation rejects
 * it, conversion keeps what came before.
 */
#include "Runtime/Utilities/Utf8.h"

#include <cstddef>
#include <cstdint>

namespace
{
bool IsContinuation(unsigned char byte)
{
    // Continuation bytes have the bit pattern 10xxxxxx.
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
    // Reached by continuation bytes and by 0xF8 and above.
    return 0;
}
enum class Utf8Step
{
    kCodePoint,
    kIllFormed,
    kCutShort
};

// Decodes the sequence at i and moves i past it.
Utf8Step DecodeNext(std::string_view text, std::size_t& i, std::uint32_t& codePoint)
{
    std::uint32_t smallest = 0;
    const std::size_t length = SequenceLength(static_cast<unsigned char>(text[i]), codePoint, smallest);
    if (length == 0)
        return Utf8Step::kIllFormed;
    for (std::size_t k = 1; k < length; ++k)
    {
        // Checked byte by byte, so a wrong byte before the end counts as ill-formed: E2 82 at the
        // end is cut short, while E2 41 is ill-formed.
        if (i + k >= text.size())
            return Utf8Step::kCutShort;
        const auto byte = static_cast<unsigned char>(text[i + k]);
        if (!IsContinuation(byte))
            return Utf8Step::kIllFormed;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        codePoint = (codePoint << 6) | (byte & 0x3Fu);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must
    // reach.
    if (codePoint < smallest || codePoint > 0x10FFFFu || (codePoint >= 0xD800u && codePoint <= 0xDFFFu))
        return Utf8Step::kIllFormed;
    i += length;
    return Utf8Step::kCodePoint;
}
} // namespace

bool IsValidUtf8(std::string_view text)
{
    std::size_t i = 0;
    std::uint32_t codePoint = 0;
    while (i < text.size())
    {
        if (DecodeNext(text, i, codePoint) != Utf8Step::kCodePoint)
            return false;
    }
    return true;
}

bool ConvertUTF8ToUTF16String(std::string_view text, dynamic_array<std::uint16_t>& out)
{
    out.clear();
    std::size_t i = 0;
    std::uint32_t codePoint = 0;
    while (i < text.size())
    {
        const Utf8Step step = DecodeNext(text, i, codePoint);
        if (step == Utf8Step::kCutShort)
            return true;
        if (step == Utf8Step::kIllFormed)
        {
            out.clear();
            return false;
        }
        if (codePoint < 0x10000u)
        {
            out.push_back(static_cast<std::uint16_t>(codePoint));
            continue;
        }
        // Splits the remaining 20 bits into a surrogate pair: U+1F600 becomes 0xF600, giving
        // 0xD83D and 0xDE00.
        codePoint -= 0x10000u;
        out.push_back(static_cast<std::uint16_t>(0xD800u + (codePoint >> 10)));
        out.push_back(static_cast<std::uint16_t>(0xDC00u + (codePoint & 0x3FFu)));
    }
    return true;
}
