/*
 * Runs URL connections against a fake transport and a virtual clock, so delays and time-outs can
 * be checked as exact clock readings. The fixture puts its own main run loop and shared transport
 * in place before each test and restores the earlier ones afterwards. A test registers replies by
 * address, creates a connection, turns the loop or moves the clock, and then reads what a
 * recording delegate gathered. The plain tests at the end check request defaults, address
 * filtering and expected lengths, and need no loop.
 */
#include "Frameworks/foundation/FakeURLTransport.h"
#include "Frameworks/foundation/URLConnection.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "tests/Frameworks/foundation/RecordingConnectionDelegate.h"

#include <gtest/gtest.h>

using namespace foundation;
using foundation::testing::RecordingConnectionDelegate;

namespace {

// The main loop and the shared transport are global to the process. A test that left its own
// behind would hand its canned replies and its clock to whatever runs next.
class URLConnectionWithFakeTransport : public ::testing::Test {
protected:
    void SetUp() override {
        // The loop is built on the same clock object the tests read, so clock->now() is loop time.
        // setMain returns the loop it replaces, which TearDown needs.
        previousLoop = RunLoop::setMain(RunLoop::create(clock));
        previousTransport = URLTransport::setShared(transport);
    }
    void TearDown() override {
        URLTransport::setShared(previousTransport);
        RunLoop::setMain(previousLoop);
    }

    // Member initialisers run before SetUp, so the clock and transport exist by the time they are
    // installed. The framework builds a new fixture for each test, so no replies or events carry
    // over.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<FakeURLTransport> transport = std::make_shared<FakeURLTransport>();
    std::shared_ptr<RunLoop> previousLoop;
    std::shared_ptr<URLTransport> previousTransport;
    std::shared_ptr<RecordingConnectionDelegate> delegate = std::make_shared<RecordingConnectionDelegate>();
};

TEST_F(URLConnectionWithFakeTransport, DeliversResponseChunksAndFinishOnTheLoopInOrder) {
    FakeURLTransport::Reply reply;
    reply.statusCode = 201;
    reply.headers.set("Content-Type", "text/xml");
    // Three chunks are expected as a single "data" event, and the body check shows that none was
    // lost or reordered: "<a>", "b" and "</a>" give "<a>b</a>".
    reply.chunks = {"<a>", "b", "</a>"};
    reply.delay = 2;
    transport->addReply("http://service.test/q?x=1", reply);

    URLRequest request("http://service.test/q?x=1");
    request.setHTTPMethod("POST");
    // The value comes first and the field name second, the reverse of headers.set above. The type
    // sent differs from the type in the reply, so mixing up the two header sets would show.
    request.setValueForHTTPHeaderField("audio/x-speex", "Content-Type");
    request.setHTTPBody(Data{1, 2, 3});
    auto connection = URLConnection::create(request, delegate);

    EXPECT_TRUE(delegate->events.empty());  // nothing before the loop runs
    // The 60 is only an upper limit. The clock starts at 0 and must stand at exactly 2, the
    // reply's delay, when the delegate is done.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return delegate->done; }, 60));
    EXPECT_DOUBLE_EQ(clock->now(), 2);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"response 201", "data", "finish"}));
    EXPECT_EQ(delegate->body, "<a>b</a>");
    // Set as "Content-Type" and read in lower case: field names match whatever their case.
    EXPECT_EQ(delegate->response.valueForHTTPHeaderField("content-type"), "text/xml");

    const auto sent = transport->requests();
    // Fatal on purpose, since sent[0] below needs an element.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].httpMethod(), "POST");
    EXPECT_EQ(sent[0].valueForHTTPHeaderField("content-type"), "audio/x-speex");
    EXPECT_EQ(sent[0].httpBody(), (Data{1, 2, 3}));
}

