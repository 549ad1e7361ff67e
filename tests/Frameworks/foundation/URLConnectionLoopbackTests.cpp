/*
 * Runs URL connections against an HTTP server in the same process and checks what the delegate
 * hears, in which order and on which thread. Each test sets up routes, starts a request and runs
 * the fixture's loop until the recording delegate is done, then compares its events and sometimes
 * the server's list of received requests. An HTTP error status counts as a normal response, while
 * refusal, timeout, a bad certificate and a cancelled challenge arrive as a single failure.
 * Cancelling the connection itself brings no callback.
 */
#include "Frameworks/foundation/DispatchQueue.h"
#include "Frameworks/foundation/URLConnection.h"
#include "tests/Frameworks/foundation/RecordingConnectionDelegate.h"
#include "tests/support/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <future>

using namespace foundation;
using foundation::testing::RecordingConnectionDelegate;
using quorva::testing::LoopbackHttpServer;

namespace {

// Real sockets through the libcurl transport, delivered on a loop of this
// thread. The limits passed to runUntil only guard against a hang.
class URLConnectionOverLoopback : public ::testing::Test {
protected:
    void SetUp() override {
        // The transport is shared by the whole process, so the one in place is kept here and put
        // back in TearDown for later tests.
        previousTransport = URLTransport::setShared(nullptr);
        server.start();
    }
    void TearDown() override {
        server.stop();
        URLTransport::setShared(previousTransport);
    }

    // Schedules the connection on the loop before starting it, so that callbacks arrive on this
    // thread. If the limit runs out, the failure is recorded and the delegate still comes back,
    // with done false and whatever it has heard so far.
    std::shared_ptr<RecordingConnectionDelegate> fetch(URLRequest request) {
        auto delegate = std::make_shared<RecordingConnectionDelegate>();
        auto connection = URLConnection::create(std::move(request), delegate, false);
        connection->scheduleInRunLoop(loop);
        connection->start();
        EXPECT_TRUE(loop->runUntil([&] { return delegate->done; }, 30));
        return delegate;
    }

    LoopbackHttpServer server;
    std::shared_ptr<RunLoop> loop = RunLoop::create();
    std::shared_ptr<URLTransport> previousTransport;
};

TEST_F(URLConnectionOverLoopback, ChunkedReplyArrivesWholeAndInOrderOnTheLoopThread) {
    LoopbackHttpServer::Reply reply;
    reply.headers = {{"X-Reply", "chunked"}};
    // Fifty numbered pieces make a lost, repeated or swapped chunk show up in the body. The events
    // cannot show it, since the delegate merges neighbouring chunks into one "data".
    for (int i = 0; i < 50; ++i) reply.chunks.push_back("piece " + std::to_string(i) + ";");
    server.route("GET", "/chunks", reply);

    auto delegate = fetch(URLRequest(server.url("/chunks?q=1")));
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"response 200", "data", "finish"}));
    std::string expected;
    for (const auto& chunk : reply.chunks) expected += chunk;
    EXPECT_EQ(delegate->body, expected);
    // The server sent X-Reply, so finding it as x-reply shows that the lookup ignores case.
    EXPECT_EQ(delegate->response.valueForHTTPHeaderField("x-reply"), "chunked");
    EXPECT_EQ(delegate->response.url(), server.url("/chunks?q=1"));
    for (auto id : delegate->threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(URLConnectionOverLoopback, ErrorStatusReachesTheDelegateAsAResponse) {
    // No route was set for this path, so the server answers 404 with a body of its own. The
    // exchange still ends with finish, not fail.
    auto delegate = fetch(URLRequest(server.url("/missing")));
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"response 404", "data", "finish"}));
}

TEST_F(URLConnectionOverLoopback, PostSendsMethodHeadersAndBody) {
    server.route("POST", "/speech", LoopbackHttpServer::Reply::withBody("ok"));
    URLRequest request(server.url("/speech?lang=en-US"), URLRequestCachePolicy::UseProtocolCachePolicy, 15);
    request.setHTTPMethod("POST");
    request.setValueForHTTPHeaderField("audio/x-speex-with-header-byte; rate=16000", "Content-Type");
    // Sent as it stands, the line break would end this header and start another, which the check
    // for X-Injected at the end would find.
    request.setValueForHTTPHeaderField("evil\r\nX-Injected: 1", "User-Agent");
    // 100000 bytes are more than one IP packet can carry (65535), so the body has to cross in
    // several parts.
    const std::string body(100000, 'x');
    request.setHTTPBody(Data(body.begin(), body.end()));

    auto delegate = fetch(request);
    EXPECT_EQ(delegate->body, "ok");
    const auto received = server.requests();
    // Ends the test here if nothing arrived, because the following lines index the first request.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].target, "/speech?lang=en-US");
    EXPECT_EQ(received[0].body, body);
    EXPECT_EQ(received[0].headers.find("Content-Type")->second, "audio/x-speex-with-header-byte; rate=16000");
    EXPECT_EQ(received[0].headers.count("X-Injected"), 0u);  // line breaks never split a header
}

