/*
 * Checks the script-side WWW class against real downloads from a loopback HTTP server and against
 * a hand-made download that records its own end. Downloads advance only while the main run loop
 * runs, so the tests start a request from a script, then run the loop until a condition holds or
 * the time limit passes. Replies are routed before the request is started. Several tests look past
 * the script at the native pointer in the managed object's first field to check who holds the
 * download and when it is let go.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "Frameworks/foundation/RunLoop.h"
#include "PlatformDependent/iPhonePlayer/iPhoneWWW.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/CreateTexture2DObject.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedFields.h"
#include "Runtime/Mono/ManagedRecordRelease.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "Runtime/Streams/CachingManager.h"
#include "Runtime/Streams/WWW.h"
#include "Runtime/Utilities/File.h"
#include "tests/Runtime/AssetBundles/CachesFolderQueries.h"
#include "tests/Runtime/ExportGenerated/RenderingBindingTest.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TemporaryDirectory.h"

using quorva::testing::LoopbackHttpServer;

namespace
{
// Limit for each wait on the main run loop, so that a missing request or reply fails the test
// instead of hanging it.
constexpr double kPatience = 10.0;

// A 5 x 3 picture as PNG bytes.
std::string PngBytes()
{
    // The pixels are never set, since only the size is checked later. Width and height differ, so
    // a reader that swapped them would be noticed.
    Texture2D* texture = CreateTexture2DObject(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemTexture);
    texture->InitTexture(5, 3, kTexFormatARGB32, 0, 1);
    std::vector<std::uint8_t> png;
    texture->EncodeToPNG(png);
    DestroySingleObject(texture);
    return std::string(png.begin(), png.end());
}
// A finished, empty download that records where it was cancelled and whether
// it is gone.
class RecordingDownload final : public WWW
{
public:
    // Kept outside the download because it is read after the download is deleted, so it must
    // outlive it. A default cancelledOn, which equals no running thread, means that Cancel was not
    // called.
    struct Record
    {
        bool deleted = false;
        std::thread::id cancelledOn;
    };
    explicit RecordingDownload(Record& record) : WWW(false, 0), m_Record(record) {}
    const std::uint8_t* GetData() override { return nullptr; }
    const std::uint8_t* GetPartialData() override { return nullptr; }
    int GetSize() override { return 0; }
    int GetPartialSize() override { return 0; }
    double GetEstimatedTimeLeft() override { return 0.0; }
    void Cancel() override { m_Record.cancelledOn = std::this_thread::get_id(); }
    bool IsDone() override { return true; }
    float GetProgress() override { return 1.0F; }
    float GetUploadProgress() override { return 1.0F; }
    const char* GetError() override { return nullptr; }
    const std::string& GetUrl() const override { return m_Url; }
    bool IsReadyForAccess() override { return true; }
    bool IsDownloaded() override { return true; }
    int FinishWebStream() override { return 0; }
    int GetExpectedSize() override { return 0; }
    void BlockUntilDone() override {}
    int GetType() const override { return kWWWTypePlatform; }

private:
    // Being private, it keeps tests from deleting the object directly; it has to go by way of its
    // reference count.
    ~RecordingDownload() override { m_Record.deleted = true; }

    Record& m_Record;
    std::string m_Url = "http://127.0.0.1/recorded";
};
} // namespace

// Scripts' downloads through the player's download from a loopback server,
// with the disk cache in a folder of the test's own.
class WebBindingTest : public RenderingBindingTest
{
protected:
    // The cache is moved to the test's folder and scanned before the player's downloads are
    // installed, and the server starts last, when all that a request may use is in place.
    void SetUp() override
    {
        RenderingBindingTest::SetUp();
        TestCachesFolder() = m_Caches.path();
        SetHostFolderQueries(NoTestBundlePath, QueryTestCachesFolder);
        GetCachingManager().ResetToSharedCache();
        GetCachingManager().GetCurrentCache().WaitForScan();
        InstalliPhoneDownloads();
        m_Server.start();
    }
    // The server stops first so that no further reply comes in while the downloads are taken out.
    // The cache is reset while the folder queries are still installed; only then are they removed.
    void TearDown() override
    {
        m_Server.stop();
        UninstalliPhoneDownloads();
        ReleasePreloadManager();
        GetCachingManager().ResetToSharedCache();
        SetHostFolderQueries(nullptr, nullptr);
        RenderingBindingTest::TearDown();
    }

    // A failed call is reported but does not end the test, since the check sits in a helper. The
    // result is then null, and a caller that goes on to use it has to check.
    static MonoObject* Call(const char* method, std::initializer_list<void*> arguments)
    {
        MonoObject* result = nullptr;
        EXPECT_EQ(CallManagedStatic(ScriptClass("WebCases"), method, arguments, &result), "");
        return result;
    }
    static std::string Run(const char* method, std::initializer_list<void*> arguments)
    {
        return RunManagedCase(ScriptClass("WebCases"), method, arguments);
    }
    MonoString* Url(const char* path) const { return StdStringToManaged(m_Server.url(path)); }

    // Runs the main run loop, which fills the downloads, until the script sees the download done.
    static bool RunUntilDone(MonoObject* www)
    {
        // The script is asked again through IsDone until it answers true; the return value is
        // false when time runs out first. A null answer, left by a failed call, counts as not
        // done.
        return foundation::RunLoop::main().runUntil(
            [www] {
                MonoObject* done = Call("IsDone", {www});
                return done != nullptr && *static_cast<MonoBoolean*>(mono_object_unbox(done)) != 0;
            },
            kPatience);
    }
    // The headers the server received with the request to path, waited for.
    std::multimap<std::string, std::string> ReceivedHeaders(const std::string& path, std::string* method = nullptr)
    {
        // Takes the first recorded request whose target equals the path and copies it out of the
        // server's list. If none arrives, the check fails and the caller gets empty headers and an
        // empty method. A multimap is returned so that a header sent twice shows up as a count of
        // 2.
        LoopbackHttpServer::RecordedRequest received;
        const auto arrived = [&] {
            for (const LoopbackHttpServer::RecordedRequest& request : m_Server.requests())
            {
                if (request.target == path)
                {
                    received = request;
                    return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(foundation::RunLoop::main().runUntil(arrived, kPatience)) << "no request to " << path;
        if (method != nullptr)
            *method = received.method;
        return received.headers;
    }

    quorva::test::TemporaryDirectory m_Caches;
    LoopbackHttpServer m_Server;
};

TEST_F(WebBindingTest, ADownloadedPictureBecomesATextureOfItsSize)
{
    LoopbackHttpServer::Reply reply = LoopbackHttpServer::Reply::withBody(PngBytes());
    reply.contentType = "image/png";
    m_Server.route("GET", "/picture.png", reply);
    MonoObject* www = Call("Start", {Url("/picture.png")});
    ASSERT_NE(www, nullptr);
    ASSERT_TRUE(RunUntilDone(www));
    // Value types are passed to managed code by address, hence the two locals.
    int width = 5;
    int height = 3;
    EXPECT_EQ(Run("TheImageHasItsSize", {www, &width, &height}), "");
}

TEST_F(WebBindingTest, PostDataDecidesBetweenGetAndPostWithTheHeaders)
{
    // Each path is routed for one method only, GET for the empty data and POST for the bytes.
    for (const char* path : {"/empty", "/bytes"})
        m_Server.route(std::string(path) == "/empty" ? "GET" : "POST", path, LoopbackHttpServer::Reply::withBody("ok"));
    MonoObject* empty = Call("PostNothing", {Url("/empty")});
    std::string method;
    // This waits for the request to arrive, not for the reply, so the script object may be
    // disposed with its download still open.
    const auto emptyHeaders = ReceivedHeaders("/empty", &method);
    EXPECT_EQ(method, "GET");
    EXPECT_EQ(emptyHeaders.count("X-Kind"), 0u) << "a GET carries no headers of the script";
    Run("Dispose", {empty});

    MonoObject* bytes = Call("PostBytes", {Url("/bytes")});
    const auto bytesHeaders = ReceivedHeaders("/bytes", &method);
    EXPECT_EQ(method, "POST");
    ASSERT_EQ(bytesHeaders.count("X-Kind"), 1u);
    EXPECT_EQ(bytesHeaders.find("X-Kind")->second, "bytes");
    ASSERT_EQ(bytesHeaders.count("Content-Length"), 1u);
    // The script's three bytes of post data must arrive as the whole body.
    EXPECT_EQ(bytesHeaders.find("Content-Length")->second, "3");
    Run("Dispose", {bytes});
}

TEST_F(WebBindingTest, TheHeaderArrayIsReadInPairsTheLastValueWinning)
{
    struct Case
    {
        const char* path;
        std::vector<std::string> pairs;
        const char* a; // the value of A sent
    };
    // In the first case A and 1 form a pair, and the B left over has no value and is dropped. In
    // the second, A is set to 1 and then to 2, and only A with 2 is sent.
    const Case cases[] = {
        {"/unpaired", {"A", "1", "B"}, "1"},
        {"/twice", {"A", "1", "A", "2"}, "2"},
    };
    for (const Case& c : cases)
    {
        m_Server.route("POST", c.path, LoopbackHttpServer::Reply::withBody("ok"));
        MonoObject* www = Call("InitWithHeaderArray", {Url(c.path), NewManagedStringArray(c.pairs)});
        const auto headers = ReceivedHeaders(c.path);
        // A count of 1 shows that the later value replaced the earlier one, rather than both being
        // sent.
        ASSERT_EQ(headers.count("A"), 1u) << c.path;
        EXPECT_EQ(headers.find("A")->second, c.a) << c.path;
        EXPECT_EQ(headers.count("B"), 0u) << c.path;
        Run("Dispose", {www});
    }
}

TEST_F(WebBindingTest, ReleasingWithCancelStopsAnUnfinishedDownload)
{
    LoopbackHttpServer::Reply reply;
    // The body comes in two chunks of 4000 bytes. The run loop does not run between Start and
    // Destroy, so the download is unfinished when the script lets go of it.
    reply.chunks = {std::string(4000, 'x'), std::string(4000, 'y')};
    m_Server.route("GET", "/chunks", reply);
    for (const bool cancel : {true, false})
    {
        MonoObject* www = Call("Start", {Url("/chunks")});
        // Held here too, so the download outlives the script's release.
        WWW* download = *static_cast<WWW**>(FirstInstanceFieldAddress(www));
        download->Retain();
        MonoBoolean cancelFlag = cancel;
        EXPECT_EQ(Run("Destroy", {www, &cancelFlag}), "");
        // The managed field is cleared with or without cancelling, so the script object cannot
        // reach the download again.
        EXPECT_EQ(*static_cast<WWW**>(FirstInstanceFieldAddress(www)), nullptr);
        // A cancelled download also reports itself downloaded, so the same wait ends in both
        // rounds. What tells them apart is the error: set after a cancel, null when the download
        // was left to finish.
        ASSERT_TRUE(foundation::RunLoop::main().runUntil([download] { return download->IsDownloaded(); }, kPatience));
        EXPECT_EQ(download->GetError() != nullptr, cancel) << "cancel " << cancel;
        // Gives up the test's own reference, taken before the script released its own.
        download->Release();
    }
}

TEST_F(WebBindingTest, AReleaseOffTheMainThreadWaitsForTheMainThread)
{
    for (const bool cancel : {true, false})
    {
        RecordingDownload::Record record;
        auto* download = new RecordingDownload(record);
        // This single reference is the one the script object will hold; giving it up is what
        // deletes the download.
        download->Retain();
        // mono_object_new allocates without running a constructor, so no request is started and
        // the native pointer can be put into the field by hand.
        MonoObject* www = mono_object_new(mono_domain_get(), GetCommonScriptingClass(kCommonWWW));
        *static_cast<WWW**>(FirstInstanceFieldAddress(www)) = download;

        // As the collector's finalizer thread does.
        std::thread finalizer([www, cancel] {
            // A thread must be attached to the runtime before it runs managed code, and it is
            // detached again before it ends.
            AttachScriptingThread(mono_get_root_domain());
            MonoBoolean cancelFlag = cancel;
            EXPECT_EQ(Run("Destroy", {www, &cancelFlag}), "");
            DetachScriptingThread();
        });
        // Joining first makes it certain that Destroy has returned, so the field and the record
        // can be read without a race.
        finalizer.join();
        EXPECT_EQ(*static_cast<WWW**>(FirstInstanceFieldAddress(www)), nullptr) << "taken at once";
        EXPECT_FALSE(record.deleted) << "released only on the main thread";

        // The test's thread is the main thread, so the queued release runs here, inside this call.
        RunQueuedManagedRecordReleases();
        EXPECT_TRUE(record.deleted);
        // With cancel set, Cancel must have run on this thread and not on the finalizer's. Without
        // it, the id must still be the default one, so Cancel was not called at all.
        if (cancel)
            EXPECT_EQ(record.cancelledOn, std::this_thread::get_id());
        else
            EXPECT_EQ(record.cancelledOn, std::thread::id());
    }
}

TEST_F(WebBindingTest, ADisposedRequestRaisesForEveryCallButOggVorbis)
{
    m_Server.route("GET", "/slow", LoopbackHttpServer::Reply::withBody("late", 200, 30.0));
    MonoObject* www = Call("Start", {Url("/slow")});
    // The Ogg Vorbis call is the exception: it raises nothing on a disposed request and logs a
    // message instead, which is why the log is captured.
    LogCapture log;
    EXPECT_EQ(Run("EveryCallButOggVorbisRaisesOnceDisposed", {www}), "");
    EXPECT_TRUE(log.Contains("Streaming of 'ogg' on this platform is not supported"));
}

TEST_F(WebBindingTest, CachedRequestsAndUntoldAudioTypesGiveNothing)
{
    // One capture covers the cases below. None of their paths has a route on the server, so no
    // result here depends on a prepared reply.
    LogCapture log;
    EXPECT_EQ(Run("ACachedRequestOnlyGivesItsBundle", {Url("/bundle.mirun3d")}), "");
    EXPECT_TRUE(log.Contains("WWWCached data can only be accessed using the assetBundle property!"));

    // Kept as a native string because the message must repeat the address exactly.
    const std::string sound = m_Server.url("/sound");
    EXPECT_EQ(Run("AnUntoldAudioTypeGivesNoClip", {StdStringToManaged(sound)}), "");
    EXPECT_TRUE(log.Contains("Unable to determine the audio type from the URL (" + sound +
                             ") . Please specify the type."));
    EXPECT_EQ(Run("OneShotTextDoesNotWait", {Url("/text")}), "");
}