TEST_F(URLConnectionWithFakeTransport, FailuresCarryDescriptionAndFailingURL) {
    struct Case {
        const char* what;
        // Empty means that no reply is registered, so the transport knows nothing of the address.
        std::optional<FakeURLTransport::Reply> reply;
        TimeInterval timeout;
        URLError::Code code;
        // Time elapsed since the connection was created, not a clock reading.
        TimeInterval failsAt;
    };
    // Whichever comes first decides the outcome. A reply due at 90 with a time-out of 60 fails at
    // 60, one due at 20 with a time-out of 15 fails at 15, and an error due at 3 arrives well
    // before its time-out of 60.
    const Case cases[] = {
        {"no server", std::nullopt, 60, URLError::CannotConnectToHost, 0},
        {"slower than the time-out", FakeURLTransport::Reply::body("late", 200, 90), 60, URLError::TimedOut, 60},
        {"custom time-out", FakeURLTransport::Reply::body("late", 200, 20), 15, URLError::TimedOut, 15},
        {"transport error", FakeURLTransport::Reply::error(URLError::NetworkConnectionLost, 3), 60,
         URLError::NetworkConnectionLost, 3},
    };
    for (const auto& c : cases) {
        const std::string url = std::string("http://service.test/") + c.what;
        if (c.reply) transport->addReply(url, *c.reply);
        // A recorder per case, because a shared one would still be done, and hold events, from the
        // case before.
        auto recorder = std::make_shared<RecordingConnectionDelegate>();
        // The clock runs on from case to case, so each failure is timed from its own start.
        const TimeInterval startedAt = clock->now();
        // The returned connection is dropped at once, yet the failure must still arrive: a
        // connection under way does not depend on its caller holding it.
        URLConnection::create(URLRequest(url, URLRequestCachePolicy::UseProtocolCachePolicy, c.timeout), recorder);
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return recorder->done; }, 600)) << c.what;
        ASSERT_TRUE(recorder->error) << c.what;
        EXPECT_EQ(recorder->events, std::vector<std::string>{"fail " + std::to_string(c.code)}) << c.what;
        EXPECT_FALSE(recorder->error->localizedDescription().empty()) << c.what;
        EXPECT_EQ(recorder->error->failingURLString(), url) << c.what;
        EXPECT_DOUBLE_EQ(clock->now() - startedAt, c.failsAt) << c.what;
    }
}

TEST_F(URLConnectionWithFakeTransport, CancelStopsEvenMessagesAlreadyOnTheirWay) {
    FakeURLTransport::Reply reply = FakeURLTransport::Reply::body("first");
    // With the extra chunk, two pieces of body and the finish are still due after the response,
    // and none of them may get through.
    reply.chunks.push_back("second");
    transport->addReply("http://service.test/a", reply);
    transport->addReply("http://service.test/b", reply);

    // Cancelled from inside its first message, when the rest is already posted.
    delegate->onResponse = [](URLConnection& connection) { connection.cancel(); };
    URLConnection::create(URLRequest("http://service.test/a"), delegate);
    // Cancelled before the loop ever ran.
    auto untouched = std::make_shared<RecordingConnectionDelegate>();
    std::weak_ptr<RecordingConnectionDelegate> released = untouched;
    // The recorder is now shared only with the connection, so once the local pointer is reset, the
    // weak pointer tells whether the connection let go.
    URLConnection::create(URLRequest("http://service.test/b"), untouched)->cancel();
    untouched.reset();

    // No loop is run by hand here. Moving the clock is enough to deliver the posted "response
    // 200".
    clock->advance(100);
    EXPECT_EQ(delegate->events, std::vector<std::string>{"response 200"});
    EXPECT_TRUE(released.expired());  // a cancelled connection lets its delegate go
}

TEST_F(URLConnectionWithFakeTransport, CountsTheConnectionsUnderWayUntilTheirEnd) {
    transport->addReply("http://service.test/done", FakeURLTransport::Reply::body("x", 200, 1));
    transport->addReply("http://service.test/dropped", FakeURLTransport::Reply::body("x", 200, 1));
    // The count covers the whole process, so the checks compare against this starting value
    // instead of 0.
    const int before = URLConnection::runningCount();
    // The last argument, false, holds back the start. A connection counts only from start() on.
    auto idle = URLConnection::create(URLRequest("http://service.test/done"), delegate, false);
    EXPECT_EQ(URLConnection::runningCount(), before) << "not started";
    idle->start();
    auto dropped = URLConnection::create(URLRequest("http://service.test/dropped"),
                                         std::make_shared<RecordingConnectionDelegate>());
    // Two are under way: idle, started by hand, and dropped, which started on creation.
    EXPECT_EQ(URLConnection::runningCount(), before + 2);
    dropped->cancel();
    // The second cancel must not lower the count again.
    dropped->cancel();
    EXPECT_EQ(URLConnection::runningCount(), before + 1);
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return delegate->done; }, 60));
    EXPECT_EQ(URLConnection::runningCount(), before) << "finished";
    // Cancelling a connection that never counted must not take the count below its starting value.
    URLConnection::create(URLRequest("http://service.test/none"), std::make_shared<RecordingConnectionDelegate>(),
                          false)->cancel();
    EXPECT_EQ(URLConnection::runningCount(), before) << "cancelled before it started";
}

TEST_F(URLConnectionWithFakeTransport, DeliversOnTheLoopItWasScheduledOn) {
    transport->addReply("http://service.test/", FakeURLTransport::Reply::body("x"));
    auto other = RunLoop::create(clock);
    auto connection = URLConnection::create(URLRequest("http://service.test/"), delegate, false);
    // The loop is chosen while the connection is still idle, before start() sets the delivery
    // going.
    connection->scheduleInRunLoop(other);
    connection->start();

    // Both loops share one clock, so the reply is due by now. Running the main loop must still
    // deliver nothing.
    RunLoop::main().runFor(1);
    EXPECT_TRUE(delegate->events.empty());
    // One pass is enough for all three events, as the reply has no delay.
    other->runOnce();
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"response 200", "data", "finish"}));
}

