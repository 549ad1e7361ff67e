/*
 * Turns interleaved float samples into a complete MP3 or Ogg Vorbis byte stream in memory, so
 * tests can hand the result straight to a decoder. Both encoders run one pass from set-up to
 * clean-up: configure, feed the samples, flush what the codec still holds, then free the codec
 * state. Neither keeps anything between calls.
 */
#include "Encoders.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace audiokit::test {

std::vector<std::uint8_t> encodeMp3(const std::vector<float>& samples, int channels, int rate) {
    lame_t lame = lame_init();
    lame_set_num_channels(lame, channels);
    lame_set_in_samplerate(lame, rate);
    lame_set_out_samplerate(lame, rate);
    lame_set_brate(lame, 128);
    lame_set_quality(lame, 5);
    if (channels == 1) lame_set_mode(lame, MONO);
    lame_init_params(lame);
    const int frames = static_cast<int>(samples.size()) / channels;
    // LAME's documented worst case is 1.25 bytes a sample plus 7200. The extra 65536 leaves room
    // for the flush below, which writes into the same buffer.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(1.25 * frames + 7200) + 65536);
    // In mono the right-hand pointer is only a placeholder, so the same samples are passed twice.
    int written = channels == 1
                      ? lame_encode_buffer_ieee_float(lame, samples.data(), samples.data(), frames, out.data(),
                                                      static_cast<int>(out.size()))
                      : lame_encode_buffer_interleaved_ieee_float(lame, samples.data(), frames, out.data(),
                                                                  static_cast<int>(out.size()));
    written += lame_encode_flush(lame, out.data() + written, static_cast<int>(out.size()) - written);
    out.resize(static_cast<std::size_t>(written));
    // The info frame at the start carries the encoder delay and padding, so
    // decoders can return the exact length.
    std::vector<std::uint8_t> tag(4096);
    // The tag is complete only after the flush, when the total length is known, and must be
    // fetched before lame_close frees the encoder. It replaces the placeholder frame LAME put
    // first, so the stream keeps its size.
    const std::size_t tagSize = lame_get_lametag_frame(lame, tag.data(), tag.size());
    if (tagSize > 0 && tagSize <= out.size()) std::copy_n(tag.begin(), tagSize, out.begin());
    lame_close(lame);
    return out;
}

std::vector<std::uint8_t> encodeVorbis(const std::vector<float>& samples, int channels, int rate) {
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, channels, rate, 0.4f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::vector<std::uint8_t> out;
    ogg_page page;
    // A page only points into the stream's own buffers, so its bytes are copied out before the
    // next page is requested.
    auto appendPage = [&] {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    // The three header packets go in this order, and the flush after them forces a page break so
    // that audio starts on a fresh page, as Vorbis in Ogg requires.
    ogg_stream_packetin(&stream, &codebooks);
    while (ogg_stream_flush(&stream, &page)) appendPage();

    // Moves every block that is ready through analysis and bitrate management into Ogg pages. It
    // runs after each write so that finished blocks don't pile up.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) appendPage();
            }
        }
    };
    const long frames = static_cast<long>(samples.size()) / channels;
    // Feeds at most 1024 frames at a time: 44100 frames make 43 full blocks and a last one of 68.
    for (long start = 0; start < frames; start += 1024) {
        const long n = std::min<long>(1024, frames - start);
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
        for (long f = 0; f < n; ++f)
            for (int c = 0; c < channels; ++c) buffer[c][f] = samples[static_cast<std::size_t>((start + f) * channels + c)];
        vorbis_analysis_wrote(&dsp, static_cast<int>(n));
        drain();
    }
    vorbis_analysis_wrote(&dsp, 0);  // end of stream
    drain();
    while (ogg_stream_flush(&stream, &page)) appendPage();
    // Clean-up runs from the dependent objects to the info they were built on, which has to go
    // last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace audiokit::test
