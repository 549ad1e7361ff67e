/*
 * Checks the two halves of voice input: the encoder that turns 16-bit samples into Speex packets,
 * and the queue that fills buffers from a capture source and hands them to a callback. The
 * encoder's output is decoded again with the Speex library, and the queue replays a generated WAV
 * file. The capture source is a static setting, so each queue test resets it after stopping its
 * queue.
 */
#include "Frameworks/media/AudioInputQueue.h"
#include "Frameworks/media/SpeexPacketEncoder.h"

#include "External/audiokit/output/Wav.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>
#include <speex/speex.h>

#include <cmath>
#include <array>
#include <future>
#include <thread>

namespace media {
namespace {

// The amplitude is a fraction of full scale and has to stay within 1, or the cast would leave the
// 16-bit range. A step of 0.2 radians gives about 31 samples per cycle, near 509 Hz at 16 kHz.
std::vector<std::int16_t> sine(std::size_t count, float amplitude)
{
    std::vector<std::int16_t> samples(count);
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>(amplitude * 32767 * std::sin(static_cast<double>(i) * 0.2));
    return samples;
}

TEST(SpeexPacketEncoderTest, HalfASecondGivesTwentyFiveWidebandPacketsThatDecode)
{
    SpeexPacketEncoder encoder;
    ASSERT_EQ(encoder.frameSize(), 320);
    // 8000 samples divide into exactly 25 frames of 320, so no partial frame is left over.
    const std::vector<std::int16_t> samples = sine(8000, 0.5f);  // 16000 bytes
    std::vector<std::uint8_t> packets;
    encoder.encode(samples.data(), samples.size(), packets);

    void* decoder = speex_decoder_init(speex_lib_get_mode(SPEEX_MODEID_WB));
    SpeexBits bits;
    speex_bits_init(&bits);
    std::size_t offset = 0;
    int count = 0;
    double energy = 0;
    // Each packet is preceded by one byte with its length, so the offset moves on by length + 1.
    // The length is checked against the remaining bytes before the decoder reads them, and a
    // missing or damaged prefix would throw off the count of 25.
    while (offset < packets.size()) {
        const std::size_t length = packets[offset];
        ASSERT_LE(length, 110u);
        ASSERT_LE(offset + 1 + length, packets.size());
        speex_bits_read_from(&bits, reinterpret_cast<char*>(packets.data() + offset + 1), static_cast<int>(length));
        std::array<std::int16_t, 320> frame{};
        ASSERT_EQ(speex_decode_int(decoder, &bits, frame.data()), 0);
        for (const std::int16_t sample : frame)
            energy += static_cast<double>(sample) * sample;
        offset += 1 + length;
        ++count;
    }
    speex_bits_destroy(&bits);
    speex_decoder_destroy(decoder);
    EXPECT_EQ(count, 25);
    // A sine with a peak of about 16383 has a mean square near 1.3e8, so the limit leaves ample
    // room for coding loss.
    EXPECT_GT(energy / (25 * 320), 1e6);  // the tone comes back, not silence
}

TEST(AudioInputQueueTest, ASourceThatCannotBeOpenedIsRefusedAtTheStart)
{
    quorva::test::TemporaryDirectory folder;
    AudioInputQueue::setCaptureSource(folder.file("missing.wav"));
    bool called = false;
    AudioInputQueue queue([&called](AudioInputQueue&, AudioQueueBuffer&, std::uint32_t) { called = true; });
    // A buffer is waiting, so a queue that started by mistake would have something to fill and
    // pass to the callback.
    queue.enqueueBuffer(queue.allocateBuffer(16000));
    std::string error;
    EXPECT_FALSE(queue.start(&error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(queue.isRunning());
    queue.stop();
    AudioInputQueue::setCaptureSource("");
    EXPECT_FALSE(called);
}

TEST(AudioInputQueueTest, ReplaysAFileAsSixteenKilohertzMonoBuffersThenMetersSilence)
{
    quorva::test::TemporaryDirectory folder;
    const std::string path = folder.file("question.wav");
    // One second of loud stereo at 32 kHz: 16000 frames once converted.
    const std::vector<float> stereo(64000, 0.5f);
    ASSERT_TRUE(audiokit::WriteWav(path, stereo, 2, 32000, audiokit::SampleEncoding::Pcm16));
    AudioInputQueue::setCaptureSource(path, false);

    std::promise<std::uint32_t> firstCount;
    std::vector<std::uint32_t> counts;
    std::mutex mutex;
    std::promise<void> done;
    // Runs for each filled buffer and must hand it back at the end, or the queue runs out of
    // buffers. A packet is one 16-bit sample, hence two bytes each, and 0.5 of full scale is about
    // 16384. The limit of 15990 allows for a few samples lost in conversion. A third call would
    // pass the limit again, and the second set_value would throw.
    AudioInputQueue queue([&](AudioInputQueue& q, AudioQueueBuffer& buffer, std::uint32_t packets) {
        std::lock_guard lock(mutex);
        counts.push_back(packets);
        EXPECT_NEAR(buffer.samples[0], 16384, 2);
        EXPECT_EQ(buffer.byteSize, packets * 2u);
        std::uint32_t total = 0;
        for (const std::uint32_t c : counts)
            total += c;
        if (total >= 15990)
            done.set_value();
        q.enqueueBuffer(buffer);
    });
    for (int i = 0; i < AudioInputQueue::kBufferCount; ++i)
        queue.enqueueBuffer(queue.allocateBuffer(16000));
    queue.start();
    ASSERT_EQ(done.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // The end of the file reads as silence.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Silence after the end of the file reaches the level meter but not the callback, so the meter
    // is polled here, with a deadline against hanging.
    while (queue.currentLevel().peakPower != 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    queue.stop();
    AudioInputQueue::setCaptureSource("");

    // The counts are read without the mutex, which relies on stop() having ended the callbacks.
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0], 8000u);
    EXPECT_EQ(queue.currentLevel().peakPower, 0);
    // Zero power has no finite logarithm, so silence is reported as a fixed lowest value.
    EXPECT_EQ(queue.currentLevelDecibels().averagePower, AudioInputQueue::kSilenceDecibels);
}

}  // namespace
}  // namespace media
