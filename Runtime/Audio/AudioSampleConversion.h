#pragma once

#include <cstdint>

// Conversions between a sound's stored samples and script floats in [-1, 1].
// Formats are the kit's numbers: 1 signed 8-bit, 2 signed 16-bit, 3 signed
// 24-bit, 4 signed 32-bit (all little-endian) and 5 32-bit float.

// Converts the bytes [begin, end) into consecutive floats. Another format
// logs an error and writes nothing.
void ConvertToFloat(int format, const std::uint8_t* begin, const std::uint8_t* end, float* destination);
// Converts the floats [begin, end) into consecutive samples, truncated toward
// zero and saturating at full scale. Another format writes nothing.
void ConvertFromFloat(int format, const float* begin, const float* end, std::uint8_t* destination);
// Bytes of one sample of the format; 0 for a format without a conversion.
int BytesPerConvertedSample(int format);
