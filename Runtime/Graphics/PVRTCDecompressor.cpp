/*
 * Turns PVRTC data at 2 or 4 bits per pixel into RGBA bytes. Each 64-bit word holds two colours
 * and a block of per-pixel weights; a pixel is a weighted blend of the two colour images, each
 * upscaled between word centres. DecompressPVRTC checks its arguments, sizes the word grid and
 * runs DecodeWindow once per word. A window fetches four neighbouring words, interpolates their
 * colours, unpacks their modulation and writes the pixels between their centres. Windows wrap
 * round the image edges, so together they write each output pixel once.
 */
#include "Runtime/Graphics/PVRTCDecompressor.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/TextureFormat.h"

namespace
{
constexpr int kWordHeight = 4;
constexpr int kMaxWordWidth = 8;
constexpr int kPunchThrough = 10;

struct Word
{
    std::uint32_t modulation;
    // Bit 0 is the modulation mode flag; the masks in ColourA and ColourB leave it out.
    std::uint32_t colour;
};

struct Colour
{
    int r, g, b, a;
};

// Colours come out as 5 bits per colour channel and 4 bits of alpha.
Colour ColourA(std::uint32_t c)
{
    // Bit 15 marks an opaque colour, whose blue has only 4 bits. Narrow channels are widened to 5
    // bits by repeating their top bits, so full scale stays full scale: blue 0x1e becomes 0x1e | 1
    // = 31.
    if (c & 0x8000)
        return {int((c & 0x7c00) >> 10), int((c & 0x3e0) >> 5), int((c & 0x1e) | ((c & 0x1e) >> 4)), 0xf};
    // Translucent colours give up channel bits for 3 bits of alpha, which land on the even values
    // 0 to 14; only opaque colours reach 15. The 3-bit blue 0xe gives 0x1c | 3 = 31.
    return {int(((c & 0xf00) >> 7) | ((c & 0xf00) >> 11)), int(((c & 0xf0) >> 3) | ((c & 0xf0) >> 7)),
            int(((c & 0xe) << 1) | ((c & 0xe) >> 2)), int((c & 0x7000) >> 11)};
}

Colour ColourB(std::uint32_t c)
{
    // The same scheme in the upper half, with bit 31 as the opaque flag. Blue has one bit more
    // than in ColourA: 5 when opaque, 4 when translucent.
    if (c & 0x80000000u)
        return {int((c & 0x7c000000) >> 26), int((c & 0x3e00000) >> 21), int((c & 0x1f0000) >> 16), 0xf};
    return {int(((c & 0xf000000) >> 23) | ((c & 0xf000000) >> 27)),
            int(((c & 0xf00000) >> 19) | ((c & 0xf00000) >> 23)),
            int(((c & 0xf0000) >> 15) | ((c & 0xf0000) >> 19)), int((c & 0x70000000) >> 27)};
}

// Bilinear upscale of the four words' colours over the window between their
// centres, expanded to 8 bits per channel.
void Interpolate(const Colour (&corner)[4], int wordWidth, Colour* out)
{
    // Weights sum to wordWidth x 4: 16 in 4 bpp, 32 in 2 bpp; the shifts below
    // turn that sum of 5-bit (4-bit alpha) values into bytes.
    const int shift = wordWidth == 4 ? 0 : 1;
    for (int y = 0; y < kWordHeight; ++y)
    {
        for (int x = 0; x < wordWidth; ++x)
        {
            // x and y count from the first corner's centre, so at (0, 0) that corner has all the
            // weight. The other centres are never reached here; they are the first pixels of the
            // neighbouring windows.
            const int w[4] = {(wordWidth - x) * (kWordHeight - y), x * (kWordHeight - y), (wordWidth - x) * y, x * y};
            auto sum = [&](int Colour::* channel)
            {
                int total = 0;
                for (int i = 0; i < 4; ++i)
                    total += w[i] * (corner[i].*channel);
                return total;
            };
            const int r = sum(&Colour::r), g = sum(&Colour::g), b = sum(&Colour::b), a = sum(&Colour::a);
            // Adding the top bits again stretches the range to a full 255. In 4 bpp a channel of
            // 31 in all corners sums to 496, giving 7 + 248 = 255; an alpha of 15 sums to 240,
            // giving 15 + 240 = 255.
            out[y * wordWidth + x] = {(r >> (6 + shift)) + (r >> (1 + shift)), (g >> (6 + shift)) + (g >> (1 + shift)),
                                      (b >> (6 + shift)) + (b >> (1 + shift)), (a >> (4 + shift)) + (a >> shift)};
        }
    }
}

// Modulation of the 2x2 words: weights in eighths (plus kPunchThrough for
// punch-through alpha in 4 bpp), or stored 2-bit codes with their mode in 2 bpp.
struct Modulation
{
    int value[2 * kWordHeight][2 * kMaxWordWidth];
    int mode[2 * kWordHeight][2 * kMaxWordWidth];
};

void Unpack4bpp(const Word& word, int offsetX, int offsetY, Modulation& m)
{
    std::uint32_t bits = word.modulation;
    const bool alternate = word.colour & 1;
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x, bits >>= 2)
        {
            static constexpr int kStandard[4] = {0, 3, 5, 8};
            // Code 2 is stored as 4 + 10 = 14, above the largest plain weight of 8, so
            // DecodeWindow can recognise punch-through and recover the weight 4.
            static constexpr int kAlternate[4] = {0, 4, 4 + kPunchThrough, 8};
            m.value[y + offsetY][x + offsetX] = (alternate ? kAlternate : kStandard)[bits & 3];
        }
    }
}

