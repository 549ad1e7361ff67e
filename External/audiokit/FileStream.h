#pragma once
// A sound decoded while it plays, from bytes that come in as its source gives
// them: PCM in WAV or raw form, and MPEG. A source answering "not ready"
// stalls the stream (silence, tried again later); "end of file" ends its data.

#include "External/audiokit/ByteSource.h"
#include "External/audiokit/SoundData.h"

#include <memory>

namespace audiokit {

class IncrementalDecoder {
public:
    virtual ~IncrementalDecoder() = default;
    virtual void push(const std::uint8_t* bytes, std::size_t size) = 0;
    // Appends every frame decodable so far (interleaved floats).
    virtual void drain(std::vector<float>& out) = 0;
    // True once the format is known; failed() is true for good when the data is not this format.
    virtual bool ready() const = 0;
    virtual bool failed() const = 0;
    // The stream's length in frames, given its total size in bytes (0 when unknown).
    virtual std::uint64_t lengthFrames(std::uint64_t totalBytes) const = 0;
    int type = SoundTypeUnknown;
    int rate = 0;
    int channels = 0;
};

std::unique_ptr<IncrementalDecoder> makePcmStreamDecoder(int suggestedType, const CreateSoundInfo& layout);
std::unique_ptr<IncrementalDecoder> makeMpegStreamDecoder();

class FileStream {
public:
    // Opens the source and reads until the format is known. Errors of the
    // source come back as they are; data no streaming decoder takes gives 25.
    static Result open(std::unique_ptr<ByteSource> source, const CreateSoundInfo& layout,
                       std::unique_ptr<FileStream>& out);

    const IncrementalDecoder& decoder() const { return *decoder_; }
    std::uint64_t lengthFrames() const { return decoder_->lengthFrames(source_->size()); }
    // Reads about `frames` more frames, appending them to `out`. Answers Ok,
    // ErrNotReady (nothing could be read now) or ErrEndOfFile (no more will come).
    Result read(std::size_t frames, std::vector<float>& out);
    // Back to the start of the data, for a second play or a loop.
    Result restart();

private:
    FileStream(std::unique_ptr<ByteSource> source, const CreateSoundInfo& layout)
        : source_(std::move(source)), layout_(layout) {}
    Result readChunk();

    std::unique_ptr<ByteSource> source_;
    CreateSoundInfo layout_;  // suggested type, and the layout of raw data
    bool ended_ = false;
    bool sawBytes_ = false;
    int channels_ = 0;  // fixed once the format is known; a restart keeps it
    std::unique_ptr<IncrementalDecoder> decoder_;
    std::vector<float> pending_;  // decoded but not yet handed out
};

}  // namespace audiokit
