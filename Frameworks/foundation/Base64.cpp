/*
 * Turns bytes into base64 text and back. Both public encoders pass a pointer and a size to
 * encodeBytes, which packs three bytes into a 24-bit group and cuts it into four 6-bit alphabet
 * indexes. The decoder goes the other way through a reverse table built from the same alphabet, so
 * the two directions cannot disagree. No call leaves state behind.
 */
#include "Frameworks/foundation/Base64.h"

#include <array>
#include <cstdint>

namespace foundation {

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> makeBase64DecodeTable() {
    std::array<std::int8_t, 256> table{};
    // -1 marks a byte outside the alphabet; 0 would not do, being the value of 'A'.
    for (auto& entry : table) entry = -1;
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<std::int8_t>(i);
    return table;
}

constexpr auto kBase64DecodeTable = makeBase64DecodeTable();

bool isBase64Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string encodeBytes(const std::uint8_t* bytes, std::size_t size) {
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kBase64Alphabet[(group >> 18) & 63];
        out += kBase64Alphabet[(group >> 12) & 63];
        out += kBase64Alphabet[(group >> 6) & 63];
        out += kBase64Alphabet[group & 63];
    }
    const std::size_t rest = size - i;
    if (rest == 0) return out;
    // One or two bytes are left, and the missing ones count as zero bits. "Ma" makes 0x4D6100,
    // whose sextets 19, 22 and 4 give "TWE" and one '='; "M" alone gives "TQ==".
    std::uint32_t group = std::uint32_t{bytes[i]} << 16;
    if (rest == 2) group |= std::uint32_t{bytes[i + 1]} << 8;
    out += kBase64Alphabet[(group >> 18) & 63];
    out += kBase64Alphabet[(group >> 12) & 63];
    out += rest == 2 ? kBase64Alphabet[(group >> 6) & 63] : '=';
    out += '=';
    return out;
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
    return encodeBytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string base64Encode(const Data& bytes) { return encodeBytes(bytes.data(), bytes.size()); }

std::optional<Data> base64Decode(std::string_view text) {
    Data out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int sextets = 0;
    int padding = 0;
    for (char c : text) {
        if (isBase64Blank(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const std::int8_t value = kBase64DecodeTable[static_cast<unsigned char>(c)];
        if (value < 0 || padding > 0) return std::nullopt;  // nothing may follow the padding
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if (++sextets == 4) {
            out.push_back(static_cast<std::uint8_t>(group >> 16));
            out.push_back(static_cast<std::uint8_t>(group >> 8));
            out.push_back(static_cast<std::uint8_t>(group));
            group = 0;
            sextets = 0;
        }
    }
    // A lone sextet cannot hold a byte; padding must complete the last group.
    if (sextets == 1 || (padding > 0 && sextets + padding != 4)) return std::nullopt;
    // Two sextets hold 12 bits: one byte and 4 bits of filler, dropped whatever they are. "TQ" is
    // 19 and 16, so group is 1232, and 1232 >> 4 is 77, 'M'. Three sextets hold two bytes and 2
    // bits of filler.
    if (sextets == 2) {
        out.push_back(static_cast<std::uint8_t>(group >> 4));
    } else if (sextets == 3) {
        out.push_back(static_cast<std::uint8_t>(group >> 10));
        out.push_back(static_cast<std::uint8_t>(group >> 2));
    }
    return out;
}

}  // namespace foundation
