#include "External/audiokit/FileStream.h"

#include <algorithm>

namespace audiokit {
namespace {

constexpr std::size_t kReadBytes = 16384;

std::unique_ptr<IncrementalDecoder> decoderFor(int type, const std::uint8_t* first, std::size_t size,
                                               const CreateSoundInfo& info) {
    const std::span<const std::uint8_t> head(first, size);
    if (type == SoundTypeMpeg || type == SoundTypeAudioQueue) return makeMpegStreamDecoder();
    if (type == SoundTypeWav || type == SoundTypeRaw) return makePcmStreamDecoder(type, info);
    if (type != SoundTypeUnknown) return nullptr;
    if (size >= 4 && std::equal(head.begin(), head.begin() + 4, "RIFF")) return makePcmStreamDecoder(SoundTypeWav, info);
    return makeMpegStreamDecoder();  // MPEG streams may start anywhere
}

}  // namespace

Result FileStream::open(const char* name, const CreateSoundInfo& info, std::unique_ptr<FileStream>& out) {
    std::unique_ptr<FileStream> stream(new FileStream(name ? name : "", info));
    if (const Result r = stream->openFile(); r != Ok) return r;
    // Read until the decoder knows the format.
    while (!stream->decoder_ || !stream->decoder_->ready()) {
        const Result r = stream->readChunk(kReadBytes);
        if (stream->decoder_ && stream->decoder_->failed()) return ErrUnsupportedFormat;
        if (r == ErrEndOfFile && !(stream->decoder_ && stream->decoder_->ready())) return ErrCorruptData;
        if (r != Ok && r != ErrEndOfFile) return r;
        if (!stream->decoder_ && r == ErrEndOfFile) return ErrCorruptData;
    }
    stream->channels_ = stream->decoder_->channels;
    out = std::move(stream);
    return Ok;
}

FileStream::~FileStream() {
    if (open_ && info_.fileClose) info_.fileClose(handle_, userData_);
}

Result FileStream::openFile() {
    unsigned size = 0;
    userData_ = info_.userData;
    const Result r = info_.fileOpen(name_.c_str(), 0, &size, &handle_, &userData_);
    if (r != Ok) return r;
    open_ = true;
    if (info_.fileOffset && (!info_.fileSeek || info_.fileSeek(handle_, info_.fileOffset, userData_) != Ok))
        return ErrSeekFailed;
    return Ok;
}

Result FileStream::readChunk(std::size_t bytes) {
    if (ended_) return ErrEndOfFile;
    std::vector<std::uint8_t> chunk(bytes);
    unsigned got = 0;
    const Result r = info_.fileRead(handle_, chunk.data(), static_cast<unsigned>(bytes), &got, userData_);
    got = std::min<unsigned>(got, static_cast<unsigned>(bytes));
    if (r != Ok && r != ErrEndOfFile) return r;  // not ready: nothing taken, try again later
    if (!decoder_ && got > 0) decoder_ = decoderFor(info_.suggestedSoundType, chunk.data(), got, info_);
    if (decoder_ && got > 0) {
        decoder_->push(chunk.data(), got);
        decoder_->drain(pending_);
    }
    if (r == ErrEndOfFile || got == 0) ended_ = true;
    return ended_ ? ErrEndOfFile : Ok;
}

Result FileStream::read(std::size_t frames, std::vector<float>& out) {
    const auto channels = static_cast<std::size_t>(channels_);
    Result r = Ok;
    while (pending_.size() < frames * channels && r == Ok) r = readChunk(kReadBytes);
    const std::size_t take = std::min(pending_.size(), frames * channels);
    out.insert(out.end(), pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(take));
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(take));
    if (take > 0) return Ok;
    return r == ErrEndOfFile ? ErrEndOfFile : ErrNotReady;
}

Result FileStream::restart() {
    if (open_ && info_.fileClose) info_.fileClose(handle_, userData_);
    open_ = false;
    ended_ = false;
    pending_.clear();
    decoder_.reset();
    if (const Result r = openFile(); r != Ok) return r;
    return Ok;  // the decoder is made again from the first bytes read
}

}  // namespace audiokit
