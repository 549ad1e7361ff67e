/*
 * Chooses a decoder for a complete file image and decodes raw and WAV data itself. decodeAudio
 * goes by the suggested type if it knows it, then by the tags at the start of the data, and last,
 * on request, by scanning for an MPEG header. A decoder leaves its result in DecodedAudio either
 * as stored bytes, which decodeKitSamples later converts to floats, or directly as floats through
 * storeFloats.
 */
#include "External/audiokit/SoundData.h"

#include "External/audiokit/output/Wav.h"

#include <cstring>

namespace audiokit {
namespace {

// Every format not listed maps to Float32, FormatPcm8 included, so decodeKitSamples must deal with
// 8-bit samples before it calls this.
SampleEncoding encodingOf(int format) {
    switch (format) {
        case FormatPcm16: return SampleEncoding::Pcm16;
        case FormatPcm24: return SampleEncoding::Pcm24;
        case FormatPcm32: return SampleEncoding::Pcm32;
        default: return SampleEncoding::Float32;
    }
}

int formatOf(SampleEncoding encoding) {
    switch (encoding) {
        case SampleEncoding::Pcm8: return FormatPcm8;
        case SampleEncoding::Pcm16: return FormatPcm16;
        case SampleEncoding::Pcm24: return FormatPcm24;
        case SampleEncoding::Pcm32: return FormatPcm32;
        case SampleEncoding::Float32: return FormatPcmFloat;
    }
    return FormatNone;
}

bool startsWith(std::span<const std::uint8_t> bytes, std::size_t at, const char* tag) {
    const std::size_t n = std::strlen(tag);
    // The length test comes first, so data too short for the tag gives false and is not read past
    // its end.
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, tag, n) == 0;
}

// Trackers and the other container types this kit has no decoder for.
bool isUndecodableType(int type) {
    switch (type) {
        case 9: case 10: case 12: case 14: case 17: case 21: case 22: return true;
        default: return false;
    }
}

Result decodeRaw(std::span<const std::uint8_t> bytes, const CreateSoundInfo* layout, DecodedAudio& out) {
    // Raw data describes nothing about itself, so a layout is required. The range test relies on
    // each format between the two ends having a size in bytesPerKitSample; a size of 0 would make
    // the frame division below divide by zero.
    if (!layout || layout->channels <= 0 || layout->channels > 16 || layout->defaultFrequency <= 0 ||
        layout->format < FormatPcm8 || layout->format > FormatPcmFloat)
        return ErrInvalidParameter;
    out.type = SoundTypeRaw;
    out.format = layout->format;
    out.channels = layout->channels;
    out.rate = layout->defaultFrequency;
    const std::size_t frameBytes = static_cast<std::size_t>(bytesPerKitSample(out.format)) * out.channels;
    // An incomplete last frame is dropped: 10 bytes of 16-bit stereo give 2 frames, and 8 bytes
    // are kept.
    out.frames = bytes.size() / frameBytes;
    out.stored.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(out.frames * frameBytes));
    return Ok;
}

}  // namespace

int bytesPerKitSample(int format) {
    switch (format) {
        case FormatPcm8: return 1;
        case FormatPcm16: return 2;
        case FormatPcm24: return 3;
        case FormatPcm32:
        case FormatPcmFloat: return 4;
        default: return 0;
    }
}

void decodeKitSamples(const std::uint8_t* src, int format, std::size_t samples, float* out) {
    if (format == FormatPcm8) {
        // The signed cast maps 0x80 to -1.0 and 0x7F to about 0.992.
        for (std::size_t i = 0; i < samples; ++i) out[i] = static_cast<std::int8_t>(src[i]) / 128.0f;
        return;
    }
    decodeSamples(src, encodingOf(format), samples, out);
}

void storeFloats(std::vector<float> samples, DecodedAudio& out) {
    out.format = FormatPcmFloat;
    // out.channels must be set before the call. Samples beyond the last whole frame are cut, so 7
    // floats in stereo become 3 frames and 6 floats; with no channels the result is empty.
    out.frames = out.channels > 0 ? samples.size() / static_cast<std::size_t>(out.channels) : 0;
    samples.resize(out.frames * static_cast<std::size_t>(out.channels));
    out.floats = std::move(samples);
}

Result decodeWav(std::span<const std::uint8_t> bytes, DecodedAudio& out) {
    const WavInfo info = parseWav(bytes);
    if (!info.ok) return ErrCorruptData;
    out.type = SoundTypeWav;
    out.format = formatOf(info.layout.encoding);
    out.channels = info.layout.channels;
    out.rate = info.layout.rate;
    out.frames = info.frames;
    const std::size_t size = info.frames * static_cast<std::size_t>(out.channels) * bytesPerKitSample(out.format);
    // Nothing is checked again at this point, so dataOffset and frames from parseWav must describe
    // a range inside bytes.
    out.stored.assign(bytes.begin() + static_cast<std::ptrdiff_t>(info.dataOffset),
                      bytes.begin() + static_cast<std::ptrdiff_t>(info.dataOffset + size));
    // Flipping the top bit turns unsigned into signed: silence at 0x80 becomes 0, 0x00 becomes
    // -128 and 0xFF becomes 127.
    if (out.format == FormatPcm8)
        for (auto& b : out.stored) b = static_cast<std::uint8_t>(b ^ 0x80);  // WAV's 8-bit is unsigned
    return Ok;
}

Result decodeAudio(std::span<const std::uint8_t> bytes, int suggestedType, bool searchMpegSync,
                   const CreateSoundInfo* rawLayout, DecodedAudio& out) {
    if (isUndecodableType(suggestedType)) return ErrUnsupportedFormat;
    // A type handled here is final: if its decoder fails, that error is returned and the content
    // is not examined. Other values go on to detection.
    switch (suggestedType) {
        case SoundTypeRaw: return decodeRaw(bytes, rawLayout, out);
        case SoundTypeWav: return decodeWav(bytes, out);
        case SoundTypeAiff: return decodeAiff(bytes, out);
        case SoundTypeOggVorbis: return decodeVorbis(bytes, out);
        case SoundTypeMpeg:
        case SoundTypeAudioQueue: return decodeMpeg(bytes, searchMpegSync, out);
        default: break;
    }
    // The four bytes between the two tags hold the chunk size and are not compared.
    if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WAVE")) return decodeWav(bytes, out);
    if (startsWith(bytes, 0, "FORM") && (startsWith(bytes, 8, "AIFF") || startsWith(bytes, 8, "AIFC")))
        return decodeAiff(bytes, out);
    if (startsWith(bytes, 0, "OggS")) return decodeVorbis(bytes, out);
    if (looksLikeMpeg(bytes, 0)) return decodeMpeg(bytes, searchMpegSync, out);
    if (searchMpegSync) {
        // Offset 0 was tested just above, so the scan starts at 1. The bound is written as a sum
        // because size minus 4 would wrap around for very short data. The decoder gets the data
        // from the match onward.
        for (std::size_t at = 1; at + 4 <= bytes.size(); ++at)
            if (looksLikeMpeg(bytes, at)) return decodeMpeg(bytes.subspan(at), true, out);
    }
    return ErrUnsupportedFormat;
}

}  // namespace audiokit
