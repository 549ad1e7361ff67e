/*
 * Reads and writes single pixels, filtered samples and rectangles in raw texture data, going
 * through 8-bit RGBA as the common form. Reads accept DXT and five uncompressed formats, while
 * writes accept four uncompressed ones, BGRA32 being read-only. Public functions check format and
 * position first, because the helpers below them take both for granted. Functions given a bare
 * data pointer expect rows packed without padding; only SetImagePixel goes through the view's row
 * size. Single-pixel access wraps or clamps coordinates, whereas rectangle access fails when it
 * leaves the image.
 */
#include "Runtime/Graphics/ImagePixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr const char* kUnsupportedRead =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";
constexpr const char* kUnsupportedWrite = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";
constexpr ColorRGBA32 kWhite(255, 255, 255, 255);
// Decoded DXT bands up to this size stay on the stack.
constexpr std::size_t kStackDecodeBytes = 1999;

void LogImageError(const std::string& message)
{
    LogConsoleMessageString(message, 0, __FILE__, __LINE__, kLogError);
}

bool IsDXT(int format)
{
    return format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5;
}

bool IsReadableUncompressed(int format)
{
    return format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 ||
           format == kTexFormatARGB32 || format == kTexFormatBGRA32;
}

bool IsWritable(int format)
{
    return format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 ||
           format == kTexFormatARGB32;
}

// The format must have passed IsReadableUncompressed, since any other value would be read as
// BGRA32. Alpha8 has no colour and reads as white with the stored alpha.
ColorRGBA32 ReadUncompressed(const std::uint8_t* p, int format)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        return {255, 255, 255, p[0]};
    case kTexFormatRGB24:
        return {p[0], p[1], p[2], 255};
    case kTexFormatRGBA32:
        return {p[0], p[1], p[2], p[3]};
    case kTexFormatARGB32:
        return {p[1], p[2], p[3], p[0]};
    default: // BGRA32
        return {p[2], p[1], p[0], p[3]};
    }
}

// Needs a format accepted by IsWritable, as everything else falls into the ARGB32 case. Alpha8
// keeps the alpha and drops the colour; RGB24 drops the alpha.
void WriteUncompressed(std::uint8_t* p, int format, const ColorRGBA32& c)
{
    switch (format)
    {
    case kTexFormatAlpha8:
        p[0] = c.a;
        break;
    case kTexFormatRGB24:
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
        break;
    case kTexFormatRGBA32:
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        break;
    default: // ARGB32
        p[0] = c.a, p[1] = c.r, p[2] = c.g, p[3] = c.b;
        break;
    }
}

// Blocks cover partial columns too, so a row of a 6-pixel-wide image has two.
int DXTBlocksPerRow(int width)
{
    // Widths below 1 count as 1, so even the smallest image has one block per row: (1 + 3) / 4 =
    // 1, and (6 + 3) / 4 = 2.
    return (std::max(width, 1) + 3) / 4;
}

