// MPEG audio through libmpg123, fed from memory, decoded to float.

#include "External/audiokit/SoundData.h"

#include <mpg123.h>

#include <memory>

namespace audiokit {
namespace {

// Owned through unique_ptr in decodeMpeg, so each early return there releases the handle too.
struct HandleCloser {
    void operator()(mpg123_handle* h) const {
        mpg123_close(h);
        mpg123_delete(h);
    }
};

}  // namespace

// Accepts an ID3 tag or a plausible frame header: eleven sync bits, then no reserved or unusable
// field values. FF FB 90 passes with version 3, layer 1, bitrate 9 and rate 0.
bool looksLikeMpeg(std::span<const std::uint8_t> bytes, std::size_t at) {
    if (bytes.size() < at + 4) return false;
    const std::uint8_t* p = bytes.data() + at;
    if (p[0] == 'I' && p[1] == 'D' && p[2] == '3') return true;
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
    const int version = (p[1] >> 3) & 3, layer = (p[1] >> 1) & 3;
    const int bitrate = p[2] >> 4, rate = (p[2] >> 2) & 3;
    return version != 1 && layer != 0 && bitrate != 0 && bitrate != 15 && rate != 3;
}

Result decodeMpeg(std::span<const std::uint8_t> bytes, bool searchSync, DecodedAudio& out) {
    if (!searchSync && !looksLikeMpeg(bytes, 0)) return ErrUnsupportedFormat;
    int error = MPG123_OK;
    std::unique_ptr<mpg123_handle, HandleCloser> handle(mpg123_new(nullptr, &error));
    if (!handle) return ErrUnsupportedFormat;
    mpg123_handle* h = handle.get();
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // All output formats are cleared and only 32-bit float is allowed back, at each rate the
    // library lists. The cast of the chunk to float below depends on this.
    mpg123_format_none(h);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    if (mpg123_open_feed(h) != MPG123_OK) return ErrUnsupportedFormat;
    if (mpg123_feed(h, bytes.data(), bytes.size()) != MPG123_OK) return ErrCorruptData;

    std::vector<float> samples;
    // The whole decoded length is known once the stream is scanned; one
    // allocation then holds it.
    if (mpg123_scan(h) == MPG123_OK) {
        // The length is in frames, so twice that is enough for stereo; mono leaves half unused. If
        // the scan fails, the vector simply grows as needed.
        const off_t length = mpg123_length(h);
        if (length > 0) samples.reserve(static_cast<std::size_t>(length) * 2);
    }
    std::vector<unsigned char> chunk(1 << 16);
    long rate = 0;
    int channels = 0;
    for (;;) {
        std::size_t done = 0;
        const int result = mpg123_read(h, chunk.data(), chunk.size(), &done);
        if (result == MPG123_NEW_FORMAT) {
            int encoding = 0;
            mpg123_getformat(h, &rate, &channels, &encoding);
        }
        const auto* floats = reinterpret_cast<const float*>(chunk.data());
        samples.insert(samples.end(), floats, floats + done / sizeof(float));
        // The whole input was fed at once, so a request for more means the end. Other errors also
        // stop the loop but keep what was decoded, so a file damaged midway still yields its first
        // part.
        if (result == MPG123_NEED_MORE || result == MPG123_DONE) break;
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
    }
    if (channels <= 0 || rate <= 0 || samples.empty()) return ErrCorruptData;
    out.type = SoundTypeMpeg;
    out.channels = channels;
    out.rate = static_cast<int>(rate);
    storeFloats(std::move(samples), out);
    return Ok;
}

}  // namespace audiokit
