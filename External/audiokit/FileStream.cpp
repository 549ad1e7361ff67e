/*
 * Turns the bytes of a source into interleaved floats on demand. open() calls readChunk() until a
 * decoder knows the format, and read() calls it until `pending_` holds enough, then hands samples
 * out from the front. The decoder is chosen from the first bytes that arrive, both after opening
 * and after a restart.
 */
#include "External/audiokit/FileStream.h"

#include <algorithm>
#include <cstring>

namespace audiokit {
namespace {

constexpr unsigned kReadBytes = 16384;

// Null for data no streaming decoder takes (AIFF, Vorbis, trackers): those
// are read whole instead.
std::unique_ptr<IncrementalDecoder> decoderFor(const std::uint8_t* first, std::size_t size,
                                               const CreateSoundInfo& layout) {
    auto starts = [&](const char* tag) { return size >= 4 && std::memcmp(first, tag, 4) == 0; };
    // A suggested type settles the choice without a look at the bytes; only an unknown one goes on
    // to the tags below.
    switch (layout.suggestedSoundType) {
        case SoundTypeMpeg:
        case SoundTypeAudioQueue: return makeMpegStreamDecoder();
        case SoundTypeWav:
        case SoundTypeRaw: return makePcmStreamDecoder(layout.suggestedSoundType, layout);
        case SoundTypeUnknown: break;
        default: return nullptr;
    }
    if (starts("RIFF")) return makePcmStreamDecoder(SoundTypeWav, layout);
    if (starts("FORM") || starts("OggS")) return nullptr;
    return makeMpegStreamDecoder();  // MPEG data may start anywhere
}

}  // namespace

Result FileStream::open(std::unique_ptr<ByteSource> source, const CreateSoundInfo& layout,
                        std::unique_ptr<FileStream>& out) {
    std::unique_ptr<FileStream> stream(new FileStream(std::move(source), layout));
    if (const Result r = stream->source_->open(); r != Ok) return r;
    while (!stream->decoder_ || !stream->decoder_->ready()) {
        const Result r = stream->readChunk();
        // `sawBytes_` tells the two meanings of a null decoder apart: no bytes have come yet, or
        // decoderFor() turned them down.
        if (stream->sawBytes_ && (!stream->decoder_ || stream->decoder_->failed())) return ErrUnsupportedFormat;
        // A short file may deliver all its bytes together with the end. That is fine if they made
        // the decoder ready, and corrupt if the format is still unknown.
        if (r == ErrEndOfFile && !(stream->decoder_ && stream->decoder_->ready())) return ErrCorruptData;
        if (r != Ok && r != ErrEndOfFile) return r;
    }
    stream->channels_ = stream->decoder_->channels;
    out = std::move(stream);
    return Ok;
}

Result FileStream::readChunk() {
    if (ended_) return ErrEndOfFile;
    std::vector<std::uint8_t> chunk(kReadBytes);
    unsigned got = 0;
    const Result r = source_->read(chunk.data(), kReadBytes, &got);
    if (r != Ok && r != ErrEndOfFile) return r;  // not ready: nothing taken, try again later
    if (got > 0 && !sawBytes_) decoder_ = decoderFor(chunk.data(), got, layout_);
    sawBytes_ = sawBytes_ || got > 0;
    if (decoder_ && got > 0) {
        decoder_->push(chunk.data(), got);
        decoder_->drain(pending_);
    }
    // An empty read counts as the end even when the source says Ok, or the loop in read() could
    // spin forever.
    if (r == ErrEndOfFile || got == 0) ended_ = true;
    // The end is reported by the same call that took the last bytes, so callers must still look at
    // `pending_`.
    return ended_ ? ErrEndOfFile : Ok;
}

Result FileStream::read(std::size_t frames, std::vector<float>& out) {
    const auto channels = static_cast<std::size_t>(channels_);
    Result r = Ok;
    while (pending_.size() < frames * channels && r == Ok) r = readChunk();
    // Near the end this hands out what is left: a request for 1024 stereo frames wants 2048
    // floats, but with 600 pending it gives 600 and answers Ok. The end is reported once nothing
    // is left to take.
    const std::size_t take = std::min(pending_.size(), frames * channels);
    out.insert(out.end(), pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(take));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(take));
    if (take > 0) return Ok;
    // Other source errors also come back as ErrNotReady, so the caller simply tries again later.
    return r == ErrEndOfFile ? ErrEndOfFile : ErrNotReady;
}

Result FileStream::restart() {
    ended_ = false;
    sawBytes_ = false;
    pending_.clear();
    decoder_.reset();  // made again from the first bytes read
    return source_->open();
}

}  // namespace audiokit
