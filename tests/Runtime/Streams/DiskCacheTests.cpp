/*
 * Tests the on-disk cache for downloaded bundles, from its small text files to complete streams
 * decoded into it. An entry is a folder whose name is a hash of URL and version; it holds the
 * decoded files and an "__info" file with the last use and the file names. Downloads are written
 * under a Temp folder and appear in the cache once complete. The fixture points the folder queries
 * at a private directory, so nothing touches the user's real cache. Scanning and decoding run on
 * other threads, so tests wait for them before looking at the disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "Runtime/Streams/CacheFiles.h"
#include "Runtime/Streams/CachingManager.h"
#include "Runtime/Streams/MirunWebStream.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/File.h"
#include "Runtime/Utilities/NoBackupFlag.h"
#include "tests/Runtime/Streams/StreamTestData.h"
#include "tools/streams/StreamDataWriter.h"

namespace
{
// The folder hooks are plain functions without a context argument, so the path of the current test
// has to sit in static storage.
std::string& CachesFolder()
{
    static std::string folder;
    return folder;
}

// Answers with the same folder whichever directory is asked for, so every lookup lands inside the
// test's own tree.
std::string QueryFolder(SearchPathDirectory)
{
    return CachesFolder();
}

std::string NoBundle()
{
    return std::string();
}

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

// Each test gets its own caches folder.
class DiskCacheTests : public testing::Test
{
protected:
    // Process ID and test name keep parallel runs apart. The folder is removed first in case an
    // earlier run with the same ID was cut short. The hooks are set before the test body creates a
    // cache manager, which looks up its folder through them.
    void SetUp() override
    {
        m_Folder =
            std::filesystem::temp_directory_path() / ("quorva_cache_" + std::to_string(::getpid()) + "_" +
                                                      testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder);
        CachesFolder() = m_Folder.string();
        SetHostFolderQueries(NoBundle, QueryFolder);
    }
    // The hooks are cleared before the folder is deleted, so later code cannot be sent to a path
    // that no longer exists.
    void TearDown() override
    {
        SetHostFolderQueries(nullptr, nullptr);
        std::filesystem::remove_all(m_Folder);
    }

    std::filesystem::path Root() const { return m_Folder / "MirunCache"; }

    std::filesystem::path m_Folder;
};

TEST_F(DiskCacheTests, FolderNamesIgnoreTheQueryAndVersionZero)
{
    // The query string is cut off before hashing, so links that differ only in parameters after
    // the "?" share an entry. The version does count.
    EXPECT_EQ(GetCacheFolderName("http://host/a.mirun3d?x=1", 3), GetCacheFolderName("http://host/a.mirun3d", 3));
    EXPECT_NE(GetCacheFolderName("http://host/a.mirun3d", 3), GetCacheFolderName("http://host/a.mirun3d", 0));
    // SHA-1 of "abc".
    EXPECT_EQ(GetCacheFolderName("abc", 0), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // A non-zero version is added to the URL as "@2" before hashing, while version 0 adds nothing,
    // which is why the plain hash of "abc" appears above.
    EXPECT_EQ(GetCacheFolderName("abc", 2), GetCacheFolderName("abc@2", 0));
}

TEST_F(DiskCacheTests, EntryInfoRoundTripsAndRejectsDamage)
{
    const std::filesystem::path folder = m_Folder / "entry";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(WriteEntryInfo(folder.string(), {"CAB-a", "CAB-b"}, 1500000000));
    int time = 0;
    std::vector<std::string> names;
    ASSERT_TRUE(ReadEntryInfo(folder.string(), time, &names));
    EXPECT_EQ(time, 1500000000);
    EXPECT_EQ(names, (std::vector<std::string>{"CAB-a", "CAB-b"}));

    struct Case
    {
        const char* text;
        bool accepted;
    };
    // The format is a first line of -1, the last use, the number of files and their names, one per
    // line. Refused are another first line, fewer names than announced, and names that contain a
    // path or equal one of the cache's own files. The two cases with a count of 0 show that a line
    // has to follow it.
    for (Case c : {Case{"1\n1500000000\n2\na\nb\n", false}, Case{"-1\n15\n2\na\n", false}, Case{"-1\n15\n0\n", false},
                   Case{"-1\n15\n0\nx\n", true}, Case{"-1\n15\n1\n../escape\n", false},
                   Case{"-1\n15\n1\n__lock\n", false}, Case{"-1\n15\n1\nsub/name\n", false}})
    {
        WriteText(folder / "__info", c.text);
        EXPECT_EQ(ReadEntryInfo(folder.string(), time, &names), c.accepted) << c.text;
    }
}

TEST_F(DiskCacheTests, CacheInfoFormat)
{
    CacheInfo info;
    info.expirationTime = 1700000000;
    info.oldestLastUse = 1600000000;
    EXPECT_EQ(FormatCacheInfo(info), "1700000000\n1\n1600000000\n");
    CacheInfo read;
    // The three lines are the expiration time, a 1 and the oldest last use. The first may stand
    // alone, but a second line needs a third, and a 0 in its place is refused.
    EXPECT_TRUE(ParseCacheInfo("1700000000\n1\n1600000000\n", read));
    EXPECT_EQ(read.oldestLastUse, 1600000000);
    EXPECT_TRUE(ParseCacheInfo("1700000000\n", read));
    EXPECT_EQ(read.expirationTime, 1700000000);
    EXPECT_FALSE(ParseCacheInfo("1700000000\n1\n", read));
    EXPECT_FALSE(ParseCacheInfo("1700000000\n0\n5\n", read));
    EXPECT_FALSE(ParseCacheInfo("", read));
}

TEST_F(DiskCacheTests, ExpirationDelayIsCapped)
{
    NamedCache cache(CachingManager::kUnlimitedSpace);
    cache.Open("Shared", false);
    // The warning goes to standard output, so it is captured to check that an excessive value is
    // reported as well as reduced.
    testing::internal::CaptureStdout();
    cache.SetExpirationDelay(20000000);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Cache expiration may not be higher then 12960000"),
              std::string::npos);
    EXPECT_EQ(cache.GetExpirationDelay(), 12960000);
}

TEST_F(DiskCacheTests, FreeingSpaceEvictsTheLeastRecentlyUsedEntryFirst)
{
    const int now = CurrentCacheTime();
    const std::filesystem::path a = Root() / "Shared" / "a";
    const std::filesystem::path b = Root() / "Shared" / "b";
    for (const auto& [folder, time] : {std::pair{a, now - 100}, std::pair{b, now - 10}})
    {
        std::filesystem::create_directories(folder);
        WriteEntryInfo(folder.string(), {"x"}, time);
    }
    NamedCache cache(1000);
    cache.Open("Shared", false);
    // The newer entry is added first, so finding the older one at the front shows that the list is
    // ordered by the stored last use and not by insertion.
    cache.AddEntry(b.string(), 450);
    cache.AddEntry(a.string(), 450);
    EXPECT_EQ(cache.GetEntries().front().path, a.string());
    // 900 of 1000 bytes are in use, so 100 are free. Deleting the older entry frees 450 more, and
    // 550 is enough for the 500 asked for, so the newer one stays.
    EXPECT_TRUE(cache.FreeSpace(500));
    EXPECT_FALSE(std::filesystem::exists(a));
    EXPECT_TRUE(std::filesystem::exists(b));
    EXPECT_EQ(cache.GetBytesOccupied(), 450);
    // More than the whole cache can hold, so no amount of deleting would help and the call fails.
    EXPECT_FALSE(cache.FreeSpace(1001));
}

TEST_F(DiskCacheTests, ExpiredEntriesAreDeletedWhenAdded)
{
    const std::filesystem::path old = Root() / "Shared" / "old";
    std::filesystem::create_directories(old);
    // Last used ten seconds longer ago than the greatest delay allows, so the entry is expired
    // whatever delay is set.
    WriteEntryInfo(old.string(), {"x"}, CurrentCacheTime() - kMaxCacheExpirationDelay - 10);
    NamedCache cache(CachingManager::kUnlimitedSpace);
    cache.Open("Shared", false);
    cache.AddEntry(old.string(), 10);
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_EQ(cache.GetBytesOccupied(), 0);
}

TEST_F(DiskCacheTests, ScanAccountsEntriesAndWritesTheInfoInTheCacheFolder)
{
    const std::string folder = GetCacheFolderName("http://host/b", 1);
    const std::filesystem::path entry = Root() / "Shared" / folder;
    // The entry is written by hand before the manager exists, because the manager's scan is what
    // has to discover it.
    WriteText(entry / "CAB-data", std::string(300, 'd'));
    WriteEntryInfo(entry.string(), {"CAB-data"}, CurrentCacheTime());
    CachingManager manager;
    // The scan runs in the background; sizes and entries are complete only after this wait.
    manager.GetCurrentCache().WaitForScan();
    EXPECT_TRUE(manager.GetCurrentCache().IsReady());
    // The entry's own info file counts towards the space used, along with the 300 bytes of data.
    EXPECT_EQ(manager.GetCurrentCache().GetBytesOccupied(),
              300 + static_cast<int64_t>(std::filesystem::file_size(entry / "__info")));
    EXPECT_TRUE(std::filesystem::exists(Root() / "Shared" / "__info"));
    EXPECT_FALSE(std::filesystem::exists(Root() / "__info"));
    EXPECT_TRUE(manager.IsVersionCached("http://host/b?q", 1));
    EXPECT_FALSE(manager.IsVersionCached("http://host/b", 2));
    EXPECT_TRUE(manager.MarkAsUsed("http://host/b", 1));
    EXPECT_TRUE(manager.GetCurrentCache().Clean());
    EXPECT_FALSE(std::filesystem::exists(entry));
}

TEST_F(DiskCacheTests, TempFoldersAreCleanedAndLinksNeverFollowed)
{
    const std::filesystem::path outside = m_Folder / "outside";
    WriteText(outside / "keep", "keep");
    const std::string temp = CreateTempCacheFolder();
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(std::filesystem::path(temp).filename().string().size(), 32u);
    // A lock file alone must not protect a left-over folder from the cleanup.
    WriteText(std::filesystem::path(temp) / "__lock", "");
    // Deleting the folder must remove the link itself and leave its target alone. A delete that
    // went through the link would take the "keep" file outside with it.
    std::filesystem::create_directory_symlink(outside, std::filesystem::path(temp) / "link");
    CleanupTempFolders();
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_TRUE(std::filesystem::exists(outside / "keep"));
}

namespace
{
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Downloads the web stream into the cache and waits until it is done.
std::string CacheStream(const std::vector<uint8_t>& file, const std::string& url, int version)
{
    // The stream is reference counted, so the test holds its own reference while it works.
    MirunWebStream* stream = new MirunWebStream(url, version);
    stream->Retain();
    stream->FeedDownloadedData(file.data(), static_cast<int>(file.size()), true);
    stream->WaitForThreadAndUpdate();
    // Copied before Release, since the stream may be destroyed by that call.
    const std::string error = stream->GetError();
    stream->Release();
    return error;
}
} // namespace

TEST_F(DiskCacheTests, StreamsDecodeIntoACacheEntry)
{
    // Covers a large file, one of two bytes and an empty one, which must still be created on disk.
    const std::vector<PackedFile> files = {
        {"CAB-big", StreamTestPattern(250000)}, {"CAB-small", {'h', 'i'}}, {"CAB-empty", {}}};
    GetCachingManager().GetCurrentCache().WaitForScan();
    // Both rounds use the same URL and version, so the second also replaces the entry left by the
    // first.
    for (bool compressed : {true, false})
    {
        SCOPED_TRACE(compressed);
        MirunWebStream* stream = new MirunWebStream("http://host/bundle?x", 4);
        stream->Retain();
        const std::vector<uint8_t> file = WriteWebStream(files, compressed);
        testing::internal::CaptureStdout();
        stream->FeedDownloadedData(file.data(), static_cast<int>(file.size()), true);
        stream->WaitForThreadAndUpdate();
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_EQ(stream->GetError(), "");
        // The stream holds one level, offered once the download is complete and the entry is in
        // place.
        EXPECT_EQ(stream->GetReadyLevelCount(), 1);
        EXPECT_EQ(stream->GetFileStream()->GetKind(),
                  compressed ? FileStream::kCompressedDiskCache : FileStream::kUncompressedDiskCache);
        stream->Release();

        const std::filesystem::path entry = Root() / "Shared" / GetCacheFolderName("http://host/bundle", 4);
        EXPECT_NE(console.find("http://host/bundle?x cached to " + entry.string()), std::string::npos);
        const std::string big = ReadFile(entry / "CAB-big");
        EXPECT_EQ(std::vector<uint8_t>(big.begin(), big.end()), files[0].bytes);
        EXPECT_EQ(ReadFile(entry / "CAB-small"), "hi");
        EXPECT_TRUE(std::filesystem::exists(entry / "CAB-empty"));
        EXPECT_TRUE(GetCachingManager().IsVersionCached("http://host/bundle", 4));
        // Nothing may stay behind in the temporary folder after the entry has been moved to its
        // final place.
        EXPECT_TRUE(std::filesystem::is_empty(Root() / "Temp"));
    }
}

TEST_F(DiskCacheTests, RefusedStreamsLeaveNoEntry)
{
    GetCachingManager().GetCurrentCache().WaitForScan();
    // The file name comes from the downloaded data. Accepting it would let a stream write outside
    // its entry, which the check on "escape" further down rules out.
    EXPECT_EQ(CacheStream(WriteWebStream({{"../escape", {'x'}}}, false), "http://host/bad", 1),
              "Couldn't write to cache file!");
    // "__info" is the cache's own file in an entry, so a bundle may not bring one.
    EXPECT_EQ(CacheStream(WriteWebStream({{"__info", {'x'}}}, true), "http://host/bad", 1),
              "Couldn't write to cache file!");
    // A second file of the same name would overwrite the first in the entry.
    EXPECT_EQ(CacheStream(WriteWebStream({{"CAB-twice", StreamTestPattern(3000)}, {"CAB-twice", {'x'}}}, false),
                          "http://host/bad", 1),
              "Couldn't write to cache file!");
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "escape"));
    EXPECT_FALSE(GetCachingManager().IsVersionCached("http://host/bad", 1));
    EXPECT_TRUE(std::filesystem::is_empty(Root() / "Temp"));

    NamedCache& cache = GetCachingManager().GetCurrentCache();
    // 1000 bytes cannot fit into 100. The manager is shared by the whole process, so the limit is
    // lifted again at the end.
    cache.SetMaximumSpace(100);
    EXPECT_EQ(CacheStream(WriteWebStream({{"CAB-big", StreamTestPattern(1000)}}, false), "http://host/full", 1),
              "Not enough space in cache to write file.");
    cache.SetMaximumSpace(CachingManager::kUnlimitedSpace);
}

TEST_F(DiskCacheTests, ASecondDownloadOfTheSameVersionReplacesTheEntry)
{
    GetCachingManager().GetCurrentCache().WaitForScan();
    testing::internal::CaptureStdout();
    EXPECT_EQ(CacheStream(WriteWebStream({{"CAB-a", {'o', 'l', 'd'}}}, true), "http://host/same", 2), "");
    EXPECT_EQ(CacheStream(WriteWebStream({{"CAB-b", {'n', 'e', 'w'}}}, false), "http://host/same", 2), "");
    testing::internal::GetCapturedStdout();
    const std::filesystem::path entry = Root() / "Shared" / GetCacheFolderName("http://host/same", 2);
    // The new entry replaces the old folder as a whole. Were the files merged, CAB-a would still
    // be there although the new bundle does not contain it.
    EXPECT_FALSE(std::filesystem::exists(entry / "CAB-a"));
    EXPECT_EQ(ReadFile(entry / "CAB-b"), "new");
}

TEST_F(DiskCacheTests, CachedFilesAreKeptOutOfBackupsUntilReset)
{
    GetCachingManager().GetCurrentCache().WaitForScan();
    testing::internal::CaptureStdout();
    ASSERT_EQ(CacheStream(WriteWebStream({{"CAB-kept", {'k'}}}, false), "http://host/kept", 2), "");
    testing::internal::GetCapturedStdout();
    const std::string file = (Root() / "Shared" / GetCacheFolderName("http://host/kept", 2) / "CAB-kept").string();
    // Files are flagged when they are cached, without a separate call. The flag can then be
    // cleared and set again per entry, and an entry that does not exist reports failure.
    EXPECT_TRUE(HasNoBackupFlag(file));
    EXPECT_TRUE(GetCachingManager().SetNoBackupFlag("http://host/kept", 2, false));
    EXPECT_FALSE(HasNoBackupFlag(file));
    EXPECT_TRUE(GetCachingManager().SetNoBackupFlag("http://host/kept", 2, true));
    EXPECT_TRUE(HasNoBackupFlag(file));
    EXPECT_FALSE(GetCachingManager().SetNoBackupFlag("http://host/absent", 2, true));
}

TEST_F(DiskCacheTests, TheCacheIndexListsLiveCachesAndDeletesExpiredOnes)
{
    std::filesystem::create_directories(Root() / "Live");
    std::filesystem::create_directories(Root() / "Old");
    std::filesystem::create_directories(Root() / "Temp");
    CacheInfo live;
    // Live expires 1000 seconds from now, while Old expired at time 1, long past. Temp has no info
    // file and must not be listed as a cache.
    live.expirationTime = CurrentCacheTime() + 1000;
    WriteText(Root() / "Live" / "__info", FormatCacheInfo(live));
    WriteText(Root() / "Old" / "__info", "1\n");
    CachingManager manager;
    std::vector<std::string> names;
    for (const auto& cache : manager.GetCacheIndex())
        names.push_back(cache->GetName());
    // The order of the index is not part of the contract, so the names are sorted before
    // comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, std::vector<std::string> {"Live"});
    EXPECT_FALSE(std::filesystem::exists(Root() / "Old"));
}

TEST_F(DiskCacheTests, ACachedStreamOffersItsLevelOnlyOnceTheEntryIsInPlace)
{
    GetCachingManager().GetCurrentCache().WaitForScan();
    // A stored stream of exactly two chunks: every byte is decoded before the
    // download says it is complete.
    const int twoChunks = 2 * MirunWebStream::kChunkSize;
    // Measures the stream with an empty file, which is pure overhead, and fills the rest of the
    // two chunks with data. That works as long as the overhead does not depend on the length of
    // the file; the assertion below checks it.
    const std::size_t emptySize = WriteWebStream({{"CAB-whole", {}}}, false).size();
    const std::vector<uint8_t> file =
        WriteWebStream({{"CAB-whole", std::vector<uint8_t>(twoChunks - emptySize, 'w')}}, false);
    ASSERT_EQ(file.size(), static_cast<std::size_t>(twoChunks));
    for (bool cached : {false, true})
    {
        SCOPED_TRACE(cached);
        MirunWebStream* stream = cached ? new MirunWebStream("http://host/whole", 1) : new MirunWebStream();
        stream->Retain();
        // The data is all there, but the last argument says that more may follow, so the stream
        // must not treat itself as finished.
        stream->FeedDownloadedData(file.data(), twoChunks, false);
        // Everything after the header is decoded once both chunks are through.
        const auto allDecoded = [stream, twoChunks] {
            // The header is not counted as processed data, so the target is the two chunks less
            // its size. IsHeaderParsed is asked first because the header size means nothing before
            // that.
            return stream->IsHeaderParsed() &&
                   stream->GetBytesProcessed() == twoChunks - stream->GetHeader().headerSize;
        };
        // Decoding runs on another thread, so the test polls for it. The number of rounds is
        // limited, so a stall fails the assertion below and does not hang the run.
        for (int wait = 0; wait < 1000 && !allDecoded(); ++wait)
            Thread::Sleep(0.01);
        ASSERT_TRUE(allDecoded());
        stream->UpdateProgress();
        // Without a cache the level can be used as soon as its bytes are decoded. With one it has
        // to wait, as the files are not yet at their final place on disk.
        EXPECT_EQ(stream->GetReadyLevelCount(), cached ? 0 : 1);
        testing::internal::CaptureStdout();
        // An empty block with the complete flag ends the download; this is what lets the cached
        // stream put its entry in place and offer the level.
        stream->FeedDownloadedData(nullptr, 0, true);
        stream->WaitForThreadAndUpdate();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(stream->GetReadyLevelCount(), 1);
        EXPECT_EQ(stream->GetError(), "");
        stream->Release();
    }
}

TEST_F(DiskCacheTests, CleaningACacheNamedByMoreThanOneFolderDeletesNothing)
{
    std::filesystem::create_directories(Root() / "Kept" / "a" / "b");
    std::filesystem::create_directories(m_Folder / "victim");
    WriteText(m_Folder / "beside", "x");
    CachingManager manager;
    // The names cover climbing out, nested folders, an absolute path, which would replace the root
    // when joined to it, and three that mean the cache root itself: "", "." and "Kept/..". The
    // name must be a single plain folder.
    const std::string names[] = {"..", "../victim", "a/b", "Kept/a", (m_Folder / "victim").string(), "", ".",
                                 "Kept/.."};
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name);
        EXPECT_FALSE(manager.CleanNamedCache(name));
    }
    // Checked as well as the return values, since a refusal that came after a partial delete would
    // also return false.
    EXPECT_TRUE(std::filesystem::exists(Root() / "Kept" / "a" / "b"));
    EXPECT_TRUE(std::filesystem::exists(m_Folder / "victim"));
    EXPECT_TRUE(std::filesystem::exists(m_Folder / "beside"));
    // A plain name is accepted and removes the folder with everything in it, so the refusals above
    // are due to the names and not to a cache that cannot be cleaned.
    EXPECT_TRUE(manager.CleanNamedCache("Kept"));
    EXPECT_FALSE(std::filesystem::exists(Root() / "Kept"));
}
