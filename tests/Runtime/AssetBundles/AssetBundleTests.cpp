/*
 * Takes asset bundles from written bytes to unloaded objects, entering through a finished web
 * stream, a file on disk, a block of memory or the download cache. Helpers serialise a small
 * bundle, destroy the originals and wrap the bytes in a web stream, so what a test loads has been
 * read back from those bytes. Tests then look at the loaded asset, at the messages logged for
 * refusals, and at whether the file is still loaded in the fixture's persistent manager. Streams
 * and requests are released by the test that made them, after a bundle loaded from them has been
 * unloaded.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleCreateRequest.h"
#include "Runtime/AssetBundles/AssetBundleFile.h"
#include "Runtime/AssetBundles/AssetBundleLoader.h"
#include "Runtime/AssetBundles/AsyncCachedMirunWebStream.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Streams/CachingManager.h"
#include "Runtime/Streams/MirunWebStream.h"
#include "Runtime/Utilities/File.h"
#include "tests/Runtime/AssetBundles/CachesFolderQueries.h"
#include "tests/Runtime/AssetBundles/OtherBuildVersions.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/support/HangGuard.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/serialize/SerializedFileWriter.h"
#include "tools/streams/StreamDataWriter.h"

namespace
{
// A finished web stream over one serialized file; the caller releases it.
MirunWebStream* StreamOf(const std::string& fileName, std::vector<uint8_t> fileBytes)
{
    const std::vector<uint8_t> web = WriteWebStream({{fileName, std::move(fileBytes)}}, true);
    MirunWebStream* stream = new MirunWebStream();
    stream->Retain();
    stream->FeedDownloadedData(web.data(), static_cast<int>(web.size()), true);
    // Waits for the stream's thread, so callers can read its error and files at once.
    stream->WaitForThreadAndUpdate();
    return stream;
}

// A file with an asset named "MyAsset" (local ID 2) and, unless left out, the
// bundle object at local ID 1 offering it as "myasset" and as "Capital",
// changed by edit before it is written.
std::vector<uint8_t> BundleFile(bool withBundleObject, void (*edit)(AssetBundle&) = nullptr)
{
    PreloadData* asset = NewTestObject<PreloadData>();
    asset->SetName("MyAsset");
    SerializedFileWriter writer;
    writer.AddObject(*asset, 2);
    AssetBundle* bundle = nullptr;
    if (withBundleObject)
    {
        bundle = NewTestObject<AssetBundle>();
        AssetInfo info;
        info.asset = asset;
        bundle->GetContainer().emplace("myasset", info);
        // Load lower-cases the name it is given: "MyAsset" finds the first key, while this one,
        // with its capital letter, can't be reached by name.
        bundle->GetContainer().emplace("Capital", info);
        bundle->GetMainAssetInfo() = info;
        // Runs after the bundle is filled and before it is written, so what edit changes ends up
        // in the bytes.
        if (edit != nullptr)
            edit(*bundle);
        writer.AddObject(*bundle, 1);
    }
    std::vector<uint8_t> bytes = writer.Write();
    // The originals go once the bytes exist, so a later load can't be satisfied by them.
    DestroyObjectLocked(asset);
    if (bundle)
        DestroyObjectLocked(bundle);
    return bytes;
}
} // namespace

class AssetBundleTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallAssetBundleHooks(); }

    PathNamePersistentManager m_Manager{2};
};

TEST_F(AssetBundleTest, LoadsAssetsByLowerCaseNameAndHandsOutOneBundlePerStream)
{
    MirunWebStream* stream = StreamOf("CustomAssetBundle-one", BundleFile(true));
    ASSERT_EQ(stream->GetError(), "");
    AssetBundle* bundle = LoadAssetBundleFromStream(stream, "one");
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(LoadAssetBundleFromStream(stream, "one"), bundle);

    Object* asset = bundle->Load("MyAsset", PreloadData::kClassID);
    ASSERT_NE(asset, nullptr);
    EXPECT_STREQ(asset->GetName(), "MyAsset");
    EXPECT_EQ(bundle->Load("Capital", PreloadData::kClassID), nullptr);
    // The name matches here, but the asset is not of the class asked for.
    EXPECT_EQ(bundle->Load("myasset", AssetBundle::kClassID), nullptr);
    // Two keys point at one asset, and LoadAll gives one result for each entry, hence 2.
    EXPECT_EQ(bundle->LoadAll(PreloadData::kClassID).size(), 2u);
    EXPECT_EQ(bundle->GetMainAsset(), asset);

    // A second bundle with the same file is refused and loads nothing.
    MirunWebStream* twin = StreamOf("CustomAssetBundle-one", BundleFile(true));
    {
        LogCapture log;
        EXPECT_EQ(LoadAssetBundleFromStream(twin, "twin"), nullptr);
        EXPECT_TRUE(log.Contains("The asset bundle 'twin' can't be loaded because another asset bundle with the same "
                                 "files are already loaded"));
    }
    twin->Release();

    // The ID is read while the bundle still exists: Unload(true) destroys the object, and its
    // pointer can't be used afterwards to ask about it.
    const int bundleID = bundle->GetInstanceID();
    bundle->Unload(true);
    EXPECT_EQ(LookUpLoadedObject(bundleID), nullptr);
    EXPECT_FALSE(m_Manager.IsFileLoaded("CustomAssetBundle-one"));
    stream->Release();
}

TEST_F(AssetBundleTest, FilesWithoutABundleObjectGiveAnEmptyBundle)
{
    MirunWebStream* stream = StreamOf("BuildPlayer-level", BundleFile(false));
    AssetBundle* bundle = LoadAssetBundleFromStream(stream, "empty");
    ASSERT_NE(bundle, nullptr);
    // MyAsset is in the file, but without a bundle object no container entry offers it.
    EXPECT_EQ(bundle->Load("MyAsset", PreloadData::kClassID), nullptr);
    EXPECT_EQ(bundle->GetSerializedFileNames(), std::vector<std::string>{"BuildPlayer-level"});
    bundle->Unload(true);
    stream->Release();
}

TEST_F(AssetBundleTest, StreamsThatAreNoBundlesAreRefused)
{
    LogCapture log;
    EXPECT_EQ(LoadAssetBundleFromStream(nullptr, "none"), nullptr);
    EXPECT_TRUE(log.Contains("Failed to load asset bundle"));
    // The content is that of a good bundle; only the file name differs from those that load. After
    // the refusal the file must not stay loaded.
    MirunWebStream* stream = StreamOf("level0", BundleFile(true));
    EXPECT_EQ(LoadAssetBundleFromStream(stream, "other"), nullptr);
    EXPECT_TRUE(log.Contains("The mirun3d file is not a valid asset bundle."));
    EXPECT_FALSE(m_Manager.IsFileLoaded("level0"));
    stream->Release();

    // Here the name is acceptable and the web stream intact, but the 64 bytes inside are no
    // serialized file, so the refusal carries another message.
    MirunWebStream* garbage = StreamOf("CustomAssetBundle-bad", std::vector<uint8_t>(64, 7));
    EXPECT_EQ(LoadAssetBundleFromStream(garbage, "bad"), nullptr);
    EXPECT_TRUE(log.Contains("The asset bundle 'bad' can't be loaded because it was not built with the right version "
                             "or build target."));
    garbage->Release();
}

namespace
{
std::string WriteBundleFile(const std::string& folder, const std::vector<uint8_t>& bytes)
{
    const std::string path = folder + "/bundle.mirun3d";
    // The unnamed stream is closed at the end of this statement, so the bytes are written out
    // before the path is returned. A second call with the same folder replaces the file.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}
} // namespace

TEST_F(AssetBundleTest, UncompressedBundleFilesAreReadInPlace)
{
    // The bundle reads from a file in this folder, so it is unloaded before the folder object goes
    // at the end of the test.
    quorva::test::TemporaryDirectory folder;
    const std::string path =
        WriteBundleFile(folder.path(), WriteWebStream({{"CustomAssetBundle-file", BundleFile(true)}}, false));
    AssetBundle* bundle = CreateAssetBundleFromFile(path);
    ASSERT_NE(bundle, nullptr);
    Object* asset = bundle->Load("MYASSET", PreloadData::kClassID);
    ASSERT_NE(asset, nullptr);
    EXPECT_STREQ(asset->GetName(), "MyAsset");
    bundle->Unload(true);
    EXPECT_FALSE(m_Manager.IsFileLoaded("CustomAssetBundle-file"));
}

TEST_F(AssetBundleTest, DamagedBundleFilesAreRefused)
{
    quorva::test::TemporaryDirectory folder;
    std::vector<uint8_t> good = WriteWebStream({{"CustomAssetBundle-file", BundleFile(true)}}, false);
    struct Case
    {
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<uint8_t> truncated = good;
    truncated.resize(good.size() - 10);
    // The first case stops after 42 bytes, inside the header. The second is a whole stream of the
    // compressed kind, told apart by its id. The third has an untouched start and lacks its last
    // 10 bytes.
    const Case cases[] = {
        {std::vector<uint8_t>(good.begin(), good.begin() + 42), "Error while reading asset bundle header!"},
        {WriteWebStream({{"CustomAssetBundle-file", BundleFile(true)}}, true),
         "This asset bundle was not created with UncompressedAssetBundle flag, expected id 'MirunRaw', got "
         "'MirunWeb'"},
        {truncated, "Failed to parsed asset bundle header"},
    };
    EXPECT_EQ(CreateAssetBundleFromFile(folder.path() + "/missing"), nullptr);
    for (const Case& c : cases)
    {
        // A new capture for each case, so a message logged by an earlier one can't pass for this
        // one's.
        LogCapture log;
        EXPECT_EQ(CreateAssetBundleFromFile(WriteBundleFile(folder.path(), c.bytes)), nullptr) << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
    }
}

TEST_F(AssetBundleTest, BundlesFromMemoryAreMadeThroughThePreloadThread)
{
    const std::vector<uint8_t> web = WriteWebStream({{"CustomAssetBundle-memory", BundleFile(true)}}, true);
    AssetBundleCreateRequest* request = AssetBundleCreateRequest::Create(web.data(), static_cast<int>(web.size()));
    // The request is carried out by the preload manager, so its result is looked at after this
    // wait.
    GetPreloadManager().WaitForAllOperations();
    ASSERT_TRUE(request->IsDone());
    AssetBundle* bundle = request->GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_NE(bundle->Load("myasset", PreloadData::kClassID), nullptr);
    EXPECT_FLOAT_EQ(request->GetProgress(), 1.0F);
    bundle->Unload(true);
    request->Release();

    LogCapture log;
    // With 20 bytes the request is done as soon as Create returns: no wait comes before the check,
    // and progress is full although there is no bundle.
    AssetBundleCreateRequest* incomplete = AssetBundleCreateRequest::Create(web.data(), 20);
    EXPECT_TRUE(incomplete->IsDone());
    EXPECT_FLOAT_EQ(incomplete->GetProgress(), 1.0F);
    EXPECT_EQ(incomplete->GetAssetBundle(), nullptr);
    EXPECT_TRUE(log.Contains("Asset bundle is incomplete"));
    incomplete->Release();
    ReleasePreloadManager();
}

TEST_F(AssetBundleTest, ABundleFromMemoryBuiltAgainstOtherVersionsEndsTheRequestWithoutABundle)
{
    OtherBuildVersions versions;
    const std::vector<uint8_t> web = WriteWebStream(
        {{"CustomAssetBundle-other", BundleFile(true, &OtherBuildVersions::MarkBuiltAgainstOthers)}}, true);
    LogCapture log;
    AssetBundleCreateRequest* request = AssetBundleCreateRequest::Create(web.data(), static_cast<int>(web.size()));
    {
        // A refusal must still finish the operation. The guard bounds the wait at 60 seconds, and
        // its block ends right after it, so the checks that follow aren't timed.
        quorva::test::HangGuard guard("Making a refused bundle from memory", std::chrono::seconds(60));
        GetPreloadManager().WaitForAllOperations();
    }
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->GetAssetBundle(), nullptr);
    // Both messages are expected, so a mismatch of the first kind must not hide the second. Create
    // is given no bundle name, so the messages can't show one.
    EXPECT_TRUE(log.Contains(OtherBuildVersions::ClassMessage("<unknown>")));
    EXPECT_TRUE(log.Contains(OtherBuildVersions::ScriptMessage("<unknown>")));
    EXPECT_FALSE(m_Manager.IsFileLoaded("CustomAssetBundle-other"));
    request->Release();
    ReleasePreloadManager();
}

TEST_F(AssetBundleTest, CachedDownloadsOpenAsBundles)
{
    quorva::test::TemporaryDirectory caches;
    // The order matters: the folder and the queries that report it are set before the cache is
    // reset, and the scan is finished before anything is downloaded.
    TestCachesFolder() = caches.path();
    SetHostFolderQueries(NoTestBundlePath, QueryTestCachesFolder);
    // The cache reopens in this test's folder: the one it had may be gone.
    GetCachingManager().ResetToSharedCache();
    GetCachingManager().GetCurrentCache().WaitForScan();

    const std::vector<uint8_t> web = WriteWebStream({{"CustomAssetBundle-cached", BundleFile(true)}}, true);
    MirunWebStream* download = new MirunWebStream("http://host/cached.mirun3d", 1);
    download->Retain();
    testing::internal::CaptureStdout();
    // Feeding the whole download is what fills the cache: the stream was made with a URL and
    // version, and the load below finds its entry again.
    download->FeedDownloadedData(web.data(), static_cast<int>(web.size()), true);
    download->WaitForThreadAndUpdate();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(download->GetError(), "");
    download->Release();

    // The query part doesn't count in the match: "?a" still finds the entry stored without it
    // under version 1. The other URL was never downloaded, so its request ends with an error and
    // no bundle.
    AsyncCachedMirunWebStream* load = AsyncCachedMirunWebStream::LoadFromCacheAsync("http://host/cached.mirun3d?a", 1);
    AsyncCachedMirunWebStream* missing = AsyncCachedMirunWebStream::LoadFromCacheAsync("http://host/other", 1);
    GetPreloadManager().WaitForAllOperations();
    ASSERT_TRUE(load->IsDone());
    EXPECT_FLOAT_EQ(load->GetProgress(), 1.0F);
    AssetBundle* bundle = load->GetAssetBundle();
    ASSERT_NE(bundle, nullptr) << load->GetError();
    EXPECT_NE(bundle->Load("myasset", PreloadData::kClassID), nullptr);
    EXPECT_EQ(missing->GetError(), "Could not read __info file.");
    EXPECT_EQ(missing->GetAssetBundle(), nullptr);
    bundle->Unload(true);
    EXPECT_FALSE(m_Manager.IsFileLoaded("CustomAssetBundle-cached"));
    load->Release();
    missing->Release();
    ReleasePreloadManager();
    // The queries would otherwise stay set after this test, whose folder goes at its end.
    SetHostFolderQueries(nullptr, nullptr);
}
