// Ogg Vorbis through libvorbisfile, read from memory, decoded to float.

#include "External/audiokit/SoundData.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace audiokit {
namespace {

// Only views the bytes, so they must outlive the decode. position stays between 0 and the size,
// which keeps the subtraction in readMemory from wrapping.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

// Counts whole items like fread: with 10 bytes left, size 4 and count 5, it copies 8 bytes and
// returns 2.
std::size_t readMemory(void* dst, std::size_t size, std::size_t count, void* source) {
    auto* file = static_cast<MemoryFile*>(source);
    if (size == 0) return 0;
    const std::size_t n = std::min(count, (file->bytes.size() - file->position) / size);
    std::memcpy(dst, file->bytes.data() + file->position, n * size);
    file->position += n * size;
    return n;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* file = static_cast<MemoryFile*>(source);
    const auto size = static_cast<ogg_int64_t>(file->bytes.size());
    ogg_int64_t target = offset;
    if (whence == SEEK_CUR) target += static_cast<ogg_int64_t>(file->position);
    else if (whence == SEEK_END) target += size;
    // The end is a valid target, since libvorbisfile seeks there to learn the length.
    if (target < 0 || target > size) return -1;
    file->position = static_cast<std::size_t>(target);
    return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->position); }

}  // namespace

Result decodeVorbis(std::span<const std::uint8_t> bytes, DecodedAudio& out) {
    MemoryFile file{bytes};
    OggVorbis_File vf;
    // The null entry is the close callback: the memory belongs to the caller, so ov_clear has
    // nothing to close.
    const ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) != 0) return ErrUnsupportedFormat;
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels <= 0 || info->rate <= 0) {
        ov_clear(&vf);
        return ErrCorruptData;
    }
    const int channels = info->channels;
    std::vector<float> samples;
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (total > 0) samples.reserve(static_cast<std::size_t>(total) * static_cast<std::size_t>(channels));
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        const long frames = ov_read_float(&vf, &pcm, 4096, &section);
        if (frames == OV_HOLE) continue;  // a gap in the data: keep what follows
        // Zero is the end; other negative codes also stop here, keeping the frames already
        // decoded.
        if (frames <= 0) break;
        // The library hands back one array per channel; this interleaves them, so stereo becomes
        // L0 R0 L1 R1.
        for (long f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c) samples.push_back(pcm[c][f]);
    }
    out.type = SoundTypeOggVorbis;
    out.channels = channels;
    // info points into vf, so the rate must be read before ov_clear.
    out.rate = static_cast<int>(info->rate);
    ov_clear(&vf);
    if (samples.empty()) return ErrCorruptData;
    storeFloats(std::move(samples), out);
    return Ok;
}

}  // namespace audiokit
