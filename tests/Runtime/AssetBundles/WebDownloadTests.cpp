/*
 * Runs the iPhone downloads against an HTTP server on the loopback interface, so that real
 * requests, replies and transport errors pass through WWW and WWWCached. The usual path is to
 * register a route, create and retain a download, block until it is done, compare its data or
 * error, and release it. What the server recorded shows what was really sent, such as methods,
 * headers and repeated attempts. Two tests carry on into bundles, one decoded from a body in
 * pieces and one refused because it was built against other versions.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/URLError.h"
#include "PlatformDependent/iPhonePlayer/iPhoneWWW.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleLoader.h"
#include "Runtime/AssetBundles/WWWCached.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Misc/PreloadData.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Streams/CachingManager.h"
#include "Runtime/Streams/MirunWebStream.h"
#include "tests/Runtime/AssetBundles/CachesFolderQueries.h"
#include "tests/Runtime/AssetBundles/OtherBuildVersions.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/support/HangGuard.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tools/serialize/SerializedFileWriter.h"
#include "tools/streams/StreamDataWriter.h"

using quorva::testing::LoopbackHttpServer;

class WebDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallAssetBundleHooks();
        InstalliPhoneDownloads();
        m_Server.start();
    }
    void TearDown() override
    {
        m_Server.stop();
        UninstalliPhoneDownloads();
    }

    // A retained download of path on the loopback server.
    WWW* Fetch(const std::string& path, bool storeInCache = false)
    {
        WWW* www = CreatePlatformWWW(m_Server.url(path), nullptr, 0, WWWHeaders(), storeInCache, 1);
        www->Retain();
        return www;
    }

    PathNamePersistentManager m_Manager{2};
    LoopbackHttpServer m_Server;
};

TEST_F(WebDownloadTest, PlainBodiesArriveWhole)
{
    m_Server.route("GET", "/text", LoopbackHttpServer::Reply::withBody("hello over loopback"));
    WWW* www = Fetch("/text");
    www->BlockUntilDone();
    EXPECT_TRUE(www->IsDone());
    EXPECT_EQ(www->GetError(), nullptr);
    // Asserted, not just expected, because the next line reads exactly 19 bytes, the length of
    // "hello over loopback", from the data pointer.
    ASSERT_EQ(www->GetSize(), 19);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(www->GetData()), 19), "hello over loopback");
    EXPECT_EQ(www->GetWebStream(), nullptr);
    EXPECT_TRUE(www->IsDownloaded());
    www->Release();
}

TEST_F(WebDownloadTest, FailuresAreReportedAsTheDownloadsErrorButStatusesArriveAsData)
{
    // An HTTP status is not a transport failure. The 404 page arrives like any other body, and
    // GetError stays null.
    m_Server.route("GET", "/missing", LoopbackHttpServer::Reply::withBody("no such page", 404));
    WWW* missing = Fetch("/missing");
    missing->BlockUntilDone();
    EXPECT_EQ(missing->GetError(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(missing->GetData()), missing->GetSize()), "no such page");
    missing->Release();

    // Only the web's protocols are fetched.
    WWW* file = CreatePlatformWWW("file:///etc/hostname", nullptr, 0, WWWHeaders(), false, 0);
    file->Retain();
    file->BlockUntilDone();
    EXPECT_NE(file->GetError(), nullptr);
    EXPECT_EQ(file->GetSize(), 0);
    file->Release();
}

TEST_F(WebDownloadTest, AnUntrustedCertificateOrNoListenerEndsWithTheTransportsError)
{
    LoopbackHttpServer secure(LoopbackHttpServer::Security::SelfSignedTLS);
    secure.route("GET", "/", LoopbackHttpServer::Reply::withBody("must not arrive"));
    secure.start();
    // The URL is taken while the server runs and used after it has stopped, so it names a port on
    // which nobody listens any more.
    const std::string closedURL = m_Server.url("/gone");
    m_Server.stop();
    const std::pair<std::string, foundation::URLError::Code> cases[] = {
        {secure.url("/"), foundation::URLError::ServerCertificateUntrusted},
        {closedURL, foundation::URLError::CannotConnectToHost},
    };
    for (const auto& [url, code] : cases)
    {
        WWW* www = CreatePlatformWWW(url, nullptr, -1, WWWHeaders(), false, 0);
        www->Retain();
        www->BlockUntilDone();
        EXPECT_TRUE(www->IsDone()) << url;
        ASSERT_NE(www->GetError(), nullptr) << url;
        // The error text has to equal what URLError itself gives for this code and URL, so the
        // download passes the transport's message on without rewording it.
        EXPECT_EQ(std::string(www->GetError()), foundation::URLError(code, url).localizedDescription()) << url;
        EXPECT_EQ(www->GetSize(), 0) << url;
        www->Release();
    }
    // The connection is given up over the certificate, before a request is sent, so the server has
    // recorded none.
    EXPECT_TRUE(secure.requests().empty());
    // Started again so that TearDown finds the server running, as after the other tests.
    m_Server.start();
}

TEST_F(WebDownloadTest, AWebStreamBodyIsDecodedIntoABundleWhileItArrives)
{
    PreloadData* asset = NewTestObject<PreloadData>();
    asset->SetName("Fetched");
    SerializedFileWriter writer;
    // The file holds a PreloadData but no AssetBundle object. A bundle is expected all the same,
    // known by its serialized file name.
    writer.AddObject(*asset, 2);
    const std::vector<std::uint8_t> file = writer.Write();
    DestroyObjectLocked(asset);
    const std::vector<std::uint8_t> web = WriteWebStream({{"CustomAssetBundle-fetched", file}}, true);
    LoopbackHttpServer::Reply reply;
    // Sent in pieces so the stream is fed more than once.
    const std::string body(web.begin(), web.end());
    // The last piece may be shorter, since substr stops at the end of the text. A body of 200
    // bytes would go out as 97, 97 and 6.
    for (std::size_t at = 0; at < body.size(); at += 97)
        reply.chunks.push_back(body.substr(at, 97));
    m_Server.route("GET", "/bundle", reply);

    GetCachingManager().SetEnabled(false);
    testing::internal::CaptureStdout();
    auto* www = new WWWCached(m_Server.url("/bundle"), 1);
    www->Retain();
    // Asked for at once, when little or nothing may have arrived. A null here is no failure yet,
    // so the test waits for the end and asks once more.
    AssetBundle* bundle = ExtractAssetBundle(*www);
    if (bundle == nullptr)
    {
        www->BlockUntilDone();
        bundle = ExtractAssetBundle(*www);
    }
    testing::internal::GetCapturedStdout();
    ASSERT_NE(bundle, nullptr) << (www->GetError() ? www->GetError() : "");
    EXPECT_EQ(bundle->GetSerializedFileNames(), std::vector<std::string> {"CustomAssetBundle-fetched"});
    bundle->Unload(true);
    www->Release();
    // The caching manager is global and this fixture does not reset it, so the test undoes its own
    // change.
    GetCachingManager().SetEnabled(true);
}

TEST_F(WebDownloadTest, ACachedBundleBuiltAgainstOtherVersionsEndsTheDownloadWithTheMessage)
{
    // This fixture sets up no cache folder, so the test brings its own. The query has to be
    // installed before the shared cache is reset, or the cache would not land in this directory.
    quorva::test::TemporaryDirectory caches;
    TestCachesFolder() = caches.path();
    SetHostFolderQueries(NoTestBundlePath, QueryTestCachesFolder);
    GetCachingManager().ResetToSharedCache();
    GetCachingManager().GetCurrentCache().WaitForScan();
    OtherBuildVersions versions;
    PreloadData* asset = NewTestObject<PreloadData>();
    AssetBundle* built = NewTestObject<AssetBundle>();
    // Marked before writing, because the conflicting hashes have to travel inside the serialized
    // bundle to the loader.
    OtherBuildVersions::MarkBuiltAgainstOthers(*built);
    SerializedFileWriter writer;
    writer.AddObject(*asset, 2);
    writer.AddObject(*built, 1);
    const std::vector<std::uint8_t> web = WriteWebStream({{"CustomAssetBundle-other", writer.Write()}}, true);
    DestroyObjectLocked(asset);
    DestroyObjectLocked(built);
    m_Server.route("GET", "/other", LoopbackHttpServer::Reply::withBody(std::string(web.begin(), web.end())));

    testing::internal::CaptureStdout();
    auto* www = new WWWCached(m_Server.url("/other"), 1);
    www->Retain();
    {
        // The risk here is a wait that does not end: the bytes arrive and are cached, but no
        // bundle comes of them. The guard puts a limit of 60 seconds on it.
        quorva::test::HangGuard guard("A cached download of a refused bundle", std::chrono::seconds(60));
        www->BlockUntilDone();
    }
    testing::internal::GetCapturedStdout();
    // Asserted first, because the next line compares the pointer with a std::string, which must
    // not be done with null.
    ASSERT_NE(www->GetError(), nullptr);
    // Both the class and the script conflict, and the message about classes is the one reported.
    // The name in it is the URL.
    EXPECT_EQ(www->GetError(), OtherBuildVersions::ClassMessage(m_Server.url("/other")));
    LogCapture log;
    EXPECT_EQ(ExtractAssetBundle(*www), nullptr);
    // A refusal is not treated like a cache that cannot store the download: no second, plain
    // request follows.
    EXPECT_EQ(m_Server.requests().size(), 1u);
    EXPECT_FALSE(m_Manager.IsFileLoaded("CustomAssetBundle-other"));
    www->Release();
    // The preload manager is released and the folder queries are removed before the local
    // directory goes at the end of the scope.
    ReleasePreloadManager();
    SetHostFolderQueries(nullptr, nullptr);
}

TEST_F(WebDownloadTest, PostDataAndHeadersAreSentOnlyWhenGiven)
{
    m_Server.route("POST", "/form", LoopbackHttpServer::Reply::withBody("posted"));
    m_Server.route("GET", "/form", LoopbackHttpServer::Reply::withBody("got"));
    const std::string form = "a=1&b=2";
    WWWHeaders headers;
    headers["X-Quorva"] = "yes";
    // The value holds a line break followed by something that looks like another header, to see
    // whether it reaches the server as a header of its own.
    headers["X-Split"] = "a\r\nX-Injected: 1";
    WWW* post = CreatePlatformWWW(m_Server.url("/form"), reinterpret_cast<const std::uint8_t*>(form.data()),
                                  static_cast<int>(form.size()), headers, false, 0);
    post->Retain();
    post->BlockUntilDone();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(post->GetData()), post->GetSize()), "posted");
    post->Release();
    // The data pointer is given again, but with size 0. The size decides: the request becomes a
    // GET, and the server sees no X-Quorva although the same headers were passed.
    WWW* get = CreatePlatformWWW(m_Server.url("/form"), reinterpret_cast<const std::uint8_t*>(form.data()), 0,
                                 headers, false, 0);
    get->Retain();
    get->BlockUntilDone();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(get->GetData()), get->GetSize()), "got");
    get->Release();

    const auto requests = m_Server.requests();
    // Asserted because both entries are indexed below.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, form);
    const auto header = requests[0].headers.find("X-Quorva");
    ASSERT_NE(header, requests[0].headers.end());
    EXPECT_EQ(header->second, "yes");
    // A line break cannot add a header of its own: the value stays on its line.
    EXPECT_EQ(requests[0].headers.count("X-Injected"), 0u);
    const auto split = requests[0].headers.find("X-Split");
    ASSERT_NE(split, requests[0].headers.end());
    // The carriage return and the line feed are dropped and the rest is joined, so "a", the break
    // and "X-Injected: 1" become one value.
    EXPECT_EQ(split->second, "aX-Injected: 1");
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].headers.count("X-Quorva"), 0u);
}

TEST_F(WebDownloadTest, AnAnnouncedBodyInPiecesShowsExactProgressUntilTheFinish)
{
    LoopbackHttpServer::Reply reply;
    // Four pieces of 250 bytes make the 1000 that the progress, size and content checks below
    // count on.
    for (char piece : {'a', 'b', 'c', 'd'})
        reply.chunks.emplace_back(250, piece);
    // The server announces the full length although it sends in pieces. That is what makes an
    // exact progress possible.
    reply.chunksWithLength = true;
    m_Server.route("GET", "/pieces", reply);
    quorva::test::HangGuard guard("the download in pieces", std::chrono::seconds(60));
    WWW* www = Fetch("/pieces");
    // The run loop has not been turned since the request was made, so no response can have been
    // handled yet.
    EXPECT_EQ(www->GetUploadProgress(), 0.0F) << "before the response";
    while (!www->IsDone())
    {
        // Turning the loop by hand, instead of calling BlockUntilDone, lets the checks below run
        // between pieces.
        foundation::RunLoop::main().runOnce(1.0);
        // A positive expected size shows that the response has begun, and from then on the upload
        // counts as complete.
        if (www->GetExpectedSize() > 0)
        {
            EXPECT_EQ(www->GetUploadProgress(), 1.0F);
        }
        // Progress follows the bytes received: 0 before the first piece, 0.5 with 500 of the 1000,
        // and 1 at the end.
        EXPECT_FLOAT_EQ(www->GetProgress(), static_cast<float>(www->GetSize()) / 1000.0F);
        EXPECT_EQ(www->IsDone(), www->IsDownloaded());
    }
    EXPECT_EQ(www->GetError(), nullptr);
    EXPECT_EQ(www->GetExpectedSize(), 1000) << "announced, not chunked";
    ASSERT_EQ(www->GetSize(), 1000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(www->GetData()), 1000),
              std::string(250, 'a') + std::string(250, 'b') + std::string(250, 'c') + std::string(250, 'd'));
    www->Release();
}

TEST_F(WebDownloadTest, CredentialsInTheURLMeetABasicChallengeOfTheirOwnServerOnce)
{
    const auto guarded = [](const char* body, const char* credentials) {
        LoopbackHttpServer::Reply reply = LoopbackHttpServer::Reply::withBody(body);
        reply.basicCredentials = credentials;
        return reply;
    };
    m_Server.route("GET", "/x", guarded("secret page", "u:p"));
    m_Server.route("GET", "/open", guarded("open page", ":"));
    m_Server.route("GET", "/refused", guarded("never shown", "other:pw"));
    LoopbackHttpServer::Reply away = LoopbackHttpServer::Reply::withBody("", 302);
    away.headers.emplace_back("Location", "http://localhost:" + std::to_string(m_Server.port()) + "/x");
    m_Server.route("GET", "/away", away);

    const std::string authority = "127.0.0.1:" + std::to_string(m_Server.port());
    struct Case
    {
        const char* name;
        std::string url;
        std::string body;
        // The Authorization each request carried, in order ("" for none).
        std::vector<std::string> authorizations;
    };
    // A guarded page takes two requests: one without credentials, which is challenged, and one
    // that answers. When the answer is refused there is no third, and the 401 page is the result.
    // In the last case the two requests are the redirect and the challenged page, both without
    // credentials.
    const Case cases[] = {
        {"credentials of the URL", "http://u:p@" + authority + "/x", "secret page", {"", "Basic dTpw"}},
        {"no at sign: two empty strings", "http://" + authority + "/open", "open page", {"", "Basic Og=="}},
        {"refused once: the 401 page as data", "http://u:p@" + authority + "/refused", "unauthorized",
         {"", "Basic dTpw"}},
        {"a redirect to another host gets none", "http://u:p@" + authority + "/away", "unauthorized", {"", ""}},
    };
    for (const Case& c : cases)
    {
        // The server keeps the requests of all cases, so the count taken here marks where this
        // case's own begin.
        const std::size_t before = m_Server.requests().size();
        WWW* www = CreatePlatformWWW(c.url, nullptr, 0, WWWHeaders(), false, 0);
        www->Retain();
        www->BlockUntilDone();
        EXPECT_EQ(www->GetError(), nullptr) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(www->GetData()), www->GetSize()), c.body) << c.name;
        EXPECT_EQ(www->GetUrl().find('@'), std::string::npos) << c.name;
        www->Release();

        const auto requests = m_Server.requests();
        std::vector<std::string> authorizations;
        for (std::size_t i = before; i < requests.size(); ++i)
        {
            const auto found = requests[i].headers.find("Authorization");
            authorizations.push_back(found == requests[i].headers.end() ? "" : found->second);
        }
        // Comparing the whole list checks the number of requests as well as their headers, so an
        // extra attempt would fail the test.
        EXPECT_EQ(authorizations, c.authorizations) << c.name;
    }
    WWW* www = CreatePlatformWWW("http://u:p@" + authority + "/x", nullptr, 0, WWWHeaders(), false, 0);
    // The credentials are already gone from the reported URL before the download is waited for,
    // not just once it has ended.
    EXPECT_EQ(www->GetUrl(), "http://" + authority + "/x");
    www->Retain();
    www->BlockUntilDone();
    www->Release();
}
