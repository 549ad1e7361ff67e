/*
 * Wraps one Speex wideband encoder and its bit buffer, both made in the constructor and reused by
 * every encode call, so encoder state carries over from one call to the next.
 */
#include "Frameworks/media/SpeexPacketEncoder.h"

#include <speex/speex.h>

#include <array>

namespace media {

SpeexPacketEncoder::SpeexPacketEncoder()
{
    auto* bits = new SpeexBits;
    speex_bits_init(bits);
    bits_ = bits;
    state_ = speex_encoder_init(speex_lib_get_mode(SPEEX_MODEID_WB));
    int quality = 8;
    speex_encoder_ctl(state_, SPEEX_SET_QUALITY, &quality);
    int vbr = 1;
    speex_encoder_ctl(state_, SPEEX_SET_VBR, &vbr);
    speex_encoder_ctl(state_, SPEEX_GET_FRAME_SIZE, &frameSize_);
}

SpeexPacketEncoder::~SpeexPacketEncoder()
{
    auto* bits = static_cast<SpeexBits*>(bits_);
    speex_bits_destroy(bits);
    delete bits;
    speex_encoder_destroy(state_);
}

void SpeexPacketEncoder::encode(const std::int16_t* samples, std::size_t count, std::vector<std::uint8_t>& out)
{
    auto* bits = static_cast<SpeexBits*>(bits_);
    std::array<char, 1 + kMaxFrameBytes> packet{};
    for (std::size_t start = 0; start < count; start += static_cast<std::size_t>(frameSize_)) {
        // Without the reset, each packet would also contain the bits of the frames before it.
        speex_bits_reset(bits);
        // The library takes a non-const pointer but only reads the frame.
        speex_encode_int(state_, const_cast<std::int16_t*>(samples + start), bits);
        const int written = speex_bits_write(bits, packet.data() + 1, kMaxFrameBytes);
        // At most 110, so the length fits a signed char. With 320-sample frames, a count of 700
        // gives packets starting at 0, 320 and 640, the last reading up to sample 960.
        packet[0] = static_cast<char>(written);
        out.insert(out.end(), packet.begin(), packet.begin() + 1 + written);
    }
}

}  // namespace media
