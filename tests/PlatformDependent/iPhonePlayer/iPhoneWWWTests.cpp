/*
 * Checks the platform's WWW downloads against a transport that the test answers by hand. Start
 * creates a download, which hands its request and client to ManualTransport; Respond, Send and
 * Finish then report to that client and drain the main run loop, so progress, errors and data can
 * be read straight afterwards. The clock is virtual, which makes the time estimates exact. Start
 * takes a reference for the test, and a test gives it back with Release. Two pure helpers, the
 * buffer growth rule and the removal of credentials from an address, are tested on their own with
 * tables.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneWWW.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/URLTransport.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "PlatformDependent/iPhonePlayer/DownloadURLCredentials.h"
#include "Runtime/Streams/MirunWebStream.h"
#include "Runtime/Utilities/PlatformUtility.h"
#include "tools/streams/StreamDataWriter.h"

namespace
{
using foundation::Data;

// A transport the test answers by hand, one report at a time.
class ManualTransport final : public foundation::URLTransport
{
public:
    struct Task final : foundation::URLTransportTask
    {
        void cancel() override { cancelled = true; }
        std::atomic<bool> cancelled{false};
    };

    // Answers nothing by itself. A second start replaces client and task, so the test can only
    // answer the latest download, while requests keeps them all in order.
    std::shared_ptr<foundation::URLTransportTask> start(const foundation::URLRequest& request,
                                                        std::shared_ptr<foundation::URLTransportClient> client) override
    {
        requests.push_back(request);
        this->client = std::move(client);
        task = std::make_shared<Task>();
        return task;
    }

    std::vector<foundation::URLRequest> requests;
    std::shared_ptr<foundation::URLTransportClient> client;
    std::shared_ptr<Task> task;
};

class iPhoneWWWTest : public ::testing::Test
{
protected:
    // The loop, transport and clock are in place before the downloads are installed, and TearDown
    // undoes this in reverse, so downloads are never installed without them.
    void SetUp() override
    {
        m_PreviousLoop = foundation::RunLoop::setMain(m_Loop);
        m_PreviousTransport = foundation::URLTransport::setShared(m_Transport);
        SetMonotonicClockSource([clock = m_Clock] { return clock->now(); });
        InstalliPhoneDownloads();
    }

    void TearDown() override
    {
        UninstalliPhoneDownloads();
        SetMonotonicClockSource(nullptr);
        foundation::URLTransport::setShared(m_PreviousTransport);
        foundation::RunLoop::setMain(m_PreviousLoop);
    }

    // The defaults, a null body and a length of -1, ask for a plain GET. The caller owns the
    // reference taken here and must not touch the object after releasing it.
    WWW* Start(const std::string& url, const char* body = nullptr, int length = -1, const WWWHeaders& headers = {})
    {
        WWW* www = CreatePlatformWWW(url, reinterpret_cast<const std::uint8_t*>(body), length, headers, false, 0);
        www->Retain();
        return www;
    }

    // Runs until the loop has nothing left, so work queued by other queued work is finished too
    // before the test looks.
    void Settle()
    {
        while (m_Loop->runOnce())
        {
        }
    }

    // A response announcing length bytes (none when negative).
    void Respond(long long length)
    {
        foundation::HTTPHeaderFields headers;
        // A negative length leaves the header out altogether, which is not the same as announcing
        // a length of 0.
        if (length >= 0)
            headers.set("Content-Length", std::to_string(length));
        m_Transport->client->transportDidReceiveResponse(foundation::URLResponse("http://h/", 200, headers));
        Settle();
    }

    void Send(const std::string& bytes)
    {
        m_Transport->client->transportDidReceiveData(Data(bytes.begin(), bytes.end()));
        Settle();
    }

    void Finish()
    {
        m_Transport->client->transportDidFinish();
        Settle();
    }

    std::shared_ptr<foundation::VirtualClock> m_Clock = std::make_shared<foundation::VirtualClock>(100.0);
    // Built from m_Clock, so it has to be declared after it.
    std::shared_ptr<foundation::RunLoop> m_Loop = foundation::RunLoop::create(m_Clock);
    std::shared_ptr<ManualTransport> m_Transport = std::make_shared<ManualTransport>();

private:
    std::shared_ptr<foundation::RunLoop> m_PreviousLoop;
    std::shared_ptr<foundation::URLTransport> m_PreviousTransport;
};

// The unchecked cast holds only for objects made while the fixture's iPhone downloads are
// installed, as those from Start are.
const ConnectionDelegate& DelegateOf(WWW& www)
{
    return static_cast<iPhoneWWW&>(www).GetDelegate();
}

TEST_F(iPhoneWWWTest, AnnouncedBodyInPiecesReportsExactProgressAndEndsOnlyAtTheFinish)
{
    WWW* www = Start("http://h/file");
    EXPECT_EQ(www->GetType(), kWWWTypePlatform);
    EXPECT_EQ(www->GetUploadProgress(), 0.0F);
    EXPECT_TRUE(std::isinf(www->GetEstimatedTimeLeft()));
    Respond(1000);
    // Upload progress has no steps here: it goes from 0 to 1 when the response arrives.
    EXPECT_EQ(www->GetUploadProgress(), 1.0F);
    EXPECT_EQ(www->GetExpectedSize(), 1000);

    std::string sent;
    for (int piece = 0; piece < 4; ++piece)
    {
        // Each piece has its own letter, so pieces stored in the wrong order would fail the final
        // comparison. Progress goes 0.25, 0.5, 0.75, 1.0, and even at 1.0 the download is not done
        // until the transport reports the finish.
        const std::string bytes(250, static_cast<char>('a' + piece));
        Send(bytes);
        sent += bytes;
        EXPECT_FLOAT_EQ(www->GetProgress(), static_cast<float>(sent.size()) / 1000.0F);
        EXPECT_FALSE(www->IsDone());
    }
    EXPECT_EQ(DelegateOf(*www).GetCapacity(), 1000U) << "grown once, to the announced length";
    Finish();
    EXPECT_TRUE(www->IsDone());
    EXPECT_TRUE(www->IsDownloaded());
    EXPECT_EQ(www->GetError(), nullptr);
    EXPECT_EQ(www->GetEstimatedTimeLeft(), 0.0);
    ASSERT_EQ(www->GetSize(), 1000);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(www->GetData()), 1000), sent);
    www->Release();
}

TEST_F(iPhoneWWWTest, TheEstimateUsesTheRateSinceTheStartOverAtLeastATenthOfASecond)
{
    // 500 of 1000 bytes in 1.0 s is 500 bytes a second, so the other 500 need 1.0 s. After 0.05 s
    // the elapsed time counts as 0.1 s, giving 5000 bytes a second and 0.1 s left.
    for (const auto& [elapsed, expected] : {std::pair{1.0, 1.0}, {0.05, 0.1}})
    {
        WWW* www = Start("http://h/file");
        Respond(1000);
        m_Clock->skip(elapsed);
        Send(std::string(500, 'x'));
        EXPECT_NEAR(www->GetEstimatedTimeLeft(), expected, 1e-9) << elapsed;
        www->Release();
    }
}

TEST_F(iPhoneWWWTest, UnannouncedBodyGrowsByHalfPlusTheChunkWithProgressAndEstimateZero)
{
    WWW* www = Start("http://h/file");
    Respond(-1);
    EXPECT_TRUE(std::isinf(www->GetEstimatedTimeLeft()));
    // The capacity starts at 2 and grows to one and a half times itself, rounded down, plus the
    // chunk: 3 + 100 = 103, 154 + 100 = 254, 381 + 100 = 481. The fourth chunk makes 400 bytes and
    // still fits. The fifth makes 500 and gives 721 + 100 = 821.
    for (const std::uint32_t capacity : {103U, 254U, 481U, 481U, 821U})
    {
        Send(std::string(100, 'x'));
        EXPECT_EQ(DelegateOf(*www).GetCapacity(), capacity);
        EXPECT_EQ(www->GetProgress(), 0.0F);
        // The estimate is infinite until the first byte and 0 from then on, because without an
        // announced length there is nothing to measure the rest against.
        EXPECT_EQ(www->GetEstimatedTimeLeft(), 0.0);
    }
    EXPECT_EQ(www->GetExpectedSize(), 0);
    Finish();
    EXPECT_EQ(www->GetSize(), 500);
    www->Release();
}

TEST_F(iPhoneWWWTest, MoreBytesThanAnnouncedGiveProgressAboveOne)
{
    WWW* www = Start("http://h/file");
    Respond(10);
    Send(std::string(15, 'x'));
    // 15 of 10 bytes reads as 1.5: progress is not clamped, so callers must expect values above
    // one.
    EXPECT_FLOAT_EQ(www->GetProgress(), 1.5F);
    www->Release();
}

TEST(DownloadCapacity, GrowthIsCountedInSixtyFourBitsAndEndsPastThirtyTwo)
{
    constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
    struct Case
    {
        std::uint32_t capacity, size, chunk, expected;
        std::optional<std::uint32_t> result;
    };
    // An empty result means that no capacity can be given. kMax - 10 plus 11 is one past the
    // limit, and 3000000000 x 1.5 = 4500000000 is past 4294967295. An announced 50 cannot hold a
    // chunk of 100, so ordinary growth applies: 3 + 100 = 103.
    const Case cases[] = {
        {2, 0, 100, 0, 103U},
        {103, 100, 3, 0, 103U},             // still fits
        {2, 0, 100, 1000, 1000U},           // the announced length at once
        {2, 0, 100, 50, 103U},              // an announced length too short for the chunk
        {kMax - 10, kMax - 10, 11, 0, std::nullopt},  // size + chunk passes 32 bits
        {3000000000U, 3000000000U, 100, 0, std::nullopt},  // capacity x 1.5 passes 32 bits
        {2, 0, 100, kMax, kMax},            // one attempt at the whole announced length
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextDownloadCapacity(c.capacity, c.size, c.chunk, c.expected), c.result)
            << c.capacity << " " << c.size << " " << c.chunk << " " << c.expected;
}

TEST_F(iPhoneWWWTest, ABodyIsPostedWithItsLengthAndTheHeadersWhichOtherwiseAreDropped)
{
    const WWWHeaders headers{{"X-A", "1"}};
    // Each download is released at once. The requests can still be checked, because the transport
    // has recorded them by the time Start returns.
    Start("http://h/post", "abc", 3, headers)->Release();
    Start("http://h/get", nullptr, -1, headers)->Release();
    Start("http://h/empty", "abc", 0, headers)->Release();
    // A Content-Length given by the caller wins over the body's real length, so the request says
    // 10 for 3 bytes.
    Start("http://h/length", "abc", 3, {{"Content-Length", "10"}, {"X-A", "1"}})->Release();

    const auto& requests = m_Transport->requests;
    ASSERT_EQ(requests.size(), 4U);
    EXPECT_EQ(requests[0].httpMethod(), "POST");
    EXPECT_EQ(requests[0].httpBody(), Data({'a', 'b', 'c'}));
    EXPECT_EQ(requests[0].valueForHTTPHeaderField("Content-Length"), "3");
    EXPECT_EQ(requests[0].valueForHTTPHeaderField("X-A"), "1");
    // A length of 0 counts as no body even with a non-null pointer: the request becomes a GET and
    // loses its headers, just like the one with no body at all.
    for (int plain : {1, 2})
    {
        EXPECT_EQ(requests[plain].httpMethod(), "GET");
        EXPECT_TRUE(requests[plain].httpBody().empty());
        EXPECT_EQ(requests[plain].valueForHTTPHeaderField("X-A"), std::nullopt);
    }
    EXPECT_EQ(requests[3].valueForHTTPHeaderField("Content-Length"), "10");
    EXPECT_EQ(requests[0].timeoutInterval(), foundation::URLRequest::kDefaultTimeoutInterval);
}

TEST(DownloadURLCredentials, OnlyAUserAndPasswordEndingTheAuthorityAreTakenOut)
{
    const std::string longName(300, 'n');
    struct Case
    {
        std::string url, rewritten, user, password;
    };
    // Credentials need a scheme before them, a colon between user and password, and an @ that
    // comes before the first slash, question mark or hash. The first colon divides them, so u:p:q
    // gives the password p:q. Each part holds at most 255 bytes; a user name of 300 is cut to 255
    // and leaves the password empty.
    const Case cases[] = {
        {"http://u:p@127.0.0.1:8000/x", "http://127.0.0.1:8000/x", "u", "p"},
        {"http://127.0.0.1/x", "http://127.0.0.1/x", "", ""},
        {"http://u:p@h/a@b", "http://h/a@b", "u", "p"},
        {"http://h/path@x", "http://h/path@x", "", ""},
        {"http://h?q=a@b", "http://h?q=a@b", "", ""},
        {"http://h#a:b@c", "http://h#a:b@c", "", ""},
        {"http://user@h/", "http://user@h/", "", ""},
        {"u:p@h/x", "u:p@h/x", "", ""},
        {"", "", "", ""},
        {"http://:p@h/", "http://h/", "", ""},
        {"http://u:@h/", "http://h/", "u", ""},
        {"http://u:p:q@h/", "http://h/", "u", "p:q"},
        {"http://" + longName + ":p@h/", "http://h/", longName.substr(0, 255), ""},
        {"http://u:" + longName + "@h/", "http://h/", "u", longName.substr(0, 255)},
        {"http://\xC3\xA9:\xC3\xA8@h/", "http://h/", "\xC3\xA9", "\xC3\xA8"},
    };
    for (const Case& c : cases)
    {
        // The function rewrites its argument in place, so it works on a copy and c.url stays whole
        // for the messages.
        std::string url = c.url;
        const DownloadURLCredentials credentials = TakeCredentialsFromURL(url);
        EXPECT_EQ(url, c.rewritten) << c.url;
        EXPECT_EQ(credentials.user, c.user) << c.url;
        EXPECT_EQ(credentials.password, c.password) << c.url;
    }
}

TEST_F(iPhoneWWWTest, CredentialsInTheURLAreKeptAndTheRequestGoesWithoutThem)
{
    WWW* www = Start("http://u:p@127.0.0.1:8000/x");
    EXPECT_EQ(www->GetUrl(), "http://127.0.0.1:8000/x");
    ASSERT_EQ(m_Transport->requests.size(), 1U);
    EXPECT_EQ(m_Transport->requests[0].url(), "http://127.0.0.1:8000/x");
    EXPECT_EQ(DelegateOf(*www).GetUser(), "u");
    EXPECT_EQ(DelegateOf(*www).GetPassword(), "p");
    www->Release();
}

TEST_F(iPhoneWWWTest, AFailureEndsTheDownloadWithItsDescriptionAndKeepsTheBytes)
{
    WWW* www = Start("http://h/file");
    Respond(100);
    Send("abc");
    const foundation::URLError error(foundation::URLError::CannotConnectToHost, "http://h/file");
    // The failure ends the download but does not empty the buffer, so the 3 bytes received before
    // it can still be read.
    m_Transport->client->transportDidFail(error);
    Settle();
    EXPECT_TRUE(www->IsDone());
    ASSERT_NE(www->GetError(), nullptr);
    EXPECT_EQ(std::string(www->GetError()), error.localizedDescription());
    EXPECT_EQ(www->GetSize(), 3);
    www->Release();
}

TEST_F(iPhoneWWWTest, ACancelEndsTheDownloadAtTheNextChunkWithTheCancelError)
{
    WWW* www = Start("http://h/file");
    Respond(100);
    // Cancel only marks the download. The connection is stopped and the error set when the next
    // chunk arrives, so a download that receives nothing more stays unfinished.
    www->Cancel();
    EXPECT_FALSE(www->IsDone());
    Send("abc");
    EXPECT_TRUE(m_Transport->task->cancelled);
    EXPECT_TRUE(www->IsDone());
    ASSERT_NE(www->GetError(), nullptr);
    EXPECT_EQ(std::string(www->GetError()),
              foundation::URLError(foundation::URLError::Cancelled, "").localizedDescription());
    www->Release();
}

TEST_F(iPhoneWWWTest, TheNextChunkAfterTheLastReleaseCancelsTheConnection)
{
    WWW* www = Start("http://h/file");
    Respond(100);
    // The last reference is gone, so only the transport may be looked at from here on. The
    // connection itself stays open until more data comes.
    www->Release();
    EXPECT_FALSE(m_Transport->task->cancelled);
    Send("abc");
    EXPECT_TRUE(m_Transport->task->cancelled);
}

TEST_F(iPhoneWWWTest, ReferencesTakenOnManyThreadsDeleteOnce)
{
    WWW* www = Start("http://h/file");
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 8; ++thread)
        threads.emplace_back([www] {
            for (int i = 0; i < 1000; ++i)
                www->Retain();
            for (int i = 0; i < 1000; ++i)
                www->Release();
        });
    for (std::thread& thread : threads)
        thread.join();
    www->Release();
    Send("abc");
    EXPECT_TRUE(m_Transport->task->cancelled);
}

TEST_F(iPhoneWWWTest, AWebStreamIsRecognisedFromItsFirstBytesAndFedEveryChunk)
{
    // 4000 bytes of content make the stream longer than the 1003 bytes of the first two pieces, so
    // a third piece is left to feed it.
    const std::vector<std::uint8_t> stream = WriteWebStream({{"a.txt", std::vector<std::uint8_t>(4000, 7)}}, false);
    const std::string bytes(stream.begin(), stream.end());
    WWW* www = Start("http://h/stream");
    Respond(-1);
    // Three bytes are too few to decide. The stream appears with the second piece and must also be
    // given these first three, or its contents would be out of step.
    Send(bytes.substr(0, 3));
    EXPECT_EQ(www->GetWebStream(), nullptr);
    Send(bytes.substr(3, 1000));
    MirunWebStream* webStream = www->GetWebStream();
    ASSERT_NE(webStream, nullptr);
    Send(bytes.substr(1003));
    // Having all the bytes is not enough: the download counts as complete only when the transport
    // reports the finish.
    EXPECT_FALSE(www->IsDownloaded());
    Finish();
    EXPECT_EQ(www->FinishWebStream(), 1);
    // Without an announced length, the total the stream's header declares.
    EXPECT_EQ(www->GetExpectedSize(), static_cast<int>(bytes.size()));
    EXPECT_TRUE(www->IsDone());
    EXPECT_EQ(www->GetError(), nullptr);
    www->Release();
}

TEST_F(iPhoneWWWTest, OtherFirstBytesAreNeverExaminedAgain)
{
    const std::vector<std::uint8_t> stream = WriteWebStream({{"a.txt", std::vector<std::uint8_t>(10, 7)}}, false);
    WWW* www = Start("http://h/png");
    Respond(-1);
    // These four bytes settle that the body is no web stream. The valid stream sent next is
    // therefore kept as plain data.
    Send("\x89PNG");
    Send(std::string(stream.begin(), stream.end()));
    Finish();
    EXPECT_EQ(www->GetWebStream(), nullptr);
    EXPECT_TRUE(www->IsDone());
    www->Release();
}
} // namespace
