// Decodes PVRTC levels from arbitrary words: the first byte picks the format,
// the next two the power-of-two width and height, the rest is the level.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/PVRTCDecompressor.h"
#include "Runtime/Graphics/TextureFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const int format = kTexFormatPVRTC_RGB2 + data[0] % 4;
    const int width = 1 << (data[1] % 8);
    const int height = 1 << (data[2] % 8);
    const std::vector<std::uint8_t> level(data + 3, data + size);
    if (level.size() < std::size_t(ComputeImageSize(width, height, format)))
        return 0;
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    DecompressPVRTC(format, width, height, level.data(), pixels.data());
    return 0;
}