ColorRGBA32 ReadDXTPixel(const std::uint8_t* data, int width, int format, int x, int y)
{
    const int blockBytes = format == kTexFormatDXT1 ? 8 : 16;
    const int blocksPerRow = DXTBlocksPerRow(width);
    std::uint8_t pixels[16 * 4];
    // Unpacks a whole 4x4 block for one pixel. At (5, 2) in a 6-pixel-wide image the block index
    // is 1 + 0 * 2 = 1, and the texel inside it starts at byte (2 * 4 + 1) * 4 = 36.
    DecompressDXTBlock(format, data + std::size_t(x / 4 + (y / 4) * blocksPerRow) * blockBytes, pixels);
    const std::uint8_t* p = pixels + ((y % 4) * 4 + x % 4) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Reads texel (x, y) already inside the image.
ColorRGBA32 ReadTexel(const std::uint8_t* data, int width, int format, int x, int y)
{
    if (IsDXT(format))
        return ReadDXTPixel(data, width, format, x, y);
    const int bpp = GetBytesFromTextureFormat(format);
    // For RGB24 and width 10, texel (2, 3) starts at byte (3 * 10 + 2) * 3 = 96.
    return ReadUncompressed(data + (std::size_t(y) * width + x) * bpp, format);
}

bool IsOutside(int x, int y, int width, int height)
{
    return x < 0 || y < 0 || x >= width || y >= height;
}

// An empty result means the rectangle lies inside. When several edges are crossed the last test
// wins, so a negative x together with a rectangle that is too tall reports the height.
std::string OutOfBoundsMessage(int x, int y, int blockWidth, int blockHeight, int width, int height)
{
    std::string message;
    if (x < 0)
        message = "Texture rectangle is out of bounds (" + std::to_string(x) + " < 0)";
    if (y < 0)
        message = "Texture rectangle is out of bounds (" + std::to_string(y) + " < 0)";
    if (x + blockWidth > width)
        message = "Texture rectangle is out of bounds (" + std::to_string(x) + " + " + std::to_string(blockWidth) +
                  " > " + std::to_string(width) + ")";
    if (y + blockHeight > height)
        message = "Texture rectangle is out of bounds (" + std::to_string(y) + " + " + std::to_string(blockHeight) +
                  " > " + std::to_string(height) + ")";
    return message;
}

// Decodes the 4-aligned band of DXT blocks covering the rectangle and converts it.
void ReadDXTBlock(const std::uint8_t* data, int width, int format, int x, int y, int blockWidth, int blockHeight,
                  ColorRGBAf* out)
{
    const int blockBytes = format == kTexFormatDXT1 ? 8 : 16;
    const int blocksPerRow = DXTBlocksPerRow(width);
    const int firstBlockRow = y / 4, lastBlockRow = (y + blockHeight - 1) / 4;
    // The band spans the full image width, whatever the rectangle's width. Rows 3 and 4 touch
    // block rows 0 and 1, so the band is 8 rows high, and for an image 6 pixels wide it takes 8 *
    // 8 * 4 = 256 bytes.
    const int bandWidth = blocksPerRow * 4, bandHeight = (lastBlockRow - firstBlockRow + 1) * 4;
    const std::size_t bandBytes = std::size_t(bandWidth) * bandHeight * 4;
    std::uint8_t stackBand[kStackDecodeBytes];
    std::vector<std::uint8_t> heapBand(bandBytes > kStackDecodeBytes ? bandBytes : 0);
    std::uint8_t* band = heapBand.empty() ? stackBand : heapBand.data();
    std::uint8_t pixels[16 * 4];
    for (int row = firstBlockRow; row <= lastBlockRow; ++row)
        for (int column = 0; column < blocksPerRow; ++column)
        {
            DecompressDXTBlock(format, data + std::size_t(row * blocksPerRow + column) * blockBytes, pixels);
            for (int line = 0; line < 4; ++line)
                std::memcpy(band + (std::size_t((row - firstBlockRow) * 4 + line) * bandWidth + column * 4) * 4,
                            pixels + line * 16, 16);
        }
    for (int j = 0; j < blockHeight; ++j)
        for (int i = 0; i < blockWidth; ++i)
        {
            // The band begins at row firstBlockRow * 4 of the image, which is subtracted to get
            // the row inside the band.
            const std::uint8_t* p = band + (std::size_t(y + j - firstBlockRow * 4) * bandWidth + x + i) * 4;
            *out++ = ColorRGBAf::FromBytes(ColorRGBA32(p[0], p[1], p[2], p[3]));
        }
}
} // namespace

int RepeatInt(int coordinate, int size)
{
    if (size == 0)
        return 0;
    // Needed because % keeps the sign of a negative coordinate. With size 4, -1 becomes -1 + 4 * 1
    // = 3, and -5 becomes -5 + 4 * 2 = 3.
    if (coordinate < 0)
        coordinate += size * (1 - coordinate / size);
    return coordinate % size;
}

int TextureWrap(int coordinate, int size, int wrapMode)
{
    if (wrapMode == kTexWrapRepeat)
        return RepeatInt(coordinate, size);
    // An empty range would give std::clamp an upper bound below its lower one, which is undefined.
    if (size <= 0)
        return 0;
    return std::clamp(coordinate, 0, size - 1);
}

ColorRGBA32 GetImagePixel(const std::uint8_t* data, int width, int height, int format, int wrapMode, int x, int y)
{
    if (!IsDXT(format) && !IsReadableUncompressed(format))
    {
        LogImageError(kUnsupportedRead);
        return kWhite;
    }
    if (IsOutside(x, y, width, height))
    {
        x = TextureWrap(x, width, wrapMode);
        y = TextureWrap(y, height, wrapMode);
    }
    return ReadTexel(data, width, format, x, y);
}

