#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "External/netkit/BitStream.h"

namespace netkit {

// The text coding both ends share: a uint16 byte length, then the UTF-8
// bytes. maxCharacters counts the terminator the reader adds, so at most
// maxCharacters - 1 bytes travel.
class StringCompressor {
public:
    static constexpr std::uint32_t kDefaultLimit = 4096;

    // A text longer than the limit is cut at the last whole UTF-8 character
    // that fits.
    static void EncodeString(std::string_view text, std::uint32_t maxCharacters, BitStream& out);
    // Fills output (maxCharacters bytes) with the text and a terminator;
    // a length above the limit or beyond the stream fails with "" in output.
    static bool DecodeString(char* output, std::uint32_t maxCharacters, BitStream& in);
    // The same read into a string sized to the text; "" on failure.
    static bool DecodeString(std::string& output, std::uint32_t maxCharacters, BitStream& in);
};

}  // namespace netkit
