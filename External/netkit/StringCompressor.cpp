#include "External/netkit/StringCompressor.h"

#include <algorithm>

namespace netkit {

namespace {

constexpr std::uint32_t kLengthFieldLimit = 0xFFFF;

std::size_t WholeCharacterPrefix(std::string_view text, std::size_t limit)
{
    if (text.size() <= limit)
        return text.size();
    std::size_t cut = limit;
    // text[cut] is the first byte left out: a continuation byte there means the
    // character it belongs to started earlier and must go too.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

// A text's length field, when the text fits the limit and what is left of
// the stream; otherwise the read position goes back to where it was.
bool ReadFittingLength(BitStream& in, std::uint32_t maxCharacters, std::uint16_t& length)
{
    const std::uint32_t start = in.GetReadOffset();
    if (maxCharacters != 0 && in.Read(length) && length <= maxCharacters - 1 &&
        length <= in.GetNumberOfUnreadBits() / 8)
        return true;
    in.SetReadOffset(start);
    return false;
}

}  // namespace

void StringCompressor::EncodeString(std::string_view text, std::uint32_t maxCharacters, BitStream& out)
{
    const std::uint32_t limit = std::min(maxCharacters == 0 ? 0 : maxCharacters - 1, kLengthFieldLimit);
    const std::size_t length = WholeCharacterPrefix(text, limit);
    out.Write(std::uint16_t(length));
    out.WriteBytes(text.data(), length);
}

bool StringCompressor::DecodeString(char* output, std::uint32_t maxCharacters, BitStream& in)
{
    if (maxCharacters == 0)
        return false;
    std::uint16_t length = 0;
    if (!ReadFittingLength(in, maxCharacters, length)) {
        output[0] = '\0';
        return false;
    }
    in.ReadBytes(output, length);
    output[length] = '\0';
    return true;
}

bool StringCompressor::DecodeString(std::string& output, std::uint32_t maxCharacters, BitStream& in)
{
    std::uint16_t length = 0;
    if (!ReadFittingLength(in, maxCharacters, length)) {
        output.clear();
        return false;
    }
    output.resize(length);
    in.ReadBytes(output.data(), length);
    return true;
}

}  // namespace netkit
