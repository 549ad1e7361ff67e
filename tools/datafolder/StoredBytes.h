#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Stored fields spelled out byte by byte, for objects a tool writes without
// the classes that read them at hand: little-endian words, with strings
// and single bytes padded to the next four-byte boundary, as the streamed
// transfer reads them.

inline void AppendWord(std::vector<std::uint8_t>& bytes, std::uint32_t word)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(word >> shift));
}

inline void AlignTo4(std::vector<std::uint8_t>& bytes)
{
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

inline void AppendString(std::vector<std::uint8_t>& bytes, const std::string& text)
{
    AppendWord(bytes, static_cast<std::uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    AlignTo4(bytes);
}