TEST_F(URLConnectionOverLoopback, RefusedConnectionAndTimeoutFailWithDescriptionAndURL) {
    LoopbackHttpServer closed;
    closed.start();
    const std::string refusedURL = closed.url("/answer?appid=X");
    // Stopped once its URL is known, which leaves an address where nothing should be listening.
    closed.stop();

    server.route("GET", "/slow", LoopbackHttpServer::Reply::withBody("late", 200, 60));
    const std::string slowURL = server.url("/slow");

    struct Case {
        std::string url;
        TimeInterval timeout;
        URLError::Code code;
    };
    // The 60 s timeout of the first row lies beyond the 30 s that fetch waits, so only a prompt
    // refusal can satisfy it. The second row gives up after 0.3 s, long before the slow reply is
    // due.
    for (const auto& c : {Case{refusedURL, 60, URLError::CannotConnectToHost}, Case{slowURL, 0.3, URLError::TimedOut}}) {
        auto delegate = fetch(URLRequest(c.url, URLRequestCachePolicy::UseProtocolCachePolicy, c.timeout));
        ASSERT_TRUE(delegate->error) << c.url;
        // The failure must be the only event: no response may be reported before it.
        EXPECT_EQ(delegate->events, std::vector<std::string>{"fail " + std::to_string(c.code)}) << c.url;
        EXPECT_FALSE(delegate->error->localizedDescription().empty());
        EXPECT_EQ(delegate->error->failingURLString(), c.url);
    }
}

TEST_F(URLConnectionOverLoopback, UntrustedCertificateIsRefused) {
    LoopbackHttpServer secure(LoopbackHttpServer::Security::SelfSignedTLS);
    secure.route("GET", "/", LoopbackHttpServer::Reply::withBody("must not arrive"));
    secure.start();
    auto delegate = fetch(URLRequest(secure.url("/")));
    ASSERT_TRUE(delegate->error);
    EXPECT_EQ(delegate->error->code(), URLError::ServerCertificateUntrusted);
    EXPECT_TRUE(delegate->body.empty());
    // An empty request list means the connection was dropped during the TLS handshake, before the
    // request itself was sent.
    EXPECT_TRUE(secure.requests().empty());
}

TEST_F(URLConnectionOverLoopback, CancelledRequestGetsNoFurtherCallback) {
    LoopbackHttpServer::Reply big;
    // With 200 chunks of 1000 bytes, plenty of body is still to come when the response callback
    // cancels.
    for (int i = 0; i < 200; ++i) big.chunks.push_back(std::string(1000, 'a' + i % 26));
    server.route("GET", "/big", big);
    server.route("GET", "/slow", LoopbackHttpServer::Reply::withBody("late", 200, 60));
    server.route("GET", "/fast", LoopbackHttpServer::Reply::withBody("fast"));

    auto cancelledOnResponse = std::make_shared<RecordingConnectionDelegate>();
    cancelledOnResponse->onResponse = [](URLConnection& connection) { connection.cancel(); };
    auto first = URLConnection::create(URLRequest(server.url("/big")), cancelledOnResponse, false);
    first->scheduleInRunLoop(loop);
    first->start();

    auto cancelledAtOnce = std::make_shared<RecordingConnectionDelegate>();
    auto second = URLConnection::create(URLRequest(server.url("/slow")), cancelledAtOnce, false);
    second->scheduleInRunLoop(loop);
    second->start();
    // Cancelled before the loop has had a turn, so this delegate must not even hear of a response.
    second->cancel();

    // Waits for the first response only, as done is never set on a cancelled connection.
    ASSERT_TRUE(loop->runUntil([&] { return !cancelledOnResponse->events.empty(); }, 30));
    // A later request's whole round trip gives the cancelled ones time to misbehave.
    auto sentinel = fetch(URLRequest(server.url("/fast")));
    EXPECT_EQ(sentinel->body, "fast");
    // One more turn runs anything that was queued during the last request, before the events are
    // checked.
    loop->runOnce();
    EXPECT_EQ(cancelledOnResponse->events, std::vector<std::string>{"response 200"});
    EXPECT_TRUE(cancelledAtOnce->events.empty());
}

