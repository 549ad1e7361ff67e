#include "Runtime/Audio/AudioSampleConversion.h"

#include <cmath>
#include <cstring>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr int kFormatFloat = 5;

// The integer formats store bytes × 8 bits, little-endian, signed.
std::int32_t ReadSigned(const std::uint8_t* sample, int bytes)
{
    std::uint32_t word = 0;
    for (int i = 0; i < bytes; ++i)
        word |= static_cast<std::uint32_t>(sample[i]) << (8 * (4 - bytes + i));
    // The sample sits in the top bits; the arithmetic shift brings its sign down.
    return static_cast<std::int32_t>(word) >> (8 * (4 - bytes));
}

void WriteSigned(std::int64_t value, int bytes, std::uint8_t* sample)
{
    const auto word = static_cast<std::uint64_t>(value);
    for (int i = 0; i < bytes; ++i)
        sample[i] = static_cast<std::uint8_t>(word >> (8 * i));
}

std::int64_t Quantize(float value, int bytes)
{
    const double fullScale = std::ldexp(1.0, 8 * bytes - 1);
    if (std::isnan(value))
        return 0;
    const double scaled = std::trunc(static_cast<double>(value) * fullScale);
    if (scaled >= fullScale)
        return static_cast<std::int64_t>(fullScale) - 1;
    if (scaled < -fullScale)
        return -static_cast<std::int64_t>(fullScale);
    return static_cast<std::int64_t>(scaled);
}
} // namespace

int BytesPerConvertedSample(int format)
{
    if (format == kFormatFloat)
        return 4;
    // The integer formats' numbers are their byte counts.
    return format >= 1 && format < kFormatFloat ? format : 0;
}

void ConvertToFloat(int format, const std::uint8_t* begin, const std::uint8_t* end, float* destination)
{
    const int bytes = BytesPerConvertedSample(format);
    if (bytes == 0)
    {
        LogConsoleMessage("Conversion from this format NOT supported", 0, __FILE__, __LINE__, kLogError);
        return;
    }
    if (format == kFormatFloat)
    {
        std::memcpy(destination, begin, static_cast<std::size_t>(end - begin) / 4 * 4);
        return;
    }
    const float scale = std::ldexp(1.0f, -(8 * bytes - 1));
    for (const std::uint8_t* sample = begin; end - sample >= bytes; sample += bytes)
        *destination++ = static_cast<float>(ReadSigned(sample, bytes)) * scale;
}

void ConvertFromFloat(int format, const float* begin, const float* end, std::uint8_t* destination)
{
    const int bytes = BytesPerConvertedSample(format);
    if (bytes == 0)
        return;
    if (format == kFormatFloat)
    {
        std::memcpy(destination, begin, static_cast<std::size_t>(end - begin) * sizeof(float));
        return;
    }
    for (const float* value = begin; value != end; ++value, destination += bytes)
        WriteSigned(Quantize(*value, bytes), bytes, destination);
}
