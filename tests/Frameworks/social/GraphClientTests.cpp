/*
 * Sends graph requests through a fake transport and checks which delegate events come back, how a
 * request is put together and when the client gives up its token. The fixture swaps the
 * process-wide main loop, shared transport and deployment settings for its own. The usual path is
 * to register a reply for a URL, make the call and then run the loop through settle, since
 * outcomes arrive from the loop and not from inside the call.
 */
#include "Frameworks/social/GraphClient.h"

#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/FakeURLTransport.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using foundation::DeploymentSettings;
using foundation::FakeURLTransport;

// Flattens both delegate interfaces into one list of strings, so a single comparison covers the
// kind, number and order of the callbacks.
struct Recorder final : social::SessionDelegate, social::RequestDelegate {
    void didLogin() override { events.push_back("login"); }
    void didNotLogin(bool cancelled) override { events.push_back(cancelled ? "login refused" : "login failed"); }
    void didLogout() override { events.push_back("logout"); }
    void requestDidLoad(const foundation::Value&) override { events.push_back("loaded"); }
    void requestDidFailWithError(const social::GraphError& error) override
    {
        // An authentication failure is recorded without its description; other errors carry
        // theirs, as in "failed: HTTP status 400".
        events.push_back(error.authenticationFailed ? "token refused" : "failed: " + error.description);
    }

    std::vector<std::string> events;
};

class GraphClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setMain and setShared hand back what they replaced, which is kept so that TearDown can
        // restore it.
        previousLoop_ = foundation::RunLoop::setMain(foundation::RunLoop::create(clock_));
        previousTransport_ = foundation::URLTransport::setShared(transport);
        auto settings = std::make_shared<DeploymentSettings>();
        settings->setValue(DeploymentSettings::kSocialGraph, DeploymentSettings::kHost, "https://graph.test");
        DeploymentSettings::setCurrent(settings);
    }
    void TearDown() override
    {
        // The settings are cleared, while the transport and the loop return to their earlier
        // values.
        DeploymentSettings::setCurrent(nullptr);
        foundation::URLTransport::setShared(previousTransport_);
        foundation::RunLoop::setMain(previousLoop_);
    }

    // Runs the main loop for a stretch of virtual time, then returns a copy of all events since
    // the recorder was last cleared.
    std::vector<std::string> settle()
    {
        foundation::RunLoop::main().runFor(120);
        return recorder->events;
    }

    std::shared_ptr<FakeURLTransport> transport = std::make_shared<FakeURLTransport>();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    // Constructed with the fixture, before SetUp installs the loop and the transport, so the
    // client has to look these up when a call is made.
    social::GraphClient client;

private:
    std::shared_ptr<foundation::VirtualClock> clock_ = std::make_shared<foundation::VirtualClock>();
    std::shared_ptr<foundation::RunLoop> previousLoop_;
    std::shared_ptr<foundation::URLTransport> previousTransport_;
};

TEST_F(GraphClientTest, LoginWithoutAnAppIdOrHostFailsLaterWithoutARequest)
{
    // The fixture does supply a host, so it is the empty app id that makes this login fail.
    client.authorize("", {"publish_stream"}, recorder);
    EXPECT_TRUE(recorder->events.empty()) << "never from inside the call";
    EXPECT_EQ(settle(), (std::vector<std::string>{"login failed"}));
    EXPECT_TRUE(transport->requests().empty());
}

TEST_F(GraphClientTest, GetRequestsCarryTheirParametersInTheQueryAndTheTokenInAHeader)
{
    client.setAccessToken("secret-token");
    // The & in the value must travel as %26; left bare it would end limit at 5 and start a second
    // parameter named x.
    transport->addReply("https://graph.test/me/friends?limit=5%26x", FakeURLTransport::Reply::body(R"({"data":[]})"));
    client.requestWithGraphPath("me/friends", {{"limit", "5&x"}}, "GET", recorder);
    EXPECT_EQ(settle(), (std::vector<std::string>{"loaded"}));
    ASSERT_EQ(transport->requests().size(), 1u);
    EXPECT_EQ(transport->requests()[0].valueForHTTPHeaderField("Authorization"), "Bearer secret-token");
    EXPECT_TRUE(transport->requests()[0].httpBody().empty());
}

TEST_F(GraphClientTest, FailuresSayWhetherTheTokenWasRefused)
{
    // One reply, the event it must cause and whether the client still holds its token afterwards.
    // Losing the token goes with exactly one call of the invalidation handler, keeping it with
    // none.
    struct Case {
        FakeURLTransport::Reply reply;
        const char* event;
        bool tokenKept;
    };
    // Status 400 alone does not decide: the type OAuthException makes it a refused token,
    // GraphMethodException an ordinary failure. A 401 is a refusal even with an empty body, and a
    // reply that is not JSON fails without costing the token.
    const Case cases[] = {
        {FakeURLTransport::Reply::body(R"({"error":{"type":"OAuthException"}})", 400), "token refused", false},
        {FakeURLTransport::Reply::body("", 401), "token refused", false},
        {FakeURLTransport::Reply::body(R"({"error":{"type":"GraphMethodException"}})", 400), "failed: HTTP status 400",
         true},
        {FakeURLTransport::Reply::body("not json"), "failed: The reply is not JSON", true},
    };
    for (const Case& c : cases) {
        // All cases use the same URL, so each gets a new transport that holds no replies or
        // requests from the case before. The client stays the same and must pick up the new shared
        // transport.
        transport = std::make_shared<FakeURLTransport>();
        foundation::URLTransport::setShared(transport);
        recorder->events.clear();
        int invalidated = 0;
        // The handler refers to this pass's counter, so it is installed anew each time.
        client.setSessionInvalidatedHandler([&invalidated] { ++invalidated; });
        client.setAccessToken("secret-token");
        transport->addReply("https://graph.test/me/feed", c.reply);
        client.requestWithGraphPath("me/feed", {{"message", "hi"}}, "POST", recorder);
        EXPECT_EQ(settle(), (std::vector<std::string>{c.event}));
        EXPECT_EQ(client.accessToken().has_value(), c.tokenKept) << c.event;
        EXPECT_EQ(invalidated, c.tokenKept ? 0 : 1) << c.event;
    }
}

TEST_F(GraphClientTest, ReportsToADelegateAfterTheClientIsGoneAreDropped)
{
    // The client is destroyed before the loop runs. The fixture still owns the recorder, so an
    // empty list means the report was dropped, not that the delegate had gone.
    transport->addReply("https://graph.test/me/feed", FakeURLTransport::Reply::body(R"({"id":"1"})", 200, 5));
    {
        social::GraphClient shortLived;
        shortLived.requestWithGraphPath("me/feed", {{"message", "hi"}}, "POST", recorder);
    }
    EXPECT_TRUE(settle().empty());
}

}  // namespace
