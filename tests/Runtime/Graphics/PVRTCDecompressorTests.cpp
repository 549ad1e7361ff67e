/*
 * Checks the PVRTC decoder on small images built word by word. A word is eight bytes: modulation
 * bits first, then two packed colours whose lowest bit selects the mode. The helpers pack opaque
 * colours and lay out words, DecompressPVRTC turns them into tightly packed RGBA bytes, and At
 * reads a pixel back. Most cases use the same colours in all words, so that interpolation between
 * words cannot change the result and the modulation can be judged alone.
 */
#include "Runtime/Graphics/PVRTCDecompressor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Graphics/TextureFormat.h"

namespace
{
// Opaque colours: 5 bits each of red, green, blue (colour A keeps 4 bits of blue).
constexpr std::uint32_t OpaqueA(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    // Bit 15 marks the colour opaque. The mask drops the lowest bit of blue because bit 0 of the
    // word is the mode bit, which tests OR in separately.
    return 0x8000 | r << 10 | g << 5 | (b & 0x1e);
}
constexpr std::uint32_t OpaqueB(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    // Colour B fills the upper half of the word, with its opaque flag in bit 31, and keeps all
    // five bits of blue.
    return 0x80000000u | r << 26 | g << 21 | b << 16;
}

void PutWord(std::vector<std::uint8_t>& data, std::size_t index, std::uint32_t modulation, std::uint32_t colour)
{
    for (int i = 0; i < 4; ++i)
    {
        // Both halves are stored lowest byte first, whatever the byte order of the host.
        data[index * 8 + i] = std::uint8_t(modulation >> (8 * i));
        data[index * 8 + 4 + i] = std::uint8_t(colour >> (8 * i));
    }
}

std::vector<std::uint8_t> UniformImage(int format, int width, int height, std::uint32_t modulation,
                                       std::uint32_t colour)
{
    // ComputeImageSize already includes the minimum grid of words, so small images also get all
    // the words the decoder reads.
    std::vector<std::uint8_t> data(ComputeImageSize(width, height, format));
    for (std::size_t i = 0; i < data.size() / 8; ++i)
        PutWord(data, i, modulation, colour);
    return data;
}

struct Pixel
{
    int r, g, b, a;
    bool operator==(const Pixel&) const = default;
};

Pixel At(const std::vector<std::uint8_t>& rgba, int width, int x, int y)
{
    // Rows are width * 4 bytes with no padding, and y counts rows in the order the decoder writes
    // them.
    const std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}
} // namespace

TEST(PVRTCDecompressor, SolidOpaqueColourStaysSolidInEveryMode)
{
    // Red 31, green 8, blue 31 expand to 255, 66, 255 (colour A widens its 4 bits of blue to the same 31).
    const std::uint32_t colour = OpaqueA(31, 8, 31) | OpaqueB(31, 8, 31);
    // Mixed codes, none of them 2 (punch-through in the 4 bpp alternate mode).
    constexpr std::uint32_t kNoPunchThrough = 0x0f5c3f07;
    // Colours A and B are equal here, so any blend weight must give the same pixel, whichever way
    // the format and mode read the modulation bits.
    for (int format : {kTexFormatPVRTC_RGB4, kTexFormatPVRTC_RGBA4, kTexFormatPVRTC_RGB2, kTexFormatPVRTC_RGBA2})
    {
        for (std::uint32_t modeBit : {0u, 1u})
        {
            const int width = 32, height = 16;
            const std::vector<std::uint8_t> source = UniformImage(format, width, height, kNoPunchThrough, colour | modeBit);
            std::vector<std::uint8_t> out(std::size_t(width) * height * 4);
            ASSERT_TRUE(DecompressPVRTC(format, width, height, source.data(), out.data()));
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(At(out, width, x, y), (Pixel{255, 66, 255, 255}))
                        << "format " << format << " mode " << modeBit << " at " << x << "," << y;
        }
    }
}

TEST(PVRTCDecompressor, ModulationPicksBetweenColoursAandB)
{
    // Each modulation repeats one two-bit code for all 16 pixels of a word: 0x55555555 is code 1
    // everywhere and 0xaaaaaaaa is code 2. Code 1 gives 255 * 3 / 8 = 95 in mode 0 and 255 / 2 =
    // 127 in mode 1, both rounded down.
    struct Case
    {
        std::uint32_t modulation;
        std::uint32_t modeBit;
        Pixel expected;
    } const cases[] = {
        {0x00000000, 0, {0, 0, 0, 255}},       // all A
        {0xffffffff, 0, {255, 255, 255, 255}}, // all B
        {0x55555555, 0, {95, 95, 95, 255}},    // 3/8 of the way
        {0x55555555, 1, {127, 127, 127, 255}}, // 1/2 in the other mode
        {0xaaaaaaaa, 1, {127, 127, 127, 0}},   // punch-through alpha
    };
    const std::uint32_t blackToWhite = OpaqueA(0, 0, 0) | OpaqueB(31, 31, 31);
    for (const Case& c : cases)
    {
        const std::vector<std::uint8_t> source =
            UniformImage(kTexFormatPVRTC_RGBA4, 8, 8, c.modulation, blackToWhite | c.modeBit);
        std::vector<std::uint8_t> out(8 * 8 * 4);
        ASSERT_TRUE(DecompressPVRTC(kTexFormatPVRTC_RGBA4, 8, 8, source.data(), out.data()));
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ(At(out, 8, i % 8, i / 8), c.expected) << std::hex << c.modulation << " pixel " << i;
    }
}