TEST_F(URLConnectionWithFakeTransport, SynchronousRequestNeedsNoRunningLoop) {
    transport->addReply("http://service.test/key", FakeURLTransport::Reply::body("abc", 200, 5));
    // The reply is due only after 5, and the test never turns a loop itself, so the call has to do
    // its own waiting.
    const auto reply = URLConnection::sendSynchronousRequest(URLRequest("http://service.test/key"));
    ASSERT_TRUE(reply.data);
    EXPECT_EQ(std::string(reply.data->begin(), reply.data->end()), "abc");
    EXPECT_EQ(reply.response->statusCode(), 200);

    // With no reply registered, the synchronous call reports the same error code as the
    // asynchronous one, and no data.
    const auto failed = URLConnection::sendSynchronousRequest(URLRequest("http://service.test/none"));
    EXPECT_FALSE(failed.data);
    ASSERT_TRUE(failed.error);
    EXPECT_EQ(failed.error->code(), URLError::CannotConnectToHost);
}

// Replies for one address form a queue whose last entry keeps answering: three requests against
// two replies give 403, 200 and 200 again.
TEST_F(URLConnectionWithFakeTransport, LaterRepliesForOneURLAreUsedInTurn) {
    transport->addReply("http://service.test/", FakeURLTransport::Reply::body("refused", 403));
    transport->addReply("http://service.test/", FakeURLTransport::Reply::body("ok"));
    std::vector<int> statuses;
    for (int i = 0; i < 3; ++i) {
        statuses.push_back(URLConnection::sendSynchronousRequest(URLRequest("http://service.test/"))
                               .response->statusCode());
    }
    EXPECT_EQ(statuses, (std::vector<int>{403, 200, 200}));
}

TEST(URLRequest, DefaultsAndHeaderFields) {
    URLRequest request("http://example.test/");
    EXPECT_EQ(request.httpMethod(), "GET");
    EXPECT_EQ(request.timeoutInterval(), 60);
    EXPECT_EQ(request.cachePolicy(), URLRequestCachePolicy::UseProtocolCachePolicy);

    request.setValueForHTTPHeaderField("text/xml; charset=utf-8", "Content-Type");
    // Differs from the name above only in case, so it replaces that value and one field remains.
    request.setValueForHTTPHeaderField("application/json", "content-type");
    ASSERT_EQ(request.allHTTPHeaderFields().fields().size(), 1u);
    EXPECT_EQ(request.valueForHTTPHeaderField("CONTENT-TYPE"), "application/json");
    // A field that was never set reads as empty, not as an empty string.
    EXPECT_FALSE(request.valueForHTTPHeaderField("User-Agent"));
}

TEST(URLConnection, CanHandleWellFormedWebAddressesOnly) {
    // Only http and https pass, in either case. An encoded space is accepted, a raw one is not.
    const std::pair<const char*, bool> cases[] = {
        {"http://example.test/path?q=1", true},
        {"HTTPS://example.test", true},
        {"http://127.0.0.1:8080/ig/api?movies=Mountain%20View,%20CA", true},
        {"ftp://example.test/file", false},
        {"file:///etc/passwd", false},
        {"tel://5551234", false},
        {"not a url", false},
        {"", false},
        {"http://example.test/with space", false},
    };
    for (const auto& [url, handled] : cases) {
        EXPECT_EQ(URLConnection::canHandleRequest(URLRequest(url)), handled) << url;
    }
}

TEST(URLResponse, ExpectedContentLengthComesFromTheHeader) {
    // The whole text must be a length: "12abc" gives -1, not 12. Negative or empty text also means
    // unknown, as does the missing header checked below.
    const std::pair<const char*, std::int64_t> cases[] = {{"42", 42}, {"", -1}, {"-5", -1}, {"12abc", -1}};
    for (const auto& [text, length] : cases) {
        HTTPHeaderFields headers;
        headers.set("Content-Length", text);
        EXPECT_EQ(URLResponse("http://x.test", 200, headers).expectedContentLength(), length) << text;
    }
    EXPECT_EQ(URLResponse("http://x.test", 200, {}).expectedContentLength(), -1);
    // The delegate receives decoded bytes, which the length of an encoded body does not count.
    for (const auto& [encoding, length] : {std::pair{"gzip", -1}, {"deflate", -1}, {"identity", 42}}) {
        // All three cases announce 42. Only "identity" leaves the body as it is, so only there
        // does 42 still match the bytes delivered.
        HTTPHeaderFields headers;
        headers.set("Content-Length", "42");
        headers.set("Content-Encoding", encoding);
        EXPECT_EQ(URLResponse("http://x.test", 200, headers).expectedContentLength(), length) << encoding;
    }
}

}  // namespace
