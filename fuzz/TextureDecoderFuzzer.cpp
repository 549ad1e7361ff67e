// Decodes compressed texture levels from arbitrary bytes: the first byte picks
// the format (PVRTC, DXT or ETC1), the next two the power-of-two width and
// height, the rest is the level.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static constexpr int kFormats[] = {kTexFormatPVRTC_RGB2, kTexFormatPVRTC_RGBA2, kTexFormatPVRTC_RGB4,
                                       kTexFormatPVRTC_RGBA4, kTexFormatDXT1, kTexFormatDXT3,
                                       kTexFormatDXT5, kTexFormatETC_RGB4};
    if (size < 3)
        return 0;
    const int format = kFormats[data[0] % 8];
    const int width = 1 << (data[1] % 8);
    const int height = 1 << (data[2] % 8);
    const std::vector<std::uint8_t> level(data + 3, data + size);
    if (level.size() < std::size_t(ComputeImageSize(width, height, format)))
        return 0;
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    DecompressImage(format, width, height, level.data(), width, height, pixels.data());
    return 0;
}
