/*
 * Classifies texture format numbers and works out how many bytes an image, or a chain of mip
 * levels, takes. ComputeTextureSize adds up ComputeImageSize over the levels, and that in turn
 * picks between fixed block sizes, a table of block dimensions and plain bytes per pixel.
 * Everything is computed from the arguments, and a format without a known size comes out as 0
 * bytes instead of an error.
 */
#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>
#include <bit>

#include "Runtime/Allocator/BaseAllocator.h"

namespace
{
struct BlockFormat
{
    int bitsPerPixel;
    int blockWidth;
    int blockHeight;
};

// Indexed by format minus kTexFormatFirstBlockFormat, so the eight entries must stay in the order
// of formats 13 to 20.
constexpr BlockFormat kBlockFormats[] = {
    {4, 8, 8}, {8, 8, 4}, {8, 8, 4}, {16, 4, 4}, {16, 4, 4}, {16, 4, 4}, {32, 4, 4}, {4, 8, 8},
};

bool IsBlockFormat(int format)
{
    return format >= kTexFormatFirstBlockFormat && format <= kTexFormatLastBlockFormat;
}

int RoundUp(int value, int multiple)
{
    // Rounds a non-negative value up: 5 with a multiple of 4 gives 8, and 8 stays 8.
    return (value + multiple - 1) / multiple * multiple;
}

int BlocksOf4(int size)
{
    return (size + 3) / 4;
}
} // namespace

// The numbers 21 to 29 lie between the two ranges and are rejected.
bool IsValidTextureFormat(int format)
{
    return (format >= kTexFormatAlpha8 && format <= kTexFormatLastBlockFormat) ||
           (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatLastReserved);
}

// BGRA32 sits among the compressed numbers and is left out, while the reserved ones after it count
// as compressed.
bool IsCompressedTextureFormat(int format)
{
    return (format >= kTexFormatDXT1 && format <= kTexFormatLastBlockFormat) ||
           (format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatATC_RGBA8) ||
           (format > kTexFormatBGRA32 && format <= kTexFormatLastReserved);
}

bool IsValidImageFormat(int width, int height, int format)
{
    return width > 0 && height > 0 &&
           ((format >= kTexFormatAlpha8 && format <= kTexFormatRGB24Alt) || format == kTexFormatBGRA32);
}

bool IsPVRTCFormat(int format)
{
    return format >= kTexFormatPVRTC_RGB2 && format <= kTexFormatPVRTC_RGBA4;
}

int GetBytesFromTextureFormat(int format)
{
    // Indexed by the format number itself; entry 0 stands for no format.
    constexpr int kBytes[] = {0, 1, 2, 3, 4, 4, 16, 2, 3, 2};
    if (format == kTexFormatBGRA32)
        return 4;
    if (format >= 0 && format <= kTexFormatAlphaLum16)
        return kBytes[format];
    return 0;
}

int GetBlockFormatBitsPerPixel(int format)
{
    return IsBlockFormat(format) ? kBlockFormats[format - kTexFormatFirstBlockFormat].bitsPerPixel : 0;
}

int GetBlockFormatAlignedSize(int format, int width, int height)
{
    if (!IsBlockFormat(format))
        return 0;
    const BlockFormat& block = kBlockFormats[format - kTexFormatFirstBlockFormat];
    // Partial blocks are paid for in full: 10x10 at 4 bits with 8x8 blocks becomes 16 * 16 * 4 / 8
    // = 128 bytes.
    return RoundUp(width, block.blockWidth) * RoundUp(height, block.blockHeight) * block.bitsPerPixel / 8;
}

int GetMinDecompressionSize(int format)
{
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatLastBlockFormat:
    case kTexFormatETC_RGB4:
    case kTexFormatATC_RGB4:
    case kTexFormatATC_RGBA8:
        return 4;
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
        return 16;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        return 8;
    default:
        return 1;
    }
}

bool IsPowerOfTwo(int size)
{
    return size > 0 && std::has_single_bit(static_cast<unsigned>(size));
}

// Copies the highest set bit into every lower position, then adds one. Subtracting first keeps
// exact powers unchanged: 8 becomes 7 and returns to 8, while 5 becomes 4, fills to 7 and gives 8.
// Zero wraps round and comes back as 0.
std::uint32_t NextPowerOfTwo(std::uint32_t value)
{
    value -= 1;
    value |= value >> 1;
    value |= value >> 2;
    value |= value >> 4;
    value |= value >> 8;
    value |= value >> 16;
    return value + 1;
}

std::uint32_t ClosestPowerOfTwo(std::uint32_t value)
{
    const std::uint32_t next = NextPowerOfTwo(value);
    const std::uint32_t lower = next >> 1;
    // For 5 the distances are 1 and 3, so 4 wins; for 6 both are 2 and 8 wins. An exact power has
    // distance 0 to next and is returned as it is.
    return value - lower < next - value ? lower : next;
}

int ComputeRowBytes(int width, int format)
{
    return width * GetBytesFromTextureFormat(format);
}

int ComputeImageSize(int width, int height, int format)
{
    switch (format)
    {
    case kTexFormatDXT1:
    case kTexFormatATC_RGB4:
        return BlocksOf4(width) * BlocksOf4(height) * 8;
    case kTexFormatDXT3:
    case kTexFormatDXT5:
    case kTexFormatATC_RGBA8:
        return BlocksOf4(width) * BlocksOf4(height) * 16;
    case kTexFormatPVRTC_RGB4:
    case kTexFormatPVRTC_RGBA4:
        // Small levels are charged as 8x8, so a 4x4 level still takes 32 bytes.
        return (std::max(width, 8) * 4 * std::max(height, 8) + 7) / 8;
    case kTexFormatPVRTC_RGB2:
    case kTexFormatPVRTC_RGBA2:
        return (std::max(width, 16) * 2 * std::max(height, 8) + 7) / 8;
    case kTexFormatETC_RGB4:
        return (std::max(width, 4) * 4 * std::max(height, 4) + 7) / 8;
    default:
        break;
    }
    if (format > kTexFormatBGRA32 && format <= kTexFormatLastReserved)
        return 0;
    if (IsBlockFormat(format))
        return GetBlockFormatAlignedSize(format, width, height);
    return ComputeRowBytes(width, format) * height;
}

int ComputeTextureSize(int width, int height, int format, int mipCount)
{
    // Has to come before the loop, which raises each dimension to at least 1 and would count an
    // empty texture as one pixel.
    if (width == 0 || height == 0)
        return 0;
    int size = 0;
    for (int level = 0; level < mipCount; ++level)
    {
        // Shifting a 32-bit int by 32 or more is undefined, hence the cap. Each side stops at 1 on
        // its own: 8x2 goes on as 4x1, 2x1 and 1x1.
        const int shift = std::min(level, 31);
        size += ComputeImageSize(std::max(width >> shift, 1), std::max(height >> shift, 1), format);
    }
    return size;
}

int CalculateMipMapCount(int width, int height, int depth)
{
    // The 1 in the list keeps the bit search away from zero.
    const int largest = std::max({width, height, depth, 1});
    return HighestBitIndex(static_cast<std::uint32_t>(largest)) + 1;
}

int ComputeMipmapSize(int width, int height, int format)
{
    return ComputeTextureSize(width, height, format, CalculateMipMapCount(width, height, 1));
}
