// Feeds arbitrary bytes to the audio kit's WAV and AIFF readers: the header
// parsers, the sample conversion, and the kit's decoders built on them.
#include <cstddef>
#include <cstdint>
#include <span>

#include "External/audiokit/SoundData.h"
#include "External/audiokit/output/Wav.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    audiokit::decodeWav(bytes);
    audiokit::DecodedAudio wav;
    if (audiokit::decodeWav(bytes, wav) == audiokit::Ok)
        audiokit::storeFloats({}, wav);
    audiokit::DecodedAudio aiff;
    audiokit::decodeAiff(bytes, aiff);
    return 0;
}
