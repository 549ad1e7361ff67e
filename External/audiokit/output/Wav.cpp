/*
 * Reads and writes WAV images in memory, with thin file wrappers around both directions. On the
 * way in, parseWav() walks the chunks and settles the layout and the extent of the samples, and
 * decodeSamples() then converts that range without checks of its own, so it depends on the parse
 * having succeeded. On the way out, EncodeWav() builds the header and samples in one buffer, which
 * WriteWav() stores. Parse and open errors travel as text in the result, not as exceptions.
 */
#include "External/audiokit/output/Wav.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace audiokit {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// Highest rate and channel count a real file carries; beyond them the header
// is noise and sizes computed from it would only mislead.
constexpr std::uint32_t kMaxRate = 768000;
constexpr std::uint16_t kMaxChannels = 64;

// Building values byte by byte gives the file's little-endian order on any host and needs no
// alignment of the pointer.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

WavInfo failure(std::string why) {
    WavInfo info;
    info.error = std::move(why);
    return info;
}

// Picks the encoding from the format tag and bit depth together, because 32 bits may mean integer
// or float. On false, `out` is left as it was.
bool encodingFor(std::uint16_t tag, std::uint16_t bits, SampleEncoding& out) {
    if (tag == kFormatFloat) {
        if (bits != 32) return false;
        out = SampleEncoding::Float32;
        return true;
    }
    if (tag != kFormatPcm) return false;
    switch (bits) {
        case 8: out = SampleEncoding::Pcm8; return true;
        case 16: out = SampleEncoding::Pcm16; return true;
        case 24: out = SampleEncoding::Pcm24; return true;
        case 32: out = SampleEncoding::Pcm32; return true;
        default: return false;
    }
}

// The put helpers append the low byte first, mirroring le16 and le32.
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Scales to a signed integer of `bits` bits, with non-finite input becoming 0. The positive side
// has one step less than the negative: at 16 bits, 1.0 scales to 32768 and is cut to 32767, while
// -1.0 gives -32768 exactly.
std::int32_t toPcm(float v, int bits) {
    const double scale = std::ldexp(1.0, bits - 1);
    const double clamped = std::clamp(static_cast<double>(std::isfinite(v) ? v : 0.0f), -1.0, 1.0);
    return static_cast<std::int32_t>(std::clamp(std::lround(clamped * scale), static_cast<long>(-scale),
                                                static_cast<long>(scale - 1)));
}

}  // namespace

int bytesPerSample(SampleEncoding encoding) {
    switch (encoding) {
        case SampleEncoding::Pcm8: return 1;
        case SampleEncoding::Pcm16: return 2;
        case SampleEncoding::Pcm24: return 3;
        case SampleEncoding::Pcm32:
        case SampleEncoding::Float32: return 4;
    }
    return 0;
}

WavInfo parseWav(std::span<const std::uint8_t> bytes) {
    // Twelve bytes cover the RIFF tag, its size field and the WAVE tag. The size field isn't
    // consulted; the walk below is bounded by the bytes really held.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return failure("not a RIFF/WAVE file");

    WavInfo info;
    bool haveFormat = false;
    std::size_t pos = 12;
    // pos never passes the end here, so the unsigned subtraction can't wrap; the check at the
    // bottom of the loop keeps that true.
    while (bytes.size() - pos >= 8) {
        const std::uint8_t* chunk = bytes.data() + pos;
        const std::size_t size = le32(chunk + 4);
        const std::size_t body = pos + 8;
        const std::size_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            // The fields read below reach up to byte 16 of the body, so a shorter chunk must fail
            // before any of them is touched.
            if (size < 16 || size > available) return failure("format chunk is truncated");
            const std::uint8_t* f = bytes.data() + body;
            std::uint16_t tag = le16(f);
            const std::uint16_t channels = le16(f + 2);
            const std::uint32_t rate = le32(f + 4);
            const std::uint16_t blockAlign = le16(f + 12);
            const std::uint16_t bits = le16(f + 14);
            if (tag == kFormatExtensible) {
                // The sub-format GUID occupies bytes 24 to 39 of the body, hence the minimum of
                // 40.
                if (size < 40) return failure("extensible format chunk is truncated");
                tag = le16(f + 24);  // first two bytes of the sub-format GUID
            }
            if (channels == 0 || channels > kMaxChannels) return failure("bad channel count");
            if (rate == 0 || rate > kMaxRate) return failure("bad sample rate");
            if (!encodingFor(tag, bits, info.layout.encoding)) return failure("unsupported sample format");
            // The frame size is later computed from the layout, so the header has to agree with
            // it: 16-bit stereo must say 4. Samples padded into wider containers, such as 24 bits
            // in 4 bytes, are refused here.
            if (blockAlign != channels * bytesPerSample(info.layout.encoding))
                return failure("block size does not match the format");
            info.layout.rate = static_cast<int>(rate);
            info.layout.channels = channels;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The frame size comes from the format chunk, so without one the data can't be divided
            // into frames. Having passed the checks above, it is also never zero.
            if (!haveFormat) return failure("data chunk before the format chunk");
            const std::size_t frameBytes =
                static_cast<std::size_t>(info.layout.channels) * bytesPerSample(info.layout.encoding);
            info.dataOffset = body;
            // For 16-bit stereo, a chunk that claims 1000 bytes when only 403 are present gives
            // 100 frames here and 250 declared.
            info.frames = std::min(size, available) / frameBytes;
            info.declaredFrames = size / frameBytes;
            info.ok = true;
            // The first data chunk ends the walk; whatever follows it is not looked at.
            return info;
        }
        // A skipped chunk that claims more than is left means nothing after it can be located.
        // Only the data chunk, handled above, may run past the end.
        if (size > available) break;
        // A chunk of 5 bytes takes 14 in all: 8 of header, 5 of body and 1 of padding. When that
        // padding byte is missing at the end of the file, pos lands one past it and the next line
        // stops the loop.
        pos = body + size + (size & 1);  // chunks are padded to even lengths
        if (pos > bytes.size()) break;
    }
    return failure(haveFormat ? "no data chunk" : "no format chunk");
}