TEST_F(URLConnectionOverLoopback, SynchronousRequestWorksFromAWorkerThread) {
    server.route("GET", "/speech/", LoopbackHttpServer::Reply::withBody("fresh-key"));
    std::promise<URLSynchronousReply> result;
    // The call blocks its worker while this thread waits on the future without running the loop,
    // so the reply has to come through without the loop's help. That wait also keeps result alive
    // until the worker has set it.
    DispatchQueue::globalQueue().async(
        [&] { result.set_value(URLConnection::sendSynchronousRequest(URLRequest(server.url("/speech/")))); });
    const auto reply = result.get_future().get();
    ASSERT_TRUE(reply.data);
    EXPECT_EQ(std::string(reply.data->begin(), reply.data->end()), "fresh-key");
    EXPECT_EQ(reply.response->statusCode(), 200);
    EXPECT_FALSE(reply.error);
}

}  // namespace

// Answers each challenge as told, noting what it was asked.
class ChallengedDelegate final : public RecordingConnectionDelegate {
public:
    enum class Answer { NotAsked, Credential, WithoutCredential, Cancel };
    explicit ChallengedDelegate(Answer answer) : answer_(answer) {}

    // Saying no means the challenge method is not called, and the 401 comes through as an ordinary
    // response.
    bool connectionCanAuthenticateAgainstProtectionSpace(URLConnection&, const URLProtectionSpace&) override {
        return answer_ != Answer::NotAsked;
    }
    void connectionDidReceiveAuthenticationChallenge(URLConnection&,
                                                     const URLAuthenticationChallenge& challenge) override {
        spaces.push_back(challenge.protectionSpace());
        failureCounts.push_back(challenge.previousFailureCount());
        // NotAsked would fall under default, but it does not get here, because the delegate has
        // already declined the protection space.
        switch (answer_) {
            case Answer::Credential: challenge.sender().useCredentialForAuthenticationChallenge({"u", "p"}); break;
            case Answer::Cancel: challenge.sender().cancelAuthenticationChallenge(); break;
            default: challenge.sender().continueWithoutCredentialForAuthenticationChallenge(); break;
        }
        // Only the first answer counts.
        challenge.sender().cancelAuthenticationChallenge();
    }
    std::vector<URLProtectionSpace> spaces;
    std::vector<int> failureCounts;

private:
    Answer answer_;
};

TEST_F(URLConnectionOverLoopback, ABasicChallengeIsAnsweredByTheDelegateBeforeAnyResponse) {
    LoopbackHttpServer::Reply reply = LoopbackHttpServer::Reply::withBody("inside");
    reply.basicCredentials = "u:p";
    server.route("GET", "/guarded", reply);
    using Answer = ChallengedDelegate::Answer;
    struct Case {
        Answer answer;
        std::vector<std::string> events;
        std::string body;
        std::size_t challenges;
    };
    // With the credential accepted, the first 401 stays hidden and only the 200 is reported. Going
    // on without one delivers the 401 that was held back, and cancelling ends in a failure with no
    // response at all.
    const Case cases[] = {
        {Answer::NotAsked, {"response 401", "data", "finish"}, "unauthorized", 0},
        {Answer::Credential, {"response 200", "data", "finish"}, "inside", 1},
        {Answer::WithoutCredential, {"response 401", "data", "finish"}, "unauthorized", 1},
        {Answer::Cancel, {"fail " + std::to_string(URLError::UserCancelledAuthentication)}, "", 1},
    };
    for (const Case& c : cases) {
        auto delegate = std::make_shared<ChallengedDelegate>(c.answer);
        auto connection = URLConnection::create(URLRequest(server.url("/guarded")), delegate, false);
        connection->scheduleInRunLoop(loop);
        connection->start();
        ASSERT_TRUE(loop->runUntil([&] { return delegate->done; }, 30));
        // Works as a row number because c refers to the element inside the array; a copy would
        // make the subtraction meaningless.
        const int row = static_cast<int>(&c - cases);
        EXPECT_EQ(delegate->events, c.events) << row;
        EXPECT_EQ(delegate->body, c.body) << row;
        // Has to stop the test on a mismatch, since spaces[0] is read below. Rows without a
        // challenge have no such element and leave the loop body first.
        ASSERT_EQ(delegate->spaces.size(), c.challenges) << row;
        if (c.challenges == 0) continue;
        const URLProtectionSpace expected{"http", "127.0.0.1", server.port(), "quorva",
                                          kURLAuthenticationMethodHTTPBasic};
        EXPECT_EQ(delegate->spaces[0], expected) << row;
        // Zero, because no credential had been tried before the first challenge.
        EXPECT_EQ(delegate->failureCounts[0], 0) << row;
    }
}