// With the mode flag set, only the pixels of a checkerboard (x and y both even or both odd) have
// stored 2-bit codes; ModulationAt2bpp derives the others from their neighbours. Mode 1 averages
// all four of them.
void Unpack2bpp(const Word& word, int offsetX, int offsetY, Modulation& m)
{
    std::uint32_t bits = word.modulation;
    int mode = word.colour & 1;
    if (mode == 0)
    {
        // One bit per pixel, doubled to the 2-bit codes 0 and 3.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x, bits >>= 1)
            {
                m.mode[y + offsetY][x + offsetX] = 0;
                m.value[y + offsetY][x + offsetX] = (bits & 1) ? 3 : 0;
            }
        return;
    }
    if (bits & 1)
    {
        // The centre texel's low bit picks vertical-only (3) or horizontal-only (2).
        mode = (bits & (1u << 20)) ? 3 : 2;
        // Bit 20 served as a flag, so the centre texel's code repeats its high bit instead and can
        // only be 0 or 3.
        bits = (bits & (1u << 21)) ? (bits | (1u << 20)) : (bits & ~(1u << 20));
    }
    // Bit 0 is a flag in both cases, so the first texel's code is rebuilt from its high bit in the
    // same way.
    bits = (bits & 2) ? (bits | 1u) : (bits & ~1u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
        {
            m.mode[y + offsetY][x + offsetX] = mode;
            if (((x ^ y) & 1) == 0)
            {
                m.value[y + offsetY][x + offsetX] = bits & 3;
                bits >>= 2;
            }
        }
}

int ModulationAt2bpp(const Modulation& m, int x, int y)
{
    static constexpr int kWeights[4] = {0, 3, 5, 8};
    const int mode = m.mode[y][x];
    if (mode == 0 || ((x ^ y) & 1) == 0)
        return kWeights[m.value[y][x]];
    // The four neighbours of a skipped pixel lie on the stored half of the checkerboard, also
    // across a word border, because words start at even offsets. In mode 1, weights 8, 8, 3 and 0
    // give (19 + 2) / 4 = 5.
    const int left = kWeights[m.value[y][x - 1]], right = kWeights[m.value[y][x + 1]];
    const int up = kWeights[m.value[y - 1][x]], down = kWeights[m.value[y + 1][x]];
    if (mode == 1)
        return (up + down + left + right + 2) / 4;
    if (mode == 2)
        return (left + right + 1) / 2;
    return (up + down + 1) / 2;
}

// Building the value byte by byte makes it independent of the host's byte order and of the
// source's alignment.
std::uint32_t ReadLE32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Morton index of a word: x bits at even positions, y bits at odd ones, while
// both dimensions have them; the longer dimension's remaining bits follow.
std::uint32_t TwiddledIndex(std::uint32_t wordsX, std::uint32_t wordsY, std::uint32_t x, std::uint32_t y)
{
    const std::uint32_t shorter = std::min(wordsX, wordsY);
    std::uint32_t index = 0;
    int shift = 0;
    for (std::uint32_t bit = 1; bit < shorter; bit <<= 1, ++shift)
    {
        if (x & bit)
            index |= 1u << (2 * shift);
        if (y & bit)
            index |= 2u << (2 * shift);
    }
    // Both dimensions must be powers of two for the indices to fill the grid without gaps. With 8
    // x 2 words the loop handles one bit, so x = 6, y = 0 leaves 6 >> 1 = 3, which lands at 3 << 2
    // = 12.
    const std::uint32_t rest = (wordsY < wordsX ? x : y) >> shift;
    return index | (rest << (2 * shift));
}

struct Decoder
{
    int wordWidth;
    int wordsX;
    int wordsY;
    int width; // of the (possibly padded) output
    const std::uint8_t* source;
    std::uint8_t* output;

    Word WordAt(int x, int y) const
    {
        const std::uint8_t* p = source + std::size_t(TwiddledIndex(wordsX, wordsY, x, y)) * 8;
        return {ReadLE32(p), ReadLE32(p + 4)};
    }

    // Decodes the window from the centre of word (x, y) to the centre of
    // word (x+1, y+1), both wrapping around the grid.
    void DecodeWindow(int wordX, int wordY) const
    {
        const int xs[2] = {wordX, (wordX + 1) % wordsX};
        const int ys[2] = {wordY, (wordY + 1) % wordsY};
        const Word words[4] = {WordAt(xs[0], ys[0]), WordAt(xs[1], ys[0]), WordAt(xs[0], ys[1]),
                               WordAt(xs[1], ys[1])};

        Modulation m{};
        Colour a[kWordHeight * kMaxWordWidth], b[kWordHeight * kMaxWordWidth];
        const Colour cornersA[4] = {ColourA(words[0].colour), ColourA(words[1].colour), ColourA(words[2].colour),
                                    ColourA(words[3].colour)};
        const Colour cornersB[4] = {ColourB(words[0].colour), ColourB(words[1].colour), ColourB(words[2].colour),
                                    ColourB(words[3].colour)};
        Interpolate(cornersA, wordWidth, a);
        Interpolate(cornersB, wordWidth, b);
        for (int i = 0; i < 4; ++i)
        {
            const int offsetX = (i & 1) * wordWidth, offsetY = (i >> 1) * kWordHeight;
            if (wordWidth == 4)
                Unpack4bpp(words[i], offsetX, offsetY, m);
            else
                Unpack2bpp(words[i], offsetX, offsetY, m);
        }

        for (int y = 0; y < kWordHeight; ++y)
        {
            for (int x = 0; x < wordWidth; ++x)
            {
                // The window starts half a word into the first word. In 2 bpp mx runs from 4 to 11
                // and my from 2 to 5, so the neighbours that ModulationAt2bpp reads stay inside
                // the 16 x 8 arrays.
                const int mx = x + wordWidth / 2, my = y + kWordHeight / 2;
                int mod = wordWidth == 4 ? m.value[my][mx] : ModulationAt2bpp(m, mx, my);
                const bool punchThrough = mod > kPunchThrough;
                if (punchThrough)
                    mod -= kPunchThrough;
                const Colour& ca = a[y * wordWidth + x];
                const Colour& cb = b[y * wordWidth + x];
                // The modulo carries the last windows over to the opposite edge: in a row of four
                // 4-pixel words, the window of word 3 writes columns 14, 15, 0 and 1.
                const int px = (xs[0] * wordWidth + wordWidth / 2 + x) % (wordsX * wordWidth);
                const int py = (ys[0] * kWordHeight + kWordHeight / 2 + y) % (wordsY * kWordHeight);
                std::uint8_t* out = output + (std::size_t(py) * width + px) * 4;
                // The weights add up to 8, so the result stays within a byte: 255 and 0 with mod 3
                // give 255 * 5 / 8 = 159.
                out[0] = std::uint8_t((ca.r * (8 - mod) + cb.r * mod) / 8);
                out[1] = std::uint8_t((ca.g * (8 - mod) + cb.g * mod) / 8);
                out[2] = std::uint8_t((ca.b * (8 - mod) + cb.b * mod) / 8);
                out[3] = punchThrough ? 0 : std::uint8_t((ca.a * (8 - mod) + cb.a * mod) / 8);
            }
        }
    }
};
} // namespace

