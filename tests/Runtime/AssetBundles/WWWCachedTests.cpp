/*
 * Tests how WWWCached turns a URL and a version into an asset bundle, either through the cache or
 * by a plain download. ServedDownloads takes the place of the platform's downloads: it logs each
 * request and answers with a WholeDownload, which pushes its whole body into the web stream the
 * first time it is asked whether it is done or told to block. The fixture gives the shared cache a
 * temporary folder and serves a small real bundle. The tests then read the request log to see
 * which route was taken and whether a second download was made.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoader.h"
#include "Runtime/AssetBundles/WWWCached.h"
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
#include "tests/support/TemporaryDirectory.h"
#include "tests/Runtime/support/ScopedHooks.h"
#include "tools/serialize/SerializedFileWriter.h"
#include "tools/streams/StreamDataWriter.h"

// A download that has all its bytes at once: the first question hands them
// to the web stream.
class WholeDownload final : public WWW
{
public:
    WholeDownload(std::string url, std::vector<std::uint8_t> bytes, bool storeInCache, int version)
        : WWW(storeInCache, version), m_Url(std::move(url)), m_Bytes(std::move(bytes))
    {
    }

    const std::uint8_t* GetData() override { return m_Bytes.data(); }
    const std::uint8_t* GetPartialData() override { return m_Bytes.data(); }
    int GetSize() override { return static_cast<int>(m_Bytes.size()); }
    int GetPartialSize() override { return GetSize(); }
    double GetEstimatedTimeLeft() override { return 0.0; }
    void Cancel() override {}
    // Asking is what drives this download: the first call feeds the bytes. Without a web stream to
    // decode them there is nothing left to wait for, so the answer is true.
    bool IsDone() override
    {
        Arrive();
        return GetWebStream() != nullptr ? IsWebStreamDone() : true;
    }
    float GetProgress() override { return 1.0F; }
    float GetUploadProgress() override { return 1.0F; }
    // The transport cannot fail here, so an error can come only from the web stream. Its empty
    // error text is turned into nullptr, which is how WWW says that there is none.
    const char* GetError() override
    {
        MirunWebStream* stream = GetWebStream();
        return stream != nullptr && !stream->GetError().empty() ? stream->GetError().c_str() : nullptr;
    }
    const std::string& GetUrl() const override { return m_Url; }
    bool IsReadyForAccess() override { return m_Arrived; }
    bool IsDownloaded() override { return m_Arrived; }
    int FinishWebStream() override { return WaitForWebStream(); }
    int GetExpectedSize() override { return GetSize(); }
    void BlockUntilDone() override
    {
        Arrive();
        if (GetWebStream() != nullptr)
            GetWebStream()->WaitForThreadAndUpdate();
    }
    int GetType() const override { return kWWWTypePlatform; }

private:
    void Arrive()
    {
        if (m_Arrived)
            return;
        // Set before feeding, so that a question asked while the stream is being fed already finds
        // the bytes arrived and does not feed them a second time.
        m_Arrived = true;
        FeedWebStream(true);
        if (GetWebStream() != nullptr)
            GetWebStream()->WaitForThreadAndUpdate();
    }

    std::string m_Url;
    std::vector<std::uint8_t> m_Bytes;
    bool m_Arrived = false;
};

// Serves one web stream for every URL and remembers what was asked.
class ServedDownloads final : public PlatformWWWHooks
{
public:
    WWW* CreatePlatformWWW(const std::string& url, const std::uint8_t*, int, const WWWHeaders&, bool storeInCache,
                           int version) override
    {
        requests.push_back(storeInCache ? "cached " + url : "plain " + url);
        // The body is copied into the download, so one ServedDownloads can answer several
        // requests, and a test may replace body beforehand.
        return new WholeDownload(url, body, storeInCache, version);
    }

    std::vector<std::uint8_t> body;
    std::vector<std::string> requests;
};

namespace
{
// Builds the bytes of a web stream with one serialized file, which holds a PreloadData and an
// AssetBundle that lists it under the key "myasset". That key, not the object's name "MyAsset", is
// what the tests load by. The two objects are needed just until the file is written; what a test
// gets back later is read from the bytes.
std::vector<std::uint8_t> BundleStream(const std::string& fileName)
{
    PreloadData* asset = NewTestObject<PreloadData>();
    asset->SetName("MyAsset");
    AssetBundle* bundle = NewTestObject<AssetBundle>();
    AssetInfo info;
    info.asset = asset;
    bundle->GetContainer().emplace("myasset", info);
    SerializedFileWriter writer;
    writer.AddObject(*asset, 2);
    writer.AddObject(*bundle, 1);
    std::vector<std::uint8_t> file = writer.Write();
    DestroyObjectLocked(asset);
    DestroyObjectLocked(bundle);
    return WriteWebStream({{fileName, std::move(file)}}, true);
}

const char kUrl[] = "http://host/bundle.mirun3d";
} // namespace

class WWWCachedTest : public ::testing::Test
{
protected:
    // The order matters: the folder is set before the query that returns it is installed, and both
    // come before the shared cache is reset, so that the cache lands in the temporary directory.
    // The scan is waited for so that no test starts on a half-read cache.
    void SetUp() override
    {
        InstallAssetBundleHooks();
        TestCachesFolder() = m_Caches.path();
        SetHostFolderQueries(NoTestBundlePath, QueryTestCachesFolder);
        GetCachingManager().ResetToSharedCache();
        GetCachingManager().GetCurrentCache().WaitForScan();
        GetCachingManager().SetEnabled(true);
        m_Served.body = BundleStream("CustomAssetBundle-www");
        m_InstalledWWW.emplace(&m_Served);
    }
    // Some tests turn caching off, and the caching manager is global, so it is turned on again
    // here. The hook and the folder queries are removed while m_Served and m_Caches, which they
    // refer to, still exist.
    void TearDown() override
    {
        m_InstalledWWW.reset();
        GetCachingManager().SetEnabled(true);
        ReleasePreloadManager();
        SetHostFolderQueries(nullptr, nullptr);
    }

    // Runs the download to its end and returns its bundle, with the console output.
    static AssetBundle* Finish(WWWCached& www, std::string& console)
    {
        // Google Test allows one stdout capture at a time, so a test that captures on its own has
        // to end that capture before it calls Finish.
        testing::internal::CaptureStdout();
        www.BlockUntilDone();
        AssetBundle* bundle = www.GetAssetBundle();
        console = testing::internal::GetCapturedStdout();
        return bundle;
    }

    PathNamePersistentManager m_Manager{2};
    quorva::test::TemporaryDirectory m_Caches;
    ServedDownloads m_Served;
    // Optional, so that the hook can be installed at the end of SetUp, once the body is ready, and
    // removed at the start of TearDown instead of with the fixture.
    std::optional<ScopedHooks<PlatformWWWHooks>> m_InstalledWWW;
};

TEST_F(WWWCachedTest, WithCachingOffOnePlainDownloadGivesTheBundle)
{
    GetCachingManager().SetEnabled(false);
    testing::internal::CaptureStdout();
    auto* www = new WWWCached(kUrl, 1);
    // The capture covers the constructor alone, which shows that the download starts there and not
    // at the first question.
    const std::string started = testing::internal::GetCapturedStdout();
    www->Retain();
    EXPECT_EQ(started, std::string("starting www download: ") + kUrl + "\n");
    std::string console;
    AssetBundle* bundle = Finish(*www, console);
    ASSERT_NE(bundle, nullptr);
    EXPECT_NE(bundle->Load("myasset", PreloadData::kClassID), nullptr);
    // A single plain entry shows both that the cache was not tried and that nothing was fetched
    // twice.
    EXPECT_EQ(m_Served.requests, std::vector<std::string> {std::string("plain ") + kUrl});
    EXPECT_EQ(ExtractAssetBundle(*www), bundle);

    // The bundle is the one thing a WWWCached gives out. Its raw data reads as null with size 0,
    // and the refusal is logged.
    LogCapture log;
    EXPECT_EQ(www->GetData(), nullptr);
    EXPECT_EQ(www->GetSize(), 0);
    EXPECT_TRUE(log.Contains("WWWCached data can only be accessed using the assetBundle property!"));
    bundle->Unload(true);
    www->Release();
}

TEST_F(WWWCachedTest, AMissingEntryIsDownloadedIntoTheCacheThenOpenedFromThereAndNeverDownloadedAgain)
{
    auto* first = new WWWCached(kUrl, 1);
    first->Retain();
    std::string console;
    AssetBundle* bundle = Finish(*first, console);
    ASSERT_NE(bundle, nullptr) << (first->GetError() ? first->GetError() : "");
    // There is one request, marked cached. The bundle itself is then opened from the cache entry,
    // which the console line checked next confirms.
    EXPECT_EQ(m_Served.requests, std::vector<std::string> {std::string("cached ") + kUrl});
    EXPECT_NE(console.find(std::string("loading from cache: ") + kUrl + "\n"), std::string::npos);
    EXPECT_FLOAT_EQ(first->GetProgress(), 1.0F);
    EXPECT_TRUE(GetCachingManager().IsVersionCached(kUrl, 1));
    bundle->Unload(true);
    first->Release();

    auto* second = new WWWCached(kUrl, 1);
    second->Retain();
    bundle = Finish(*second, console);
    ASSERT_NE(bundle, nullptr);
    // Still the one request of the first object, so the second was served from the cache alone.
    // That is also why it has no inner download, yet reports full progress.
    EXPECT_EQ(m_Served.requests.size(), 1u);
    EXPECT_EQ(second->GetInnerDownload(), nullptr);
    EXPECT_FLOAT_EQ(second->GetProgress(), 1.0F);
    EXPECT_EQ(second->GetError(), nullptr);
    bundle->Unload(true);
    second->Release();
}

TEST_F(WWWCachedTest, CancellingBeforeAnyoneTookTheBundleUnloadsIt)
{
    std::string console;
    auto* download = new WWWCached(kUrl, 2);
    download->Retain();
    // This first round is there to put version 2 into the cache. Its bundle is unloaded so that
    // the file is no longer loaded when the second object opens it.
    Finish(*download, console)->Unload(true);
    download->Release();

    testing::internal::CaptureStdout();
    auto* cached = new WWWCached(kUrl, 2);
    cached->Retain();
    // Waiting on the preload manager finishes the load without asking the object for its bundle.
    // The bundle is then loaded but not handed out, which is the state that Cancel has to clean
    // up.
    GetPreloadManager().WaitForAllOperations();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(cached->IsDone());
    EXPECT_TRUE(m_Manager.IsFileLoaded("CustomAssetBundle-www"));
    cached->Cancel();
    // Cancelling does not turn a finished object back into a pending one, so code that polls
    // IsDone still ends.
    EXPECT_TRUE(cached->IsDone());
    EXPECT_FALSE(m_Manager.IsFileLoaded("CustomAssetBundle-www"));
    cached->Release();
}

TEST_F(WWWCachedTest, ADownloadThatIsNoWebStreamReportsItsError)
{
    GetCachingManager().SetEnabled(false);
    // Sixty-four letters x are no web stream, so the transfer itself succeeds and the decoding
    // fails.
    m_Served.body = std::vector<std::uint8_t>(64, 'x');
    testing::internal::CaptureStdout();
    auto* www = new WWWCached(kUrl, 1);
    www->Retain();
    www->BlockUntilDone();
    testing::internal::GetCapturedStdout();
    // Capturing starts after the download has ended, so the message looked for comes from
    // ExtractAssetBundle.
    LogCapture log;
    EXPECT_EQ(ExtractAssetBundle(*www), nullptr);
    EXPECT_TRUE(log.Contains("Failed to load asset bundle"));
    www->Release();
}

TEST_F(WWWCachedTest, BundlesBuiltAgainstOtherVersionsOfLoadedScriptsAreRefused)
{
    OneLoadedScript scripts;
    const ScopedHooks<LoadedScriptLookupHooks> installed(&scripts);
    AssetBundle* bundle = NewTestObject<AssetBundle>();
    // FindScript knows no script called "Unknown" and returns false. An entry without a loaded
    // counterpart does not count as a conflict, so with the matching Player entry the check
    // passes.
    bundle->GetScriptCompatibility().push_back({"Unknown", "", "Assembly-CSharp", 7});
    bundle->GetScriptCompatibility().push_back({"Player", "Game", "Assembly-CSharp", 0x1234});
    EXPECT_TRUE(CheckScriptCompatibility(*bundle));

    // The last entry is Game.Player. Changing its hash from 0x1234 to 0x99 makes it the one
    // conflict.
    bundle->GetScriptCompatibility().back().hash = 0x99;
    LogCapture log;
    EXPECT_EQ(CheckBundleCompatibility(*bundle, "b"),
              std::vector<std::string>{"The asset bundle 'b' couldn't be loaded because it references scripts that are "
                                       "not compatible with the currently loaded ones. Rebuild the AssetBundle to fix "
                                       "this error."});
    // The log names the loaded script by its full name and prints both hashes as eight hexadecimal
    // digits, so 0x99 appears as 00000099.
    EXPECT_TRUE(log.Contains("AssetBundle loading failed because the Game.Player script serialization hash does not "
                             "match. Supported: 00001234, loading: 00000099\n"));
    DestroyObjectLocked(bundle);
}

TEST_F(WWWCachedTest, ACacheThatCannotTakeTheDownloadFallsBackToAPlainOne)
{
    // The current cache is replaced by one that cannot hold the served bundle, so the first
    // attempt fails at storing and not at downloading.
    GetCachingManager().SetCurrentCache("Tiny", 1);
    GetCachingManager().GetCurrentCache().WaitForScan();
    auto* www = new WWWCached(kUrl, 3);
    www->Retain();
    std::string console;
    AssetBundle* bundle = Finish(*www, console);
    ASSERT_NE(bundle, nullptr) << (www->GetError() ? www->GetError() : "");
    // The order counts: the cached attempt comes first, and the plain one follows it for the same
    // URL.
    EXPECT_EQ(m_Served.requests,
              (std::vector<std::string> {std::string("cached ") + kUrl, std::string("plain ") + kUrl}));
    // The failed attempt leaves no trace for the caller: no error is reported, and version 3 is
    // not listed as cached.
    EXPECT_EQ(www->GetError(), nullptr);
    EXPECT_FALSE(GetCachingManager().IsVersionCached(kUrl, 3));
    bundle->Unload(true);
    www->Release();
}
