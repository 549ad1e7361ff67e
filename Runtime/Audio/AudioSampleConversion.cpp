/*
 * Converts blocks of stored samples to floats and back. Both directions first ask
 * BytesPerConvertedSample for the width, and its 0 doubles as the test for an unsupported format.
 * Float data is copied as it is; integer samples are read and scaled by a loop compiled per width,
 * or quantised and written out byte by byte. No state is kept and no output size is checked, so
 * the caller must supply a large enough destination.
 */
#include "Runtime/Audio/AudioSampleConversion.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The memcpy reads and the float copies rely on this; WriteSigned shifts its bytes out and does
// not.
static_assert(std::endian::native == std::endian::little, "samples are read with plain loads");
constexpr int kFormatFloat = 5;

// The integer formats store Bytes × 8 bits, little-endian, signed.
template <int Bytes> std::int32_t ReadSigned(const std::uint8_t* sample)
{
    if constexpr (Bytes == 3)
    {
        // Bytes FF FF FF give 0xFFFFFF00, which is -256 as a signed word, and the shift by 8
        // leaves -1.
        const std::uint32_t word = (static_cast<std::uint32_t>(sample[0]) << 8) |
                                   (static_cast<std::uint32_t>(sample[1]) << 16) |
                                   (static_cast<std::uint32_t>(sample[2]) << 24);
        // The sample sits in the top bits; the arithmetic shift brings its sign down.
        return static_cast<std::int32_t>(word) >> 8;
    }
    else
    {
        // The host is little-endian like the data: a plain load, which vectorises.
        using Stored = std::conditional_t<Bytes == 1, std::int8_t,
                                          std::conditional_t<Bytes == 2, std::int16_t, std::int32_t>>;
        Stored value;
        // memcpy because a sample may sit at an address not aligned for its type.
        std::memcpy(&value, sample, sizeof(value));
        return value;
    }
}

// One loop per width, so each reads its samples without a per-sample width.
template <int Bytes> void ConvertSignedToFloat(const std::uint8_t* begin, const std::uint8_t* end, float* destination)
{
    // For 16 bits this is 1/32768: -32768 becomes exactly -1, while 32767 stays just below 1.
    const float scale = std::ldexp(1.0f, -(8 * Bytes - 1));
    // The division drops an incomplete last sample: 7 bytes of 16-bit data give 3 floats.
    const std::size_t count = static_cast<std::size_t>(end - begin) / Bytes;
    for (std::size_t i = 0; i < count; ++i)
        destination[i] = static_cast<float>(ReadSigned<Bytes>(begin + i * Bytes)) * scale;
}

void WriteSigned(std::int64_t value, int bytes, std::uint8_t* sample)
{
    const auto word = static_cast<std::uint64_t>(value);
    for (int i = 0; i < bytes; ++i)
        sample[i] = static_cast<std::uint8_t>(word >> (8 * i));
}

std::int64_t Quantize(float value, int bytes)
{
    // Double, because a float cannot hold every 32-bit sample value exactly.
    const double fullScale = std::ldexp(1.0, 8 * bytes - 1);
    // NaN would pass both range tests below and reach an integer cast that is undefined for it.
    if (std::isnan(value))
        return 0;
    const double scaled = std::trunc(static_cast<double>(value) * fullScale);
    // The limits are tested before the cast, which is undefined out of range. At 16 bits 1.0
    // scales to 32768 and becomes 32767, while -1.0 gives -32768 and is kept.
    if (scaled >= fullScale)
        return static_cast<std::int64_t>(fullScale) - 1;
    if (scaled < -fullScale)
        return -static_cast<std::int64_t>(fullScale);
    return static_cast<std::int64_t>(scaled);
}
} // namespace

int BytesPerConvertedSample(int format)
{
    // Tested first, since the float format's number is 5 but its width is 4.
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
        // Rounds down to whole floats: 10 bytes copy 8.
        std::memcpy(destination, begin, static_cast<std::size_t>(end - begin) / 4 * 4);
        return;
    }
    switch (bytes)
    {
    case 1:
        return ConvertSignedToFloat<1>(begin, end, destination);
    case 2:
        return ConvertSignedToFloat<2>(begin, end, destination);
    case 3:
        return ConvertSignedToFloat<3>(begin, end, destination);
    default:
        return ConvertSignedToFloat<4>(begin, end, destination);
    }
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
