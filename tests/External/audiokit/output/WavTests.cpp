/*
 * Tests WAV encoding and decoding in memory, header checks on damaged input, and reading a file
 * back through the capture interface. Most cases start from a file made by EncodeWav and patch
 * bytes at fixed offsets. They rely on its plain 44-byte layout: the format chunk's size at 16,
 * its body from 20 to 35, the data chunk at 36 and the samples from 44.
 */
#include "External/audiokit/output/Wav.h"
#include "External/audiokit/output/WavCapture.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstring>

namespace audiokit {
namespace {

// Three stereo frames. They include -1.0, the lowest PCM value, but not +1.0, which signed PCM
// cannot hold exactly.
const std::vector<float> kSamples{0.0f, 0.5f, -0.5f, 0.25f, -1.0f, 0.75f};

TEST(Wav, RoundTripsEveryEncodingWithinItsResolution) {
    const struct {
        SampleEncoding encoding;
        // Each PCM tolerance allows at least one step of its encoding, such as 1/128 for 8 bits.
        // Float must come back exactly.
        float tolerance;
    } cases[] = {{SampleEncoding::Pcm8, 1.0f / 128}, {SampleEncoding::Pcm16, 1.0f / 32768},
                 {SampleEncoding::Pcm24, 1e-6f}, {SampleEncoding::Pcm32, 1e-6f},
                 {SampleEncoding::Float32, 0.0f}};
    for (const auto& c : cases) {
        const auto bytes = EncodeWav(kSamples, 2, 22050, c.encoding);
        const WavSamples wav = decodeWav(bytes);
        ASSERT_TRUE(wav.ok) << wav.error;
        EXPECT_EQ(wav.rate, 22050);
        EXPECT_EQ(wav.channels, 2);
        ASSERT_EQ(wav.samples.size(), kSamples.size());
        for (std::size_t i = 0; i < kSamples.size(); ++i)
            EXPECT_NEAR(wav.samples[i], kSamples[i], c.tolerance) << "encoding " << static_cast<int>(c.encoding);
    }
}

TEST(Wav, ReadsTheExtensibleHeader) {
    std::vector<std::uint8_t> bytes = EncodeWav(kSamples, 2, 8000, SampleEncoding::Pcm16);
    // Rebuild the format chunk as the 40-byte extensible form with PCM's GUID.
    std::vector<std::uint8_t> fmt(bytes.begin() + 20, bytes.begin() + 36);
    // The two bytes form the tag 0xFFFE, low byte first, which marks the extensible form.
    fmt[0] = 0xFE;
    fmt[1] = 0xFF;
    const std::uint8_t extension[24] = {22, 0, 16, 0, 3, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), extension, extension + 24);
    std::vector<std::uint8_t> file(bytes.begin(), bytes.begin() + 16);
    // The new chunk size: the 16 original bytes plus the 24 added ones.
    file.insert(file.end(), {40, 0, 0, 0});
    file.insert(file.end(), fmt.begin(), fmt.end());
    file.insert(file.end(), bytes.begin() + 36, bytes.end());
    const WavSamples wav = decodeWav(file);
    ASSERT_TRUE(wav.ok) << wav.error;
    EXPECT_NEAR(wav.samples[1], 0.5f, 1e-4f);
}

// Takes the vector by value, so the good file stays intact for the other cases and calls can be
// nested.
std::vector<std::uint8_t> withByte(std::vector<std::uint8_t> bytes, std::size_t at, std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

TEST(Wav, RejectsMalformedHeadersWithoutReadingPastTheData) {
    const auto good = EncodeWav(kSamples, 2, 22050, SampleEncoding::Pcm16);
    // Sizes and rates are little-endian, so a patch to the last byte of a field makes it huge:
    // 0x7F at 19 or 27 gives more than two billion. Bytes 20, 22 to 23 and 34 hold the format tag,
    // the channel count and the bit depth.
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not RIFF", withByte(good, 0, 'X')},
        {"header only", {good.begin(), good.begin() + 12}},
        {"format chunk cut", {good.begin(), good.begin() + 30}},
        {"format size past the end", withByte(good, 19, 0x7F)},
        {"zero channels", withByte(withByte(good, 22, 0), 23, 0)},
        {"absurd rate", withByte(good, 27, 0x7F)},
        {"unsupported bit depth", withByte(good, 34, 12)},
        {"compressed format tag", withByte(good, 20, 2)},
        {"no data chunk", {good.begin(), good.begin() + 36}},
    };
    for (const auto& c : cases) {
        const WavInfo info = parseWav(c.bytes);
        EXPECT_FALSE(info.ok) << c.what;
        EXPECT_FALSE(info.error.empty()) << c.what;
    }
}

TEST(Wav, CutsADataChunkThatClaimsMoreThanTheFileHolds) {
    auto bytes = EncodeWav(kSamples, 2, 22050, SampleEncoding::Pcm16);
    bytes[43] = 0x7F;  // data size far past the end
    bytes.pop_back();  // and a torn last frame
    const WavInfo info = parseWav(bytes);
    ASSERT_TRUE(info.ok) << info.error;
    // Of the 12 sample bytes 11 are left, and at 4 bytes a frame that makes two whole frames. A
    // data size that is too large is cut down, not refused.
    EXPECT_EQ(info.frames, 2u);
}

TEST(Wav, FileRoundTripAndCaptureEndsAfterTheLastFrame) {
    quorva::test::TemporaryDirectory dir;
    ASSERT_TRUE(WriteWav(dir.file("in.wav"), kSamples, 2, 16000));
    std::string error;
    auto capture = OpenCapture(dir.file("in.wav"), 44100, 2, &error);
    ASSERT_TRUE(capture) << error;
    // The file's own rate wins over the 44100 that was asked for, so the caller has to read it
    // back.
    EXPECT_EQ(capture->rate(), 16000);
    float frames[8] = {};
    EXPECT_EQ(capture->read(frames, 2), 2);
    EXPECT_EQ(frames[3], 0.25f);
    // Only one of the three frames is left, so the read comes up short. The next one returns 0,
    // which marks the end.
    EXPECT_EQ(capture->read(frames, 4), 1);
    EXPECT_EQ(frames[1], 0.75f);
    EXPECT_EQ(capture->read(frames, 4), 0);

    EXPECT_FALSE(OpenCapture(dir.file("missing.wav"), 44100, 2, &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace audiokit
