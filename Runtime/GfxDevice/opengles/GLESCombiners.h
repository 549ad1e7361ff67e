#pragma once

#include <cstdint>

// Combiner words: the first argument's source in bits 16-17 and operand in
// bits 18-23, the second's in bits 0-1 and 2-7, the operation in bits 8-15
// (bit 15 set: a three-argument operation whose third argument is in bits
// 8-12), the scale in bits 24-31.
inline constexpr std::uint32_t kCombinerThreeArguments = 1u << 15;

// Whether ES 1.1 can draw the word: of the three-argument operations only
// interpolation.
bool IsCombinerWordSupportedGLES(std::uint32_t colorWord);

// Sends a colour and an alpha word to the active unit's texture environment;
// cachedColor and cachedAlpha are the unit's last words (-1 unknown) and are
// updated. Only what differs is sent; after a dot3 colour operation the alpha
// word has no meaning and is only recorded.
void SendCombinerWordsGLES(std::uint32_t colorWord, std::uint32_t alphaWord, std::int64_t& cachedColor,
                           std::int64_t& cachedAlpha);