// The destination must hold width x height x 4 bytes, with no gap between rows.
bool DecompressPVRTC(int format, int width, int height, const std::uint8_t* source, std::uint8_t* destination)
{
    if (!IsPVRTCFormat(format) || !IsPowerOfTwo(width) || !IsPowerOfTwo(height))
        return false;
    const bool twoBits = format == kTexFormatPVRTC_RGB2 || format == kTexFormatPVRTC_RGBA2;
    const int wordWidth = twoBits ? 8 : 4;
    // At least 2 x 2 words; smaller images are decoded whole and cut.
    const int paddedWidth = std::max(width, 2 * wordWidth);
    const int paddedHeight = std::max(height, 2 * kWordHeight);
    const bool padded = paddedWidth != width || paddedHeight != height;
    // A 4 x 4 image in 4 bpp is decoded as 8 x 8 pixels in scratch, which reads 2 x 2 words or 32
    // source bytes; only its top left 4 x 4 pixels are then copied out.
    std::vector<std::uint8_t> scratch(padded ? std::size_t(paddedWidth) * paddedHeight * 4 : 0);

    const Decoder decoder{wordWidth,     paddedWidth / wordWidth, paddedHeight / kWordHeight,
                          paddedWidth,   source,                  padded ? scratch.data() : destination};
    for (int y = 0; y < decoder.wordsY; ++y)
        for (int x = 0; x < decoder.wordsX; ++x)
            decoder.DecodeWindow(x, y);

    if (padded)
        for (int y = 0; y < height; ++y)
            std::memcpy(destination + std::size_t(y) * width * 4, scratch.data() + std::size_t(y) * paddedWidth * 4,
                        std::size_t(width) * 4);
    return true;
}

bool DecompressPVRTCWithStride(int format, int width, int height, const std::uint8_t* source,
                               std::uint8_t* destination, int, int, int)
{
    return DecompressPVRTC(format, width, height, source, destination);
}