ColorRGBAf GetImagePixelBilinear(const std::uint8_t* data, int width, int height, int format, int wrapMode, float u,
                                 float v)
{
    if (!IsDXT(format) && !IsReadableUncompressed(format))
    {
        LogImageError(kUnsupportedRead);
        return ColorRGBAf(1, 1, 1, 1);
    }
    const float fx = u * width, fy = v * height;
    // Rounds down, not towards zero: -0.25 gives texel -1 with weight 0.75, where a plain cast
    // would give texel 0 with a negative weight. There is no half-texel shift, so u = 0.5 at width
    // 4 lands exactly on texel 2.
    const int x = int(std::floor(fx)), y = int(std::floor(fy));
    const float tx = fx - x, ty = fy - y;
    ColorRGBAf samples[4];
    const bool inside = x >= 0 && y >= 0 && x + 1 < width && y + 1 < height;
    // Reading the 2x2 square as one block unpacks each DXT block once instead of once per sample.
    // At the edges the samples are fetched singly, because only GetImagePixel applies the wrap
    // mode.
    if (IsDXT(format) && inside)
        GetImagePixelBlock(data, width, height, format, x, y, 2, 2, samples);
    else
    {
        const int offsets[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (int i = 0; i < 4; ++i)
            samples[i] = ColorRGBAf::FromBytes(
                GetImagePixel(data, width, height, format, wrapMode, x + offsets[i][0], y + offsets[i][1]));
    }
    // Samples 0 and 1 are the lower row, 2 and 3 the upper. At u = 0.3 and width 4, fx is 1.2, so
    // each row mixes 0.8 of its left texel with 0.2 of its right one.
    auto mix = [&](float ColorRGBAf::* c)
    {
        return (1 - ty) * ((1 - tx) * (samples[0].*c) + tx * (samples[1].*c)) +
               ty * ((1 - tx) * (samples[2].*c) + tx * (samples[3].*c));
    };
    return ColorRGBAf(mix(&ColorRGBAf::r), mix(&ColorRGBAf::g), mix(&ColorRGBAf::b), mix(&ColorRGBAf::a));
}

// outColors must have room for blockWidth * blockHeight colours and is left untouched on failure.
bool GetImagePixelBlock(const std::uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                        int blockHeight, ColorRGBAf* outColors)
{
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        LogImageError("Width and height must be positive");
        return false;
    }
    const std::string outOfBounds = OutOfBoundsMessage(x, y, blockWidth, blockHeight, width, height);
    if (!outOfBounds.empty())
    {
        LogImageError(outOfBounds);
        return false;
    }
    if (IsDXT(format))
    {
        ReadDXTBlock(data, width, format, x, y, blockWidth, blockHeight, outColors);
        return true;
    }
    if (!IsReadableUncompressed(format))
    {
        LogImageError(kUnsupportedRead);
        return false;
    }
    for (int j = 0; j < blockHeight; ++j)
        for (int i = 0; i < blockWidth; ++i)
            *outColors++ = ColorRGBAf::FromBytes(ReadTexel(data, width, format, x + i, y + j));
    return true;
}

void SetImagePixel(const ImageView& image, int x, int y, int wrapMode, const ColorRGBAf& color)
{
    const int format = image.GetFormat();
    if (!IsWritable(format))
    {
        LogImageError(kUnsupportedWrite);
        return;
    }
    // A view without pixels is skipped silently; only an unsupported format is logged.
    if (!image.GetImageData())
        return;
    x = TextureWrap(x, image.GetWidth(), wrapMode);
    y = TextureWrap(y, image.GetHeight(), wrapMode);
    WriteUncompressed(image.GetRowPtr(y) + x * GetBytesFromTextureFormat(format), format,
                      ColorRGBABytes::FromColorRGBA(color));
}

// All checks come before the first write, so a failed call leaves the data unchanged. Colours are
// taken row by row from the bottom, and any beyond width * height are ignored.
bool SetImagePixelBlock(std::uint8_t* data, int width, int height, int format, int x, int y, int blockWidth,
                        int blockHeight, int colorCount, const ColorRGBAf* colors)
{
    if (IsCompressedTextureFormat(format))
    {
        LogImageError(kUnsupportedWrite);
        return false;
    }
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        LogImageError("Width and height must be positive");
        return false;
    }
    // The division catches products too large for an int before they are multiplied: for 65536 x
    // 65536 the limit is 2147483647 / 65536 = 32767. It relies on the check above having ruled out
    // a zero height.
    if (blockWidth > std::numeric_limits<int>::max() / blockHeight || blockWidth * blockHeight > colorCount)
    {
        LogImageError("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || x + blockWidth > width || y + blockHeight > height)
    {
        LogImageError("Texture rectangle is out of bounds");
        return false;
    }
    if (!IsWritable(format))
    {
        LogImageError(kUnsupportedWrite);
        return false;
    }
    const int bpp = GetBytesFromTextureFormat(format);
    for (int j = 0; j < blockHeight; ++j)
        for (int i = 0; i < blockWidth; ++i)
            WriteUncompressed(data + (std::size_t(y + j) * width + x + i) * bpp, format,
                              ColorRGBABytes::FromColorRGBA(*colors++));
    return true;
}
