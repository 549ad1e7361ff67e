// Incremental decoders for streams read while they arrive: PCM (WAV or raw)
// and MPEG through libmpg123's feed interface.

#include "External/audiokit/FileStream.h"
#include "External/audiokit/output/Wav.h"

#include <mpg123.h>

namespace audiokit {
namespace {

// Buffers incoming bytes and turns whole frames into floats on each drain. Raw data takes its
// layout from the constructor; otherwise the layout comes from the WAV header once it parses, and
// until then drain yields nothing.
class PcmStreamDecoder : public IncrementalDecoder {
public:
    PcmStreamDecoder(int suggestedType, const CreateSoundInfo& layout) {
        if (suggestedType == SoundTypeRaw) {
            raw_ = true;
            type = SoundTypeRaw;
            format_ = layout.format;
            channels = layout.channels;
            rate = layout.defaultFrequency;
            // A raw layout has no header to correct it, so a bad one fails here, before frameBytes
            // could become 0 and be divided by.
            failed_ = channels <= 0 || channels > 16 || rate <= 0 || bytesPerKitSample(format_) == 0;
        }
    }

    void push(const std::uint8_t* bytes, std::size_t size) override { bytes_.insert(bytes_.end(), bytes, bytes + size); }

    void drain(std::vector<float>& out) override {
        if (failed_) return;
        if (!raw_ && !ready_) {
            const WavInfo info = parseWav(bytes_);
            // A header still arriving parses as truncated; only a complete
            // header that is wrong is a failure.
            if (!info.ok) {
                // 4096 bytes are allowed for the header to arrive; beyond that a failed parse is
                // final.
                if (bytes_.size() > 4096) failed_ = true;
                return;
            }
            type = SoundTypeWav;
            channels = info.layout.channels;
            rate = info.layout.rate;
            declaredFrames_ = info.declaredFrames;
            dataOffset_ = info.dataOffset;
            headerBytes_ = info.dataOffset;
            encoding_ = info.layout.encoding;
        }
        ready_ = true;
        const std::size_t frameBytes = static_cast<std::size_t>(channels) * (raw_ ? bytesPerKitSample(format_) : bytesPerSample(encoding_));
        // Only whole frames are decoded. With 4-byte frames and 10 sample bytes buffered, 2 frames
        // go out and 2 bytes wait for the next push.
        const std::size_t available = bytes_.size() > dataOffset_ ? (bytes_.size() - dataOffset_) / frameBytes : 0;
        if (available == 0) return;
        const std::size_t samples = available * static_cast<std::size_t>(channels);
        const std::size_t old = out.size();
        out.resize(old + samples);
        if (raw_) decodeKitSamples(bytes_.data() + dataOffset_, format_, samples, out.data() + old);
        else decodeSamples(bytes_.data() + dataOffset_, encoding_, samples, out.data() + old);
        // The header stays at the front of bytes_, so dataOffset_ remains valid for the next drain
        // while the decoded samples go.
        bytes_.erase(bytes_.begin() + static_cast<std::ptrdiff_t>(dataOffset_),
                     bytes_.begin() + static_cast<std::ptrdiff_t>(dataOffset_ + available * frameBytes));
    }

