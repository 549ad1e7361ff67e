#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioClipCallbacks.h"
#include "Runtime/Audio/AudioDownload.h"
#include "tests/Runtime/Audio/AudioClipTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

// A download whose bytes and progress the test sets; it counts its references.
class FakeAudioDownload final : public AudioDownload
{
public:
    explicit FakeAudioDownload(std::string url) : url(std::move(url)) {}

    void Retain() override { ++references; }
    void Release() override { --references; }
    const std::uint8_t* GetPartialData() const override { return bytes.data(); }
    std::size_t GetPartialSize() const override { return bytes.size(); }
    void LockPartialData() override { ++locks; }
    void UnlockPartialData() override { --locks; }
    float GetProgress() const override { return progress; }
    const char* GetUrl() const override { return url.c_str(); }
    int GetType() const override { return type; }

    std::string url;
    std::vector<std::uint8_t> bytes;
    float progress = 0.0f;
    int type = 1;
    int references = 1;
    int locks = 0;
};

namespace
{
struct OpenedFile
{
    audiokit::Result result = audiokit::Ok;
    unsigned size = 0;
    void* handle = nullptr;
};

OpenedFile Open(FakeAudioDownload& download)
{
    OpenedFile file;
    void* userData = &download;
    file.result = WWWFileOpen(download.GetUrl(), 0, &file.size, &file.handle, &userData);
    return file;
}
} // namespace

// Downloads outlive the fixture's clips, as the clips hold them.
class AudioClipDownloadTest : public AudioClipTestBase
{
protected:
    FakeAudioDownload& NewDownload(const std::string& url) { return m_Downloads.emplace_back(url); }

    AudioClip* Download(FakeAudioDownload& download, bool stream, int type = 0)
    {
        AudioClip* clip = CreateAudioClipFromDownload(download, false, stream, type);
        if (clip != nullptr)
            Keep(clip);
        return clip;
    }

    std::list<FakeAudioDownload> m_Downloads;
};

TEST(AudioDownloadTypes, TheExtensionTellsTheTypeWhateverItsCase)
{
    const struct
    {
        const char* extension;
        int type;
    } cases[] = {{"mp3", 13}, {"MP3", 13}, {"mp2", 13}, {"Wav", 20}, {"it", 10}, {"xm", 21},
                 {"s3m", 17}, {"mod", 12}, {"ogg", 0},  {"", 0},     {"mp3?x=1", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(GetAudioTypeFromExtension(c.extension), c.type) << c.extension;
}

TEST_F(AudioClipDownloadTest, AUrlWithoutAKnownExtensionNeedsAType)
{
    for (const char* url : {"http://host/song.mp3?x=1", "http://host.com/song"})
    {
        LogCapture log;
        FakeAudioDownload& download = NewDownload(url);
        EXPECT_EQ(Download(download, false), nullptr) << url;
        EXPECT_TRUE(log.Contains(std::string("Unable to determine the audio type from the URL (") + url +
                                 ") . Please specify the type."))
            << url;
        EXPECT_EQ(download.references, 1) << url;
        EXPECT_EQ(download.GetAudioClip(), nullptr) << url;
    }
    FakeAudioDownload& typed = NewDownload("http://host/song");
    EXPECT_NE(Download(typed, false, audiokit::SoundTypeWav), nullptr);
}

TEST_F(AudioClipDownloadTest, CachedDownloadsAndOggAreRefused)
{
    LogCapture log;
    FakeAudioDownload& download = NewDownload("http://host/a.wav");
    download.type = AudioDownload::kCachedDownload;
    EXPECT_EQ(Download(download, false), nullptr);
    EXPECT_TRUE(log.Contains("WWWCached data can only be accessed using the assetBundle property!"));
    EXPECT_EQ(GetOggVorbisFromDownload(download), nullptr);
    EXPECT_TRUE(log.Contains("Streaming of 'ogg' on this platform is not supported"));
}

TEST_F(AudioClipDownloadTest, ASampleIsReadyOnlyOnceTheWholeFileArrived)
{
    FakeAudioDownload& download = NewDownload("http://host/Song.WAV");
    download.bytes = MakeWav16(std::vector<std::int16_t>(800, 1000), 1, 8000);
    download.progress = 0.999f;
    AudioClip* clip = Download(download, false);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetType(), audiokit::SoundTypeWav);
    EXPECT_EQ(download.references, 2);
    EXPECT_EQ(download.GetAudioClip(), clip);
    EXPECT_FALSE(clip->IsReadyToPlay());
    EXPECT_EQ(clip->GetLoadState(), AudioClip::kNotLoaded);
    download.progress = 1.0f;
    EXPECT_TRUE(clip->IsReadyToPlay());
    EXPECT_EQ(clip->GetSampleCount(), 800u);
    EXPECT_TRUE(clip->CreateChannel());
    EXPECT_EQ(download.locks, 0);
}

TEST_F(AudioClipDownloadTest, AStreamStartsWithWhatArrivedAndRestartsForEachPlay)
{
    FakeAudioDownload& download = NewDownload("http://host/song.wav");
    download.bytes = MakeWav16(std::vector<std::int16_t>(800, 1000), 1, 8000);
    download.progress = 0.5f;
    AudioClip* clip = Download(download, true);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsReadyToPlay());
    EXPECT_EQ(clip->CalculateSoundMode() & audiokit::mode::CreateStream, audiokit::mode::CreateStream);
    const audiokit::Channel first = clip->CreateChannel();
    ASSERT_TRUE(first);
    const audiokit::Sound firstSound = clip->GetSound();
    audiokit::Channel second = clip->CreateChannel();
    ASSERT_TRUE(second);
    EXPECT_FALSE(clip->GetSound() == firstSound);
    unsigned position = 1;
    second.getPosition(&position, audiokit::TimePcm);
    EXPECT_EQ(position, 0u);
}

