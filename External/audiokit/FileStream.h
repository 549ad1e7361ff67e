#pragma once
// A sound read through the caller's file callbacks while it plays, as a
// download that is still arriving is. Bytes come in as the callbacks give
// them and are decoded as far as they go: PCM in WAV or raw form, and MPEG.
// A read answering "not ready" stalls the stream (silence, tried again
// later); "end of file" ends its data.

#include "External/audiokit/SoundData.h"

#include <memory>

namespace audiokit {

class IncrementalDecoder {
public:
    virtual ~IncrementalDecoder() = default;
    virtual void push(const std::uint8_t* bytes, std::size_t size) = 0;
    // Appends every frame decodable so far (interleaved floats).
    virtual void drain(std::vector<float>& out) = 0;
    // True once the format is known; false for good when the data is not this format.
    virtual bool ready() const = 0;
    virtual bool failed() const = 0;
    int type = SoundTypeUnknown;
    int rate = 0;
    int channels = 0;
    std::uint64_t frames = 0;  // announced length, 0 when unknown
};

std::unique_ptr<IncrementalDecoder> makePcmStreamDecoder(int suggestedType, const CreateSoundInfo& layout);
std::unique_ptr<IncrementalDecoder> makeMpegStreamDecoder();

class FileStream {
public:
    // Opens the file and reads until its format is known. 54 from the open
    // or a read fails with 54; data no streaming decoder takes gives 25.
    static Result open(const char* name, const CreateSoundInfo& info, std::unique_ptr<FileStream>& out);
    ~FileStream();

    IncrementalDecoder& decoder() { return *decoder_; }
    // Reads about `frames` more frames, appending them to `out`. Answers Ok,
    // ErrNotReady (nothing could be read now) or ErrEndOfFile (no more will come).
    Result read(std::size_t frames, std::vector<float>& out);
    // Back to the start of the data, for a second play.
    Result restart();

private:
    FileStream(std::string name, const CreateSoundInfo& info) : name_(std::move(name)), info_(info) {}
    Result openFile();
    Result readChunk(std::size_t bytes);

    std::string name_;
    CreateSoundInfo info_;
    void* handle_ = nullptr;
    void* userData_ = nullptr;
    bool open_ = false;
    bool ended_ = false;
    int channels_ = 0;  // fixed once the format is known; a restart keeps it
    std::unique_ptr<IncrementalDecoder> decoder_;
    std::vector<float> pending_;  // decoded but not yet handed out
};

}  // namespace audiokit
