/*
 * Tests how audio clips are made from downloads and how the sound library's file callbacks read
 * the bytes of a download that may still be growing. FakeWWW lets a test set bytes and progress by
 * hand, so each stage of arrival can be held still and examined. The fixture counts on shared
 * ownership: a test holds one reference, clips hold others, and a flag outside the download
 * records its deletion. The tests go from choosing a type, through readiness and streaming, to the
 * callbacks and the release of the download.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioClipCallbacks.h"
#include "Runtime/Streams/WWW.h"
#include "tests/Runtime/Audio/AudioClipTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

// A download whose bytes and progress the test sets; it tells when it is deleted.
class FakeWWW final : public WWW
{
public:
    FakeWWW(std::string url, bool* deleted) : WWW(false, 0), url(std::move(url)), m_Deleted(deleted) {}

    const std::uint8_t* GetData() override { return bytes.data(); }
    const std::uint8_t* GetPartialData() override { return bytes.data(); }
    int GetSize() override { return static_cast<int>(bytes.size()); }
    int GetPartialSize() override { return static_cast<int>(bytes.size()); }
    double GetEstimatedTimeLeft() override { return 0.0; }
    // Counts open partial reads. Tests expect 0 at the end, which shows that each BeginPartialRead
    // was paired with an EndPartialRead.
    void BeginPartialRead() override { ++locks; }
    void EndPartialRead() override { --locks; }
    void Cancel() override {}
    // An exact comparison, so 0.999 still counts as unfinished and a test has to set 1.0 itself.
    bool IsDone() override { return progress == 1.0f; }
    float GetProgress() override { return progress; }
    float GetUploadProgress() override { return 1.0f; }
    const char* GetError() override { return nullptr; }
    const std::string& GetUrl() const override { return url; }
    bool IsReadyForAccess() override { return IsDone(); }
    bool IsDownloaded() override { return IsDone(); }
    int FinishWebStream() override { return 0; }
    int GetExpectedSize() override { return GetSize(); }
    void BlockUntilDone() override {}
    int GetType() const override { return type; }

    std::string url;
    std::vector<std::uint8_t> bytes;
    float progress = 0.0f;
    int type = kWWWTypePlatform;
    int locks = 0;

private:
    // Private, so a test cannot delete the download or put it on the stack, and it goes through
    // Release. The flag it writes lies outside the object and can be read afterwards.
    ~FakeWWW() override { *m_Deleted = true; }

    bool* m_Deleted;
};

namespace
{
struct OpenedFile
{
    audiokit::Result result = audiokit::Ok;
    unsigned size = 0;
    void* handle = nullptr;
};

// Opens the download as the sound library would, with the WWW passed through the address of a user
// data pointer. Result, size and handle are returned together, so a test can check a failed open
// as well.
OpenedFile Open(WWW& download)
{
    OpenedFile file;
    void* userData = &download;
    file.result = WWWFileOpen(download.GetUrl().c_str(), 0, &file.size, &file.handle, &userData);
    return file;
}
} // namespace

// The test holds a reference to each download until it drops it or the
// fixture ends, after the fixture's clips are destroyed.
class AudioClipDownloadTest : public AudioClipTestBase
{
protected:
    struct HeldDownload
    {
        FakeWWW* www = nullptr;
        // Kept beside the pointer, not in the download, because it is read when www may already
        // point at a deleted object.
        bool deleted = false;
        bool held = true;
    };

    void TearDown() override
    {
        // The base destroys the clips first, while the test's references still keep the downloads
        // alive. The held flag then prevents a second Release of those that a test has dropped
        // itself.
        AudioClipTestBase::TearDown();
        for (HeldDownload& download : m_Downloads)
            if (download.held)
                download.www->Release();
    }

    FakeWWW& NewDownload(const std::string& url)
    {
        // FakeWWW keeps the address of this entry's deleted flag. A std::list does not move its
        // entries when it grows; a vector could, and would leave that address dangling.
        HeldDownload& download = m_Downloads.emplace_back();
        download.www = new FakeWWW(url, &download.deleted);
        download.www->Retain();
        return *download.www;
    }
    // Drops the test's reference; true when that deleted the download.
    bool DropDownload(FakeWWW& www)
    {
        for (HeldDownload& download : m_Downloads)
            if (download.www == &www && download.held)
            {
                // Cleared before the release, so that neither TearDown nor a second call gives the
                // same reference back again.
                download.held = false;
                www.Release();
                return download.deleted;
            }
        return false;
    }
    // Compares addresses without following them, so it can be asked about a download that is
    // already gone. An unknown pointer gives false.
    bool IsDeleted(const FakeWWW* www) const
    {
        for (const HeldDownload& download : m_Downloads)
            if (download.www == www)
                return download.deleted;
        return false;
    }

    // A clip that was created is handed to the fixture to be destroyed at the end. Null means that
    // the download was refused, and there is nothing to keep.
    AudioClip* Download(WWW& download, bool stream, int type = 0)
    {
        AudioClip* clip = CreateAudioClipFromDownload(download, false, stream, type);
        if (clip != nullptr)
            Keep(clip);
        return clip;
    }

    std::list<HeldDownload> m_Downloads;
};

TEST(AudioDownloadTypes, TheExtensionTellsTheTypeWhateverItsCase)
{
    // The extension is compared as a whole, so "mp3?x=1" is not taken for mp3. Type 0 stands for
    // no usable type, and "ogg" gets it too.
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
    // In the first URL the query is still attached to the extension. In the second the last dot
    // belongs to the host name, so what follows it is no extension either.
    for (const char* url : {"http://host/song.mp3?x=1", "http://host.com/song"})
    {
        LogCapture log;
        FakeWWW& download = NewDownload(url);
        EXPECT_EQ(Download(download, false), nullptr) << url;
        EXPECT_TRUE(log.Contains(std::string("Unable to determine the audio type from the URL (") + url +
                                 ") . Please specify the type."))
            << url;
        EXPECT_EQ(download.GetOwnerAudioClip(), nullptr) << url;
        // The refused clip kept no reference.
        EXPECT_TRUE(DropDownload(download)) << url;
    }
    // With the type given, the same kind of URL is accepted without an extension.
    FakeWWW& typed = NewDownload("http://host/song");
    EXPECT_NE(Download(typed, false, audiokit::SoundTypeWav), nullptr);
}

TEST_F(AudioClipDownloadTest, CachedDownloadsAndOggAreRefused)
{
    LogCapture log;
    FakeWWW& download = NewDownload("http://host/a.wav");
    // The reported type is all that marks this fake as a cached download. The URL ends in .wav, so
    // the refusal cannot come from the extension.
    download.type = kWWWTypeCached;
    EXPECT_EQ(Download(download, false), nullptr);
    EXPECT_TRUE(log.Contains("WWWCached data can only be accessed using the assetBundle property!"));
    EXPECT_EQ(GetOggVorbisFromDownload(&download), nullptr);
    EXPECT_TRUE(log.Contains("Streaming of 'ogg' on this platform is not supported"));
}

TEST_F(AudioClipDownloadTest, ASampleIsReadyOnlyOnceTheWholeFileArrived)
{
    FakeWWW& download = NewDownload("http://host/Song.WAV");
    download.bytes = MakeWav16(std::vector<std::int16_t>(800, 1000), 1, 8000);
    // All the bytes are present, but the progress is just short of 1. Readiness therefore follows
    // the progress and not the amount of data.
    download.progress = 0.999f;
    AudioClip* clip = Download(download, false);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetType(), audiokit::SoundTypeWav);
    EXPECT_EQ(download.GetOwnerAudioClip(), clip);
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
    FakeWWW& download = NewDownload("http://host/song.wav");
    download.bytes = MakeWav16(std::vector<std::int16_t>(800, 1000), 1, 8000);
    // Half the progress is enough for a stream, while the sample in the test above had to wait for
    // the end.
    download.progress = 0.5f;
    AudioClip* clip = Download(download, true);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsReadyToPlay());
    EXPECT_EQ(clip->CalculateSoundMode() & audiokit::mode::CreateStream, audiokit::mode::CreateStream);
    const audiokit::Channel first = clip->CreateChannel();
    ASSERT_TRUE(first);
    // Remembered for comparison: the second CreateChannel has to open the stream anew, so the clip
    // then holds a different sound.
    const audiokit::Sound firstSound = clip->GetSound();
    audiokit::Channel second = clip->CreateChannel();
    ASSERT_TRUE(second);
    EXPECT_FALSE(clip->GetSound() == firstSound);
    // Starts at 1 so that the 0 expected below must have been written by getPosition.
    unsigned position = 1;
    second.getPosition(&position, audiokit::TimePcm);
    EXPECT_EQ(position, 0u);
}

TEST_F(AudioClipDownloadTest, OpenEstimatesTheSizeAndReadsStopAtWhatArrived)
{
    FakeWWW& download = NewDownload("http://host/a.mp3");
    // Nothing has arrived yet, so the open reports that it is not ready instead of giving a file
    // of size 0.
    EXPECT_EQ(Open(download).result, audiokit::ErrNotReady);
    download.bytes.assign(100000, 7);
    download.progress = 0.25f;
    OpenedFile file = Open(download);
    ASSERT_EQ(file.result, audiokit::Ok);
    // The size is estimated from the share that has arrived: 100000 bytes at a progress of 0.25
    // give 400000.
    EXPECT_EQ(file.size, 400000u);

    std::vector<std::uint8_t> buffer(80000);
    unsigned got = 0;
    EXPECT_EQ(WWWFileRead(file.handle, buffer.data(), 80000, &got, &download), audiokit::Ok);
    EXPECT_EQ(got, 80000u);
    // The first read took 80000 of the 100000 bytes. The second delivers the remaining 20000 and
    // reports the end of the file in the same call, although the estimated size is larger.
    EXPECT_EQ(WWWFileRead(file.handle, buffer.data(), 80000, &got, &download), audiokit::ErrEndOfFile);
    EXPECT_EQ(got, 20000u);
    // Without an owning clip, or for a stream, nothing can seek.
    EXPECT_EQ(WWWFileSeek(file.handle, 0, &download), audiokit::ErrSeekFailed);
    EXPECT_EQ(WWWFileClose(file.handle, &download), audiokit::Ok);
    EXPECT_EQ(download.locks, 0);

    // No progress yet: the bytes arrived are the estimate.
    download.progress = 0.0f;
    file = Open(download);
    // Dividing by a progress of 0 would give no usable size, so the 100000 bytes that arrived are
    // taken as they are.
    EXPECT_EQ(file.size, 100000u);
    WWWFileClose(file.handle, &download);
    void* userData = &download;
    unsigned size = 0;
    // A null name is refused, and so are null handles in the three calls below, even though the
    // download itself is valid.
    EXPECT_EQ(WWWFileOpen(nullptr, 0, &size, &file.handle, &userData), audiokit::ErrInvalidParameter);
    EXPECT_EQ(WWWFileRead(nullptr, buffer.data(), 1, &got, &download), audiokit::ErrInvalidParameter);
    EXPECT_EQ(WWWFileSeek(nullptr, 0, &download), audiokit::ErrInvalidParameter);
    EXPECT_EQ(WWWFileClose(nullptr, &download), audiokit::ErrInvalidParameter);
}

TEST_F(AudioClipDownloadTest, AClipLetsGoOfTheDownloadButNotOfALaterOwner)
{
    FakeWWW& download = NewDownload("http://host/a.wav");
    AudioClip* first = Download(download, false);
    // The later clip becomes the owner of the download, while the first keeps its own reference to
    // it.
    AudioClip* second = Download(download, false);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The clips keep the download alive.
    EXPECT_FALSE(DropDownload(download));
    // Taken off the fixture's list first, because the test destroys this clip itself and TearDown
    // must not do so again.
    m_Clips.erase(m_Clips.begin());
    DestroyObjectLocked(first);
    // Asserted because the next line reads the download, which must not happen once it is deleted.
    // The owner must still be the second clip, so the first cleared nothing that was no longer its
    // own.
    ASSERT_FALSE(IsDeleted(&download));
    EXPECT_EQ(download.GetOwnerAudioClip(), second);
    m_Clips.clear();
    DestroyObjectLocked(second);
    // The last clip held the last reference, so its end deletes the download. Only the address is
    // used here.
    EXPECT_TRUE(IsDeleted(&download));
}