    bool ready() const override { return ready_; }
    bool failed() const override { return failed_; }
    std::uint64_t lengthFrames(std::uint64_t totalBytes) const override {
        const std::uint64_t frameBytes =
            static_cast<std::uint64_t>(channels) * (raw_ ? bytesPerKitSample(format_) : bytesPerSample(encoding_));
        // A 4044-byte file with a 44-byte header and 4-byte frames holds 1000 frames. A WAV header
        // that declares more is cut to that; with the total unknown (0) the declared count stands,
        // while a raw stream reports 0.
        const std::uint64_t held = totalBytes > headerBytes_ ? (totalBytes - headerBytes_) / frameBytes : 0;
        if (raw_) return held;
        return totalBytes ? std::min<std::uint64_t>(declaredFrames_, held) : declaredFrames_;
    }

private:
    bool raw_ = false;
    bool ready_ = false;
    bool failed_ = false;
    int format_ = FormatNone;
    SampleEncoding encoding_ = SampleEncoding::Pcm16;
    std::size_t dataOffset_ = 0;
    std::size_t headerBytes_ = 0;  // bytes before the samples in the whole file
    std::uint64_t declaredFrames_ = 0;
    std::vector<std::uint8_t> bytes_;  // the header, then samples not yet decoded
};

// Passes bytes to mpg123 as they come and pulls floats back out. The handle is owned here; when it
// can't be created, push and drain produce nothing and failed() is true from the start.
class MpegStreamDecoder : public IncrementalDecoder {
public:
    MpegStreamDecoder() {
        int error = 0;
        handle_ = mpg123_new(nullptr, &error);
        if (!handle_) return;
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        // Clearing the formats and then allowing only 32-bit float makes mpg123 deliver floats at
        // the stream's own rate, which drain's cast depends on.
        mpg123_format_none(handle_);
        const long* rates = nullptr;
        std::size_t count = 0;
        mpg123_rates(&rates, &count);
        for (std::size_t i = 0; i < count; ++i) mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
        mpg123_open_feed(handle_);
    }
    ~MpegStreamDecoder() override {
        if (handle_) {
            mpg123_close(handle_);
            mpg123_delete(handle_);
        }
    }

    void push(const std::uint8_t* bytes, std::size_t size) override {
        if (handle_) mpg123_feed(handle_, bytes, size);
        fed_ += size;
    }

    void drain(std::vector<float>& out) override {
        if (!handle_) return;
        unsigned char chunk[16384];
        for (;;) {
            std::size_t done = 0;
            const int r = mpg123_read(handle_, chunk, sizeof chunk, &done);
            // The format is announced before the first samples, and setting rate and channels here
            // is what turns ready() true.
            if (r == MPG123_NEW_FORMAT) {
                long r8 = 0;
                int encoding = 0;
                mpg123_getformat(handle_, &r8, &channels, &encoding);
                rate = static_cast<int>(r8);
                type = SoundTypeMpeg;
            }
            const auto* floats = reinterpret_cast<const float*>(chunk);
            out.insert(out.end(), floats, floats + done / sizeof(float));
            // Stops when mpg123 needs more input, is done or has failed; whatever came with that
            // last result was already appended above.
            if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;
        }
    }

    bool ready() const override { return rate > 0 && channels > 0; }
    // Exact when the stream carries an info frame with its length, else
    // estimated from the bitrate and the total size.
    std::uint64_t lengthFrames(std::uint64_t totalBytes) const override {
        if (!handle_ || !ready()) return 0;
        const off_t exact = mpg123_length(handle_);
        if (exact > 0) return static_cast<std::uint64_t>(exact);
        mpg123_frameinfo info{};
        if (mpg123_info(handle_, &info) != MPG123_OK || info.bitrate <= 0) return 0;
        // bitrate is in kbit/s: 1,000,000 bytes at 128 and 44100 Hz make 62.5 seconds, or
        // 2,756,250 frames.
        return totalBytes * 8 * static_cast<std::uint64_t>(rate) / (static_cast<std::uint64_t>(info.bitrate) * 1000);
    }
    // A megabyte without one frame is not MPEG.
    bool failed() const override { return !handle_ || (!ready() && fed_ > (1u << 20)); }

private:
    mpg123_handle* handle_ = nullptr;
    std::size_t fed_ = 0;
};

}  // namespace

std::unique_ptr<IncrementalDecoder> makePcmStreamDecoder(int suggestedType, const CreateSoundInfo& layout) {
    return std::make_unique<PcmStreamDecoder>(suggestedType, layout);
}

std::unique_ptr<IncrementalDecoder> makeMpegStreamDecoder() { return std::make_unique<MpegStreamDecoder>(); }

}  // namespace audiokit
