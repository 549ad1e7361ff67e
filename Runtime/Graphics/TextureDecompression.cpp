/*
 * Turns compressed texture data into RGBA bytes on the CPU. DecompressImage checks the sizes and
 * sends PVRTC to a whole-image decoder and the DXT and ETC1 formats to a loop over 4x4 blocks.
 * That loop decodes each block into a 64-byte scratch buffer and copies out the pixels that lie
 * inside both the source image and the destination. DXT blocks are built in two passes over the
 * same buffer, colour first and alpha second, and that order matters because the colour pass also
 * writes alpha. Nothing is kept between calls.
 */
#include "Runtime/Graphics/TextureDecompression.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/PVRTCDecompressor.h"
#include "Runtime/Graphics/TextureFormat.h"

namespace
{
struct Rgb
{
    int r, g, b;
};

// Widens each field by repeating its top bits in the freed low bits, so that 0 stays 0 and the
// maximum reaches 255. A 5-bit 16 becomes 128 | 4 = 132, and 31 becomes 248 | 7 = 255; a plain
// shift would stop at 248.
Rgb Expand565(unsigned word)
{
    const int r = (word >> 11) & 31, g = (word >> 5) & 63, b = word & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

unsigned ReadLE16(const std::uint8_t* p)
{
    return p[0] | (p[1] << 8);
}

// The colour half of a DXT block; DXT1 may use its three-colour mode with a
// transparent fourth entry, DXT3 and DXT5 always use four colours.
void DecodeColours(const std::uint8_t* block, bool allowTransparent, std::uint8_t* rgba)
{
    const unsigned c0 = ReadLE16(block), c1 = ReadLE16(block + 2);
    const Rgb a = Expand565(c0), b = Expand565(c1);
    Rgb palette[4] = {a, b, {}, {}};
    int alpha[4] = {255, 255, 255, 255};
    // The order of the two packed words selects the mode, so they are compared before expansion.
    // DXT3 and DXT5 blocks ignore the order.
    if (c0 > c1 || !allowTransparent)
    {
        // Integer thirds, rounded down: endpoints 255 and 0 give 170 and 85.
        palette[2] = {(2 * a.r + b.r) / 3, (2 * a.g + b.g) / 3, (2 * a.b + b.b) / 3};
        palette[3] = {(a.r + 2 * b.r) / 3, (a.g + 2 * b.g) / 3, (a.b + 2 * b.b) / 3};
    }
    else
    {
        palette[2] = {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2};
        // Entry 3 keeps its zero colour from the initialiser, so a transparent pixel comes out as
        // 0, 0, 0, 0.
        alpha[3] = 0;
    }
    // Two bits per pixel, with the first pixel in the lowest bits of the first byte. The last byte
    // is widened to unsigned before its shift, because moving it up by 24 as an int could reach
    // the sign bit.
    const std::uint32_t indices = block[4] | block[5] << 8 | block[6] << 16 | std::uint32_t(block[7]) << 24;
    for (int i = 0; i < 16; ++i)
    {
        const int index = (indices >> (2 * i)) & 3;
        rgba[i * 4 + 0] = std::uint8_t(palette[index].r);
        rgba[i * 4 + 1] = std::uint8_t(palette[index].g);
        rgba[i * 4 + 2] = std::uint8_t(palette[index].b);
        rgba[i * 4 + 3] = std::uint8_t(alpha[index]);
    }
}

// Replaces only the fourth byte of each pixel, so it has to run after DecodeColours, which sets
// that byte to 255.
void DecodeExplicitAlpha(const std::uint8_t* block, std::uint8_t* rgba)
{
    for (int i = 0; i < 16; ++i)
    {
        // Even pixels take the low nibble and odd pixels the high one. Multiplying by 17 spreads
        // 0..15 over 0..255: byte 0xA3 gives 3 * 17 = 51 and then 10 * 17 = 170.
        const int nibble = (block[i / 2] >> (4 * (i & 1))) & 15;
        rgba[i * 4 + 3] = std::uint8_t(nibble * 17);
    }
}

void DecodeInterpolatedAlpha(const std::uint8_t* block, std::uint8_t* rgba)
{
    const int a0 = block[0], a1 = block[1];
    int palette[8] = {a0, a1};
    // The endpoint order picks the palette: a larger first value gives six steps between the two,
    // otherwise four steps plus fixed 0 and 255. For 255 and 0, entry 2 is 6 * 255 / 7 = 218.
    if (a0 > a1)
        for (int i = 1; i < 7; ++i)
            palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    else
    {
        for (int i = 1; i < 5; ++i)
            palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    std::uint64_t bits = 0;
    // Six bytes hold sixteen 3-bit indices, lowest byte first, and need a 64-bit value because an
    // index can straddle two bytes.
    for (int i = 0; i < 6; ++i)
        bits |= std::uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        rgba[i * 4 + 3] = std::uint8_t(palette[(bits >> (3 * i)) & 7]);
}

int Clamp255(int value)
{
    return std::clamp(value, 0, 255);
}

// ETC1: two half-block base colours (4:4:4 each, or 5:5:5 with a 3-bit signed
// difference), each with a table of four offsets chosen per pixel.
void DecodeETC1(const std::uint8_t* block, std::uint8_t* rgba)
{
    static constexpr int kModifiers[8][4] = {{2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},
                                             {13, 42, -13, -42}, {18, 60, -18, -60}, {24, 80, -24, -80},
                                             {33, 106, -33, -106}, {47, 183, -47, -183}};
    const bool differential = block[3] & 2;
    const bool flipped = block[3] & 1;
    const int tables[2] = {block[3] >> 5, (block[3] >> 2) & 7};
    Rgb base[2];
    if (differential)
    {
        auto expand5 = [](int v) { return (v << 3) | (v >> 2); };
        for (int channel = 0; channel < 3; ++channel)
        {
            const int first = block[channel] >> 3;
            int delta = block[channel] & 7;
            delta = delta >= 4 ? delta - 8 : delta;
            // The mask wraps the sum into five bits, which keeps the expanded colour within a
            // byte: 30 + 3 becomes 1.
            const int second = (first + delta) & 31;
            (&base[0].r)[channel] = expand5(first);
            (&base[1].r)[channel] = expand5(second);
        }
    }
    else
        for (int channel = 0; channel < 3; ++channel)
        {
            (&base[0].r)[channel] = (block[channel] >> 4) * 17;
            (&base[1].r)[channel] = (block[channel] & 15) * 17;
        }
    // Each pixel's index is split over two 16-bit planes, both stored high byte first, unlike the
    // DXT words.
    const unsigned msb = (block[4] << 8) | block[5], lsb = (block[6] << 8) | block[7];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            // Index bits run down the columns while the output runs along the rows: x = 2, y = 1
            // reads bit 9 but writes pixel 6.
            const int bit = x * 4 + y;
            // A flipped block is divided into top and bottom halves, any other into left and
            // right.
            const int half = flipped ? (y >= 2) : (x >= 2);
            // The high bit selects the sign and the low bit the size of the offset: bits 1 and 0
            // give entry 2, which is -2 in the first table.
            const int offset = kModifiers[tables[half]][(((msb >> bit) & 1) << 1) | ((lsb >> bit) & 1)];
            std::uint8_t* out = rgba + (y * 4 + x) * 4;
            out[0] = std::uint8_t(Clamp255(base[half].r + offset));
            out[1] = std::uint8_t(Clamp255(base[half].g + offset));
            out[2] = std::uint8_t(Clamp255(base[half].b + offset));
            out[3] = 255;
        }
}

void DecodeBlock(int format, const std::uint8_t* block, std::uint8_t* rgba)
{
    if (format == kTexFormatETC_RGB4)
        DecodeETC1(block, rgba);
    else
        DecompressDXTBlock(format, block, rgba);
}

bool DecompressBlocks(int format, int width, int height, const std::uint8_t* source, int destWidth, int destHeight,
                      std::uint8_t* dest)
{
    const int blockBytes = format == kTexFormatDXT1 || format == kTexFormatETC_RGB4 ? 8 : 16;
    // Partly filled edge blocks count as whole blocks, so a width of 6 takes two blocks.
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    std::uint8_t pixels[16 * 4];
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            // Blocks are addressed by the source's own width, so a smaller destination doesn't
            // shift the later rows. The size_t cast keeps the product from overflowing an int.
            DecodeBlock(format, source + (std::size_t(by) * blocksX + bx) * blockBytes, pixels);
            for (int row = 0; row < 4; ++row)
            {
                const int y = by * 4 + row;
                // Cuts the copy at whichever edge comes first. With width 6, the second block
                // gives 6 - 4 = 2 columns; with a destination 4 wide it gives 0 and the row is
                // skipped.
                const int columns = std::min({4, width - bx * 4, destWidth - bx * 4});
                if (y >= height || y >= destHeight || columns <= 0)
                    continue;
                std::memcpy(dest + (std::size_t(y) * destWidth + bx * 4) * 4, pixels + row * 16,
                            std::size_t(columns) * 4);
            }
        }
    return true;
}

bool DecompressPVRTCClipped(int format, int width, int height, const std::uint8_t* source, int destWidth,
                            int destHeight, std::uint8_t* dest)
{
    if (destWidth == width && destHeight == height)
        return DecompressPVRTC(format, width, height, source, dest);
    // The decoder isn't told a destination size, so a differing size goes through a full-size
    // buffer, from which the overlapping rectangle is copied.
    std::vector<std::uint8_t> pixels(std::size_t(std::max(width, 0)) * std::max(height, 0) * 4);
    if (!DecompressPVRTC(format, width, height, source, pixels.data()))
        return false;
    const int columns = std::min(width, destWidth);
    for (int y = 0; y < std::min(height, destHeight); ++y)
        std::memcpy(dest + std::size_t(y) * destWidth * 4, pixels.data() + std::size_t(y) * width * 4,
                    std::size_t(columns) * 4);
    return true;
}
} // namespace

void DecompressDXTBlock(int format, const std::uint8_t* block, std::uint8_t* rgba)
{
    if (format == kTexFormatDXT1)
    {
        DecodeColours(block, true, rgba);
        return;
    }
    // The colour half follows eight bytes of alpha. It is decoded first so that the alpha pass has
    // the last word on the fourth byte.
    DecodeColours(block + 8, false, rgba);
    if (format == kTexFormatDXT3)
        DecodeExplicitAlpha(block, rgba);
    else
        DecodeInterpolatedAlpha(block, rgba);
}

bool DecompressImage(int format, int width, int height, const std::uint8_t* source, int destWidth, int destHeight,
                     std::uint8_t* dest)
{
    // Rejects empty sizes up front, so the helpers can count on positive dimensions in their block
    // and column arithmetic.
    if (width <= 0 || height <= 0 || destWidth <= 0 || destHeight <= 0)
        return false;
    if (IsPVRTCFormat(format))
        return DecompressPVRTCClipped(format, width, height, source, destWidth, destHeight, dest);
    if (format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5 ||
        format == kTexFormatETC_RGB4)
        return DecompressBlocks(format, width, height, source, destWidth, destHeight, dest);
    return false;
}
