/*
 * Plays clips whose data arrives over HTTP from a server inside the test process. A test sets up a
 * route, starts a download with Fetch and wraps it in a clip with ClipOf, either before or after
 * the download has finished. The fixture holds one reference to each download and keeps each clip,
 * and releases them in a fixed order: clips, server, downloads. The tests cover a finished sample,
 * a download with no data yet, and a streamed MP3 that is played twice.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Encoders.h"
#include "PlatformDependent/iPhonePlayer/iPhoneWWW.h"
#include "tests/Runtime/Audio/AudioClipTestSupport.h"
#include "tests/support/LoopbackHttpServer.h"

using quorva::testing::LoopbackHttpServer;

// Clips fed by the shell's download from a loopback server.
class AudioClipWebDownloadTest : public AudioClipTestBase
{
protected:
    void SetUp() override
    {
        AudioClipTestBase::SetUp();
        InstalliPhoneDownloads();
        m_Server.start();
    }
    void TearDown() override
    {
        // The clips let go of their downloads first; a held-back reply ends with the server.
        AudioClipTestBase::TearDown();
        m_Server.stop();
        for (WWW* www : m_Downloads)
            www->Release();
        UninstalliPhoneDownloads();
    }

    // Serves bytes at path in chunks, so the download receives them in pieces.
    void Serve(const std::string& path, const std::vector<std::uint8_t>& bytes)
    {
        LoopbackHttpServer::Reply reply;
        reply.contentType = "application/octet-stream";
        const std::string body(bytes.begin(), bytes.end());
        // A body of 8044 bytes becomes five chunks of 1500 and one of 544.
        for (std::size_t at = 0; at < body.size(); at += 1500)
            reply.chunks.push_back(body.substr(at, 1500));
        m_Server.route("GET", path, reply);
    }
    WWW& Fetch(const std::string& path)
    {
        WWW* www = CreatePlatformWWW(m_Server.url(path), nullptr, 0, WWWHeaders(), false, 0);
        // This reference belongs to the fixture and is given back in TearDown, so the returned WWW
        // stays valid for the whole test.
        www->Retain();
        m_Downloads.push_back(www);
        return *www;
    }
    AudioClip* ClipOf(WWW& download, bool stream)
    {
        AudioClip* clip = CreateAudioClipFromDownload(download, false, stream, 0);
        // Keep dereferences its argument, so a null result is passed back without being kept.
        if (clip != nullptr)
            Keep(clip);
        return clip;
    }

    LoopbackHttpServer m_Server;
    std::vector<WWW*> m_Downloads;
};

TEST_F(AudioClipWebDownloadTest, ADownloadedWavBecomesASampleWithTheServedSamples)
{
    std::vector<std::int16_t> samples(4000);
    // Spreads the values over -10000 to 9999, so misplaced samples would show: index 0 gives
    // -10000 and index 1 gives -9963. The cast to int comes before the subtraction, which would
    // wrap around in the unsigned type.
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<int>(i * 37 % 20000) - 10000);
    Serve("/Tone.WAV", MakeWav16(samples, 2, 8000));
    WWW& download = Fetch("/Tone.WAV");
    // The clip is made before the download is waited for, so it has to cope with data that is
    // still arriving.
    AudioClip* clip = ClipOf(download, false);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(download.GetOwnerAudioClip(), clip);
    download.BlockUntilDone();
    ASSERT_EQ(download.GetError(), nullptr);

    ASSERT_TRUE(clip->IsReadyToPlay());
    EXPECT_EQ(clip->GetType(), audiokit::SoundTypeWav);
    EXPECT_EQ(clip->GetChannelCount(), 2);
    EXPECT_EQ(clip->GetFrequency(), 8000);
    EXPECT_EQ(clip->GetBitsPerSample(), 16);
    // 4000 interleaved samples in two channels are 2000 frames.
    EXPECT_EQ(clip->GetSampleCount(), 2000u);
    // A download clip is no sample to scripts, so the kit's sound is read directly.
    audiokit::Sound sound = clip->GetSound();
    void* first = nullptr;
    void* second = nullptr;
    unsigned firstLength = 0;
    unsigned secondLength = 0;
    const unsigned bytes = static_cast<unsigned>(samples.size() * 2);
    // A lock can return its range in two parts. The check on firstLength makes sure that all 8000
    // bytes lie in the first, since only that part is copied.
    ASSERT_EQ(sound.lock(0, bytes, &first, &second, &firstLength, &secondLength), audiokit::Ok);
    ASSERT_EQ(firstLength, bytes);
    std::vector<std::int16_t> played(samples.size());
    std::memcpy(played.data(), first, bytes);
    // Takes the same pointers and lengths that the lock returned.
    sound.unlock(first, second, firstLength, secondLength);
    EXPECT_EQ(played, samples);
    EXPECT_TRUE(clip->CreateChannel());
}

TEST_F(AudioClipWebDownloadTest, NothingIsReadyBeforeTheFirstBytes)
{
    // The reply is held back, so no byte arrives while the test runs. Stopping the server in
    // TearDown ends the wait.
    m_Server.route("GET", "/late.wav", LoopbackHttpServer::Reply::withBody("RIFF", 200, 60.0));
    for (bool stream : {false, true})
    {
        AudioClip* clip = ClipOf(Fetch("/late.wav"), stream);
        ASSERT_NE(clip, nullptr);
        EXPECT_FALSE(clip->IsReadyToPlay()) << stream;
        EXPECT_FALSE(clip->GetSound()) << stream;
        EXPECT_EQ(clip->GetLoadState(), AudioClip::kNotLoaded) << stream;
    }
}

TEST_F(AudioClipWebDownloadTest, AStreamedMp3PlaysFromTheDownloadAndRestartsForEachPlay)
{
    constexpr int kRate = 44100;
    std::vector<float> tone(kRate / 2);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / kRate));
    Serve("/tone.mp3", audiokit::test::encodeMp3(tone, 1, kRate));
    WWW& download = Fetch("/tone.mp3");
    // Here the download is complete before the clip is made, so the clip must be ready at once.
    download.BlockUntilDone();
    AudioClip* clip = ClipOf(download, true);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetType(), audiokit::SoundTypeMpeg);
    ASSERT_TRUE(clip->IsReadyToPlay());

    audiokit::Channel channel = clip->CreateChannel();
    ASSERT_TRUE(channel);
    channel.setPaused(false);
    m_Manager->Update();
    // Two interleaved output channels of 4096 frames.
    std::vector<float> mix(2 * 4096);
    ASSERT_EQ(m_Manager->GetSystem().render(4096, mix.data()), audiokit::Ok);
    // The tone peaks at 0.5; the lower limit leaves room for encoding loss and mixing while still
    // ruling out silence.
    EXPECT_GT(*std::max_element(mix.begin(), mix.end()), 0.2f);

    // The next play reads the download again from its first byte.
    audiokit::Channel again = clip->CreateChannel();
    ASSERT_TRUE(again);
    // Starts at 1 so that the expected 0 must have been written by the call.
    unsigned position = 1;
    again.getPosition(&position, audiokit::TimePcm);
    EXPECT_EQ(position, 0u);
    again.setPaused(false);
    m_Manager->Update();
    // Cleared so that the peak found below cannot be left over from the first play.
    std::fill(mix.begin(), mix.end(), 0.0f);
    ASSERT_EQ(m_Manager->GetSystem().render(4096, mix.data()), audiokit::Ok);
    EXPECT_GT(*std::max_element(mix.begin(), mix.end()), 0.2f);
}