// One loop per encoding, so each is a plain loop the compiler can vectorise.
void decodeSamples(const std::uint8_t* src, SampleEncoding encoding, std::size_t samples, float* out) {
    switch (encoding) {
        case SampleEncoding::Pcm8:
            // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -1.0 and 255
            // becomes about 0.992.
            for (std::size_t i = 0; i < samples; ++i) out[i] = (static_cast<int>(src[i]) - 128) / 128.0f;
            return;
        case SampleEncoding::Pcm16:
            for (std::size_t i = 0; i < samples; ++i)
                out[i] = static_cast<std::int16_t>(le16(src + 2 * i)) / 32768.0f;
            return;
        case SampleEncoding::Pcm24:
            for (std::size_t i = 0; i < samples; ++i) {
                const std::uint8_t* p = src + 3 * i;
                // The three bytes go into the top of a 32-bit word, which puts their sign bit at
                // bit 31 and saves a separate sign extension. The divisor is then the same as for
                // 32-bit samples: 0x800000 becomes -1.0.
                const std::int32_t v = static_cast<std::int32_t>(
                    (static_cast<std::uint32_t>(p[0]) << 8) | (static_cast<std::uint32_t>(p[1]) << 16) |
                    (static_cast<std::uint32_t>(p[2]) << 24));
                out[i] = static_cast<float>(v / 2147483648.0);
            }
            return;
        case SampleEncoding::Pcm32:
            for (std::size_t i = 0; i < samples; ++i)
                out[i] = static_cast<float>(static_cast<std::int32_t>(le32(src + 4 * i)) / 2147483648.0);
            return;
        case SampleEncoding::Float32:
            // Stored floats are taken bit for bit, with no scaling or clamping.
            for (std::size_t i = 0; i < samples; ++i) out[i] = std::bit_cast<float>(le32(src + 4 * i));
            return;
    }
}

WavSamples decodeWav(std::span<const std::uint8_t> bytes) {
    WavSamples result;
    const WavInfo info = parseWav(bytes);
    if (!info.ok) {
        result.error = info.error;
        return result;
    }
    result.rate = info.layout.rate;
    result.channels = info.layout.channels;
    // info.frames is already limited to the bytes present, so decoding this many samples stays
    // inside `bytes`.
    result.samples.resize(info.frames * info.layout.channels);
    decodeSamples(bytes.data() + info.dataOffset, info.layout.encoding, result.samples.size(),
                  result.samples.data());
    result.ok = true;
    return result;
}

WavSamples ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        WavSamples result;
        result.error = "cannot open " + path;
        return result;
    }
    // The whole file is read into memory first, because parsing needs random access to the chunks.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return decodeWav(bytes);
}

std::vector<std::uint8_t> EncodeWav(std::span<const float> interleaved, int channels, int rate,
                                    SampleEncoding encoding) {
    const int width = bytesPerSample(encoding);
    const auto dataBytes = static_cast<std::uint32_t>(interleaved.size() * width);
    std::vector<std::uint8_t> out;
    // The fixed header is 44 bytes: 12 for RIFF and WAVE, 24 for the format chunk and 8 for the
    // data chunk's own header.
    out.reserve(44 + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size counts everything after its own field, padding included. Three 8-bit mono
    // samples give 36 + 3 + 1 = 40 in a file of 48 bytes.
    put32(out, 36 + dataBytes + (dataBytes & 1));
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, 16);
    put16(out, encoding == SampleEncoding::Float32 ? kFormatFloat : kFormatPcm);
    put16(out, static_cast<std::uint16_t>(channels));
    put32(out, static_cast<std::uint32_t>(rate));
    put32(out, static_cast<std::uint32_t>(rate * channels * width));
    put16(out, static_cast<std::uint16_t>(channels * width));
    put16(out, static_cast<std::uint16_t>(width * 8));
    putTag(out, "data");
    // Unlike the RIFF size, this one leaves out the padding byte, so a reader gets the true sample
    // length.
    put32(out, dataBytes);
    for (float v : interleaved) {
        if (encoding == SampleEncoding::Float32) {
            put32(out, std::bit_cast<std::uint32_t>(v));
        } else if (encoding == SampleEncoding::Pcm8) {
            // Shifts the signed range -128 to 127 up to the unsigned 0 to 255 that 8-bit WAV
            // stores, so silence is written as 128.
            out.push_back(static_cast<std::uint8_t>(toPcm(v, 8) + 128));
        } else {
            // The unsigned copy keeps the two's complement bits, and its lowest `width` bytes are
            // the stored sample.
            const auto pcm = static_cast<std::uint32_t>(toPcm(v, width * 8));
            for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(pcm >> (8 * i)));
        }
    }
    if (dataBytes & 1) out.push_back(0);
    return out;
}

bool WriteWav(const std::string& path, std::span<const float> interleaved, int channels, int rate,
              SampleEncoding encoding) {
    const std::vector<std::uint8_t> bytes = EncodeWav(interleaved, channels, rate, encoding);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Flushing first brings out write errors still held back by buffering. A file that couldn't be
    // opened also ends here as false, since the stream stays in its failed state.
    return static_cast<bool>(out.flush());
}

}  // namespace audiokit