TEST(PVRTCDecompressor, TwoBitDirectModeUsesOneBitPerPixel)
{
    // Word 0 of a 16x8 image: the pixel at its centre (4, 2) reads bit 2*8+4.
    const std::uint32_t blackToWhite = OpaqueA(0, 0, 0) | OpaqueB(31, 31, 31);
    std::vector<std::uint8_t> source = UniformImage(kTexFormatPVRTC_RGB2, 16, 8, 0, blackToWhite);
    // Bit 20 alone is set, so (4, 2) takes colour B. Its neighbours (5, 2) and (4, 3) read bits 21
    // and 28, which are clear, and stay at colour A.
    PutWord(source, 0, 1u << 20, blackToWhite);
    std::vector<std::uint8_t> out(16 * 8 * 4);
    ASSERT_TRUE(DecompressPVRTC(kTexFormatPVRTC_RGB2, 16, 8, source.data(), out.data()));
    EXPECT_EQ(At(out, 16, 4, 2), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(At(out, 16, 5, 2), (Pixel{0, 0, 0, 255}));
    EXPECT_EQ(At(out, 16, 4, 3), (Pixel{0, 0, 0, 255}));
}

TEST(PVRTCDecompressor, WordsAreReadInMortonOrder)
{
    // A 16x8 image has 4x2 words; the pixel at a word's centre has exactly
    // that word's colour A. Word i of the stream gets red 4i.
    std::vector<std::uint8_t> source(ComputeImageSize(16, 8, kTexFormatPVRTC_RGB4));
    // Modulation 0 picks colour A everywhere, and the largest red, 4 * 7 = 28, still fits in five
    // bits.
    for (std::uint32_t i = 0; i < 8; ++i)
        PutWord(source, i, 0, OpaqueA(4 * i, 0, 0) | OpaqueB(0, 0, 0));
    std::vector<std::uint8_t> out(16 * 8 * 4);
    ASSERT_TRUE(DecompressPVRTC(kTexFormatPVRTC_RGB4, 16, 8, source.data(), out.data()));
    // The index interleaves the coordinates with x in the lowest bit: word (3, 0) gives bits 0 and
    // 2, so 5, and word (0, 1) gives bit 1, so 2.
    const int streamIndexOfWord[2][4] = {{0, 1, 4, 5}, {2, 3, 6, 7}};
    for (int wy = 0; wy < 2; ++wy)
        for (int wx = 0; wx < 4; ++wx)
        {
            const int red = 4 * streamIndexOfWord[wy][wx];
            // Five bits widen to eight by repeating the top bits: red 20 from word 5 becomes 160 +
            // 5 = 165.
            EXPECT_EQ(At(out, 16, 4 * wx + 2, 4 * wy + 2).r, (red << 3) | (red >> 2)) << wx << "," << wy;
        }
}

TEST(PVRTCDecompressor, SmallImagesDecodeFromTheMinimumGridAndWriteOnlyTheirPixels)
{
    const std::uint32_t white = OpaqueA(31, 31, 31) | OpaqueB(31, 31, 31);
    // At 4 bits per pixel a 4x4 image would need only one word of 8 bytes, but the grid never goes
    // below 2 x 2 words.
    const std::vector<std::uint8_t> source = UniformImage(kTexFormatPVRTC_RGBA4, 4, 4, 0, white);
    EXPECT_EQ(source.size(), 32u); // 2 x 2 words
    // The 64 bytes of pixels are followed by 16 guard bytes, which would show a decoder writing
    // its full 8x8 grid instead of the 4x4 asked for.
    std::vector<std::uint8_t> out(4 * 4 * 4 + 16, 0x11);
    ASSERT_TRUE(DecompressPVRTC(kTexFormatPVRTC_RGBA4, 4, 4, source.data(), out.data()));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(At(out, 4, i % 4, i / 4), (Pixel{255, 255, 255, 255}));
    for (std::size_t i = 64; i < out.size(); ++i)
        EXPECT_EQ(out[i], 0x11) << "byte " << i << " past the image";
}

TEST(PVRTCDecompressor, RefusesOtherFormatsAndSizesWithoutWriting)
{
    const std::vector<std::uint8_t> source(256, 0xff);
    // The fill value must survive all the calls, so the check at the end also catches a refusal
    // that comes after some pixels were written.
    std::vector<std::uint8_t> out(16 * 16 * 4, 0x22);
    struct Case
    {
        // The cases cover two formats that are not PVRTC, a width that is not a power of two, a
        // zero width and a negative height.
        int format, width, height;
    } const cases[] = {
        {kTexFormatETC_RGB4, 8, 8}, {kTexFormatRGBA32, 8, 8}, {kTexFormatPVRTC_RGB4, 12, 8},
        {kTexFormatPVRTC_RGB4, 0, 8}, {kTexFormatPVRTC_RGB2, 16, -8},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(DecompressPVRTC(c.format, c.width, c.height, source.data(), out.data())) << c.format;
    for (std::uint8_t byte : out)
        ASSERT_EQ(byte, 0x22);
}
