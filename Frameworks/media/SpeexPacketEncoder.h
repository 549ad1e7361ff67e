#pragma once
// Compresses 16 kHz speech into the packet stream the recognition service
// takes ("audio/x-speex-with-header-byte; rate=16000"): Speex wideband,
// quality 8, variable bit rate, one packet per 320-sample frame made of a
// length byte N (at most 110) and the N bytes of the frame. No file header.

#include <cstdint>
#include <vector>

namespace media {

class SpeexPacketEncoder {
public:
    static constexpr int kMaxFrameBytes = 110;

    SpeexPacketEncoder();
    ~SpeexPacketEncoder();
    SpeexPacketEncoder(const SpeexPacketEncoder&) = delete;
    SpeexPacketEncoder& operator=(const SpeexPacketEncoder&) = delete;

    // Samples per frame as the encoder reports it.
    int frameSize() const { return frameSize_; }

    // Encodes frames starting at sample 0, one every frameSize() samples while
    // the frame starts below `count`; a frame reaching past `count` is encoded
    // whole from the buffer, which must therefore hold `capacity` samples with
    // capacity a multiple of the frame size. Packets are appended to `out`.
    void encode(const std::int16_t* samples, std::size_t count, std::vector<std::uint8_t>& out);

private:
    void* state_ = nullptr;
    void* bits_ = nullptr;
    int frameSize_ = 0;
};

}  // namespace media
