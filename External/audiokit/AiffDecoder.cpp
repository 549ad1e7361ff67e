// AIFF and AIFC: big-endian chunks, the rate as an 80-bit extended float.
// AIFC is read when uncompressed ("NONE", "twos"), little-endian ("sowt") or
// 32-bit float ("fl32").

#include "External/audiokit/SoundData.h"

#include <cmath>
#include <cstring>

namespace audiokit {
namespace {

std::uint32_t be32(const std::uint8_t* p) {
    // Widening before the shift keeps a high top byte out of the sign bit of int.
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}
std::uint16_t be16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

// The mantissa carries its integer bit explicitly, hence the extra 63 in the scale. For 44100 the
// exponent field is 16398 and the mantissa 44100 * 2^48, scaled by 2^-48.
double extended80(const std::uint8_t* p) {
    const int exponent = ((p[0] & 0x7F) << 8) | p[1];
    std::uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i) mantissa = (mantissa << 8) | p[2 + i];
    if (exponent == 0 && mantissa == 0) return 0.0;
    const double value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    return (p[0] & 0x80) ? -value : value;
}

}  // namespace

// Collects the format and the sound data in whichever order their chunks come, then writes
// little-endian samples. `out` is untouched until every check has passed.
Result decodeAiff(std::span<const std::uint8_t> bytes, DecodedAudio& out) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "FORM", 4) != 0) return ErrCorruptData;
    const bool aifc = std::memcmp(bytes.data() + 8, "AIFC", 4) == 0;
    if (!aifc && std::memcmp(bytes.data() + 8, "AIFF", 4) != 0) return ErrCorruptData;

    int channels = 0, bits = 0;
    double rate = 0.0;
    bool littleEndian = false, isFloat = false, haveCommon = false;
    const std::uint8_t* sound = nullptr;
    std::size_t soundBytes = 0;
    std::size_t pos = 12;
    // pos never passes the end, so this unsigned subtraction can't wrap.
    while (bytes.size() - pos >= 8) {
        const std::uint8_t* chunk = bytes.data() + pos;
        const std::size_t size = be32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::size_t available = bytes.size() - body;
        if (std::memcmp(chunk, "COMM", 4) == 0) {
            if (size < 18 || size > available) return ErrCorruptData;
            const std::uint8_t* c = bytes.data() + body;
            // The frame count at c + 2 is skipped; the length is worked out from the sound bytes
            // really present.
            channels = be16(c);
            bits = be16(c + 6);
            rate = extended80(c + 8);
            if (aifc) {
                if (size < 22) return ErrCorruptData;
                const std::uint8_t* compression = c + 18;
                if (std::memcmp(compression, "sowt", 4) == 0) littleEndian = true;
                else if (std::memcmp(compression, "fl32", 4) == 0 || std::memcmp(compression, "FL32", 4) == 0) isFloat = true;
                else if (std::memcmp(compression, "NONE", 4) != 0 && std::memcmp(compression, "twos", 4) != 0)
                    return ErrUnsupportedFormat;
            }
            haveCommon = true;
        } else if (std::memcmp(chunk, "SSND", 4) == 0) {
            if (size < 8 || available < 8) return ErrCorruptData;
            const std::size_t offset = be32(bytes.data() + body);
            // A sound chunk cut off by the end of the data is still used, up to the bytes that are
            // there.
            const std::size_t held = std::min(size, available);
            // Keeps the subtraction for soundBytes from wrapping below zero.
            if (offset > held - 8) return ErrCorruptData;
            sound = bytes.data() + body + 8 + offset;
            soundBytes = held - 8 - offset;
        }
        if (size > available) break;
        // Chunks are padded to even length: a size of 5 advances 6 bytes past the header.
        pos = body + size + (size & 1);
        if (pos > bytes.size()) break;
    }
    if (!haveCommon || !sound) return ErrCorruptData;
    if (channels <= 0 || channels > 64 || !(rate >= 1.0 && rate <= 768000.0)) return ErrCorruptData;
    if (isFloat && bits != 32) return ErrUnsupportedFormat;
    // Sample sizes round up to whole bytes, so 12 bits take 2. Zero bits give width 0, refused
    // before it can become a divisor.
    const int width = (bits + 7) / 8;
    if (width < 1 || width > 4) return ErrUnsupportedFormat;

    out.type = SoundTypeAiff;
    out.format = isFloat ? FormatPcmFloat : (width == 1 ? FormatPcm8 : width == 2 ? FormatPcm16 : width == 3 ? FormatPcm24 : FormatPcm32);
    out.channels = channels;
    out.rate = static_cast<int>(std::lround(rate));
    // A partial last frame is dropped: 10 bytes of 16-bit stereo make 2 frames.
    out.frames = soundBytes / (static_cast<std::size_t>(width) * channels);
    out.stored.resize(out.frames * channels * width);
    for (std::size_t s = 0; s < out.frames * channels; ++s) {
        const std::uint8_t* in = sound + s * width;
        std::uint8_t* to = out.stored.data() + s * width;
        // Big-endian 12 34 56 is stored as 56 34 12.
        for (int b = 0; b < width; ++b) to[b] = littleEndian ? in[b] : in[width - 1 - b];
    }
    return Ok;
}

}  // namespace audiokit