TEST_F(AudioClipDownloadTest, OpenEstimatesTheSizeAndReadsStopAtWhatArrived)
{
    FakeAudioDownload& download = NewDownload("http://host/a.mp3");
    EXPECT_EQ(Open(download).result, audiokit::ErrNotReady);
    download.bytes.assign(100000, 7);
    download.progress = 0.25f;
    OpenedFile file = Open(download);
    ASSERT_EQ(file.result, audiokit::Ok);
    EXPECT_EQ(file.size, 400000u);

    std::vector<std::uint8_t> buffer(80000);
    unsigned got = 0;
    EXPECT_EQ(WWWFileRead(file.handle, buffer.data(), 80000, &got, &download), audiokit::Ok);
    EXPECT_EQ(got, 80000u);
    EXPECT_EQ(WWWFileRead(file.handle, buffer.data(), 80000, &got, &download), audiokit::ErrEndOfFile);
    EXPECT_EQ(got, 20000u);
    // Without an owning clip, or for a stream, nothing can seek.
    EXPECT_EQ(WWWFileSeek(file.handle, 0, &download), audiokit::ErrSeekFailed);
    EXPECT_EQ(WWWFileClose(file.handle, &download), audiokit::Ok);
    EXPECT_EQ(download.locks, 0);

    // No progress yet: the bytes arrived are the estimate.
    download.progress = 0.0f;
    file = Open(download);
    EXPECT_EQ(file.size, 100000u);
    WWWFileClose(file.handle, &download);
    void* userData = &download;
    unsigned size = 0;
    EXPECT_EQ(WWWFileOpen(nullptr, 0, &size, &file.handle, &userData), audiokit::ErrInvalidParameter);
    EXPECT_EQ(WWWFileRead(nullptr, buffer.data(), 1, &got, &download), audiokit::ErrInvalidParameter);
    EXPECT_EQ(WWWFileSeek(nullptr, 0, &download), audiokit::ErrInvalidParameter);
    EXPECT_EQ(WWWFileClose(nullptr, &download), audiokit::ErrInvalidParameter);
}

TEST_F(AudioClipDownloadTest, AClipLetsGoOfTheDownloadButNotOfALaterOwner)
{
    FakeAudioDownload& download = NewDownload("http://host/a.wav");
    AudioClip* first = Download(download, false);
    AudioClip* second = Download(download, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(download.references, 3);
    m_Clips.erase(m_Clips.begin());
    DestroyObjectLocked(first);
    EXPECT_EQ(download.references, 2);
    EXPECT_EQ(download.GetAudioClip(), second);
    m_Clips.clear();
    DestroyObjectLocked(second);
    EXPECT_EQ(download.GetAudioClip(), nullptr);
    EXPECT_EQ(download.references, 1);
}
