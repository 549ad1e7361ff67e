/*
 * Drives a feed post from publishing to its outcome against scripted replies, checking which
 * requests go out, in what order, and what the delegate hears. The fixture swaps in its own run
 * loop, transport, key store file and deployment settings before each test and restores the shared
 * ones afterwards. A test scripts its replies first, then publishes, then runs the loop so that
 * the replies can arrive. Session state is spread over two stores that the tests both fill and
 * read back: the token under access_token in the key store and the expiry under exp_date in the
 * user defaults.
 */
#include "app/dialog/FBFeedPost.h"

#include "app/dialog/FBRequestWrapper.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/support/TemporaryDirectory.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/FakeURLTransport.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/UserDefaults.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/security/KeyStore.h"
#include "Frameworks/ui/Application.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorva {
namespace {

using foundation::Date;
using foundation::FakeURLTransport;
using foundation::UserDefaults;
using security::KeyStore;

// The host and the client_id must equal the values SetUp puts in the deployment settings, because
// the tests compare requested addresses with this text in full, query order included.
constexpr const char* kLoginURL =
    "http://graph.test/dialog/oauth?client_id=123456789012345&scope=publish_stream&response_type=token";
constexpr const char* kFeedURL = "http://graph.test/me/feed";

// Keeps the outcomes in the order they came, so comparing with a one-element list also proves that
// the delegate was told exactly once.
struct OutcomeRecorder final : FBFeedPostDelegate {
    void finishedPublishingPost(FBFeedPost&) override { outcomes.push_back("finished"); }
    void failedToPublishPost(FBFeedPost&) override { outcomes.push_back("failed"); }
    void cancelledToPublishPost(FBFeedPost&) override { outcomes.push_back("cancelled"); }

    std::vector<std::string> outcomes;
};

class FBFeedPostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each of these two setters returns what was installed before, which TearDown needs to
        // restore it. The loop runs on a virtual clock, so the long runFor calls below are
        // measured on that clock.
        previousLoop_ = foundation::RunLoop::setMain(foundation::RunLoop::create(clock_));
        previousTransport_ = foundation::URLTransport::setShared(transport);
        // A key store file in the test's own temporary folder keeps tokens out of the default
        // store.
        KeyStore::setSharedPath(keys_.file("keys.json"));
        auto settings = std::make_shared<foundation::DeploymentSettings>();
        settings->setValue(foundation::DeploymentSettings::kSocialGraph, foundation::DeploymentSettings::kHost,
                           "http://graph.test");
        settings->setValue(foundation::DeploymentSettings::kSocialGraph, foundation::DeploymentSettings::kAppId,
                           "123456789012345");
        foundation::DeploymentSettings::setCurrent(settings);
        // The indicator belongs to the shared application object, so a test must not start with
        // the state another one left.
        ui::Application::shared().setNetworkActivityIndicatorVisible(false);
    }
    void TearDown() override
    {
        // The fixture's members are destroyed only after TearDown, so the shared settings stop
        // pointing at the temporary key file and the fake transport while both still exist.
        ui::Application::shared().setNetworkActivityIndicatorVisible(false);
        foundation::DeploymentSettings::setCurrent(nullptr);
        KeyStore::setSharedPath(KeyStore::defaultPath());
        foundation::URLTransport::setShared(previousTransport_);
        foundation::RunLoop::setMain(previousLoop_);
    }

    // Publishes a status post and runs the loop until it has ended.
    std::vector<std::string> publish(const std::string& text = "I love pizza")
    {
        // The local pointer keeps the post alive until the loop has run, whatever the wrapper
        // itself holds on to.
        const std::shared_ptr<FBFeedPost> post = FBFeedPost::initWithPostMessage(text);
        post->setRequestWrapper(wrapper);
        post->publishPostWithDelegate(&delegate);
        foundation::RunLoop::main().runFor(120);
        // Outcomes pile up across calls; a test that publishes more than once has to clear them
        // between rounds.
        return delegate.outcomes;
    }

    // Addresses in the order they were requested, taken from the transport now in the fixture. A
    // test that replaces the transport therefore starts again with an empty list.
    std::vector<std::string> requestedURLs() const
    {
        std::vector<std::string> urls;
        for (const foundation::URLRequest& request : transport->requests())
            urls.push_back(request.url());
        return urls;
    }

    // Writes the session as the tests expect to find it: token in the key store, expiry as an
    // absolute date in the user defaults. A negative secondsLeft gives a date already past, so -60
    // means expired a minute ago.
    static void storeSession(const std::string& token, double secondsLeft)
    {
        KeyStore::shared().setSecret("access_token", token);
        UserDefaults::standard().setObject("exp_date", Date::now().dateByAddingTimeInterval(secondsLeft));
    }

    static std::optional<std::string> storedToken() { return KeyStore::shared().secretForItem("access_token"); }

    void approveLogin() { transport->addReply(kLoginURL, FakeURLTransport::Reply::body(R"({"access_token":"tok123","expires_in":3600})")); }
    void acceptPosts() { transport->addReply(kFeedURL, FakeURLTransport::Reply::body(R"({"id":"1_2"})")); }

    // Tests that loop over cases replace the transport, and must install the new one as shared
    // too, or requests would still go to the old one.
    std::shared_ptr<FakeURLTransport> transport = std::make_shared<FakeURLTransport>();
    std::shared_ptr<FBRequestWrapper> wrapper = std::make_shared<FBRequestWrapper>();
    OutcomeRecorder delegate;
    test::TemporaryModel model;

private:
    std::shared_ptr<foundation::VirtualClock> clock_ = std::make_shared<foundation::VirtualClock>();
    std::shared_ptr<foundation::RunLoop> previousLoop_;
    std::shared_ptr<foundation::URLTransport> previousTransport_;
    test::TemporaryDirectory keys_;
};

// One publish call must lead to two requests, login first. The token in the login reply then has
// to turn up in the feed request's header without a second call by the user.
TEST_F(FBFeedPostTest, LoggedOutPostLogsInThenGoesOutByItself)
{
    approveLogin();
    acceptPosts();
    EXPECT_EQ(publish(), (std::vector<std::string>{"finished"}));
    ASSERT_EQ(requestedURLs(), (std::vector<std::string>{kLoginURL, kFeedURL}));

    // Index 1 exists here because the ASSERT above ends the test unless exactly two requests were
    // made.
    const foundation::URLRequest feed = transport->requests()[1];
    EXPECT_EQ(feed.httpMethod(), "POST");
    // Blanks in the message are sent as %20, not as a plus sign.
    EXPECT_EQ(std::string(feed.httpBody().begin(), feed.httpBody().end()), "type=status&message=I%20love%20pizza");
    EXPECT_EQ(feed.valueForHTTPHeaderField("Authorization"), "Bearer tok123");
    EXPECT_TRUE(wrapper->isLoggedIn());

    // The token goes to the key store only; its real expiry is kept.
    EXPECT_EQ(storedToken(), "tok123");
    EXPECT_FALSE(UserDefaults::standard().objectForKey("access_token"));
    const std::optional<Date> expires = UserDefaults::standard().dateForKey("exp_date");
    ASSERT_TRUE(expires);
    // The reply's expires_in of 3600 is counted from the moment of login, a little before this
    // check, so anything from 3540 to 3660 seconds is accepted.
    EXPECT_NEAR(expires->timeIntervalSinceDate(Date::now()), 3600, 60);
}

TEST_F(FBFeedPostTest, LogoutEmptiesBothStores)
{
    approveLogin();
    acceptPosts();
    publish();
    // Without a token stored at this point, the empty stores checked below would prove nothing
    // about the logout.
    ASSERT_TRUE(storedToken());
    wrapper->FBLogout();
    foundation::RunLoop::main().runFor(1);
    EXPECT_FALSE(storedToken());
    EXPECT_FALSE(UserDefaults::standard().objectForKey("exp_date"));
    EXPECT_FALSE(wrapper->isLoggedIn());
}

// A refusal at login counts as cancelled, not failed, and the feed address is never requested.
TEST_F(FBFeedPostTest, RefusedLoginCancelsThePostAndStoresNothing)
{
    transport->addReply(kLoginURL, FakeURLTransport::Reply::body(R"({"error":"access_denied"})", 403));
    EXPECT_EQ(publish(), (std::vector<std::string>{"cancelled"}));
    EXPECT_EQ(requestedURLs(), (std::vector<std::string>{kLoginURL}));
    EXPECT_FALSE(storedToken());
    EXPECT_FALSE(wrapper->isLoggedIn());
}

// Three characters is the shortest token accepted here: "abc" is used as it is, while "ab" leads
// to a login despite its valid date. A long enough token with a past date leads to a login as
// well.
TEST_F(FBFeedPostTest, OnlyAStoredSessionThatIsLongEnoughAndUnexpiredSkipsTheLoginDialog)
{
    struct Case {
        const char* name;
        const char* token;
        double secondsLeft;
        bool dialogShown;
    };
    const Case cases[] = {
        {"valid", "abc", 3600, false},
        {"two characters", "ab", 3600, true},
        {"expired", "abc123", -60, true},
    };
    for (const Case& c : cases) {
        transport = std::make_shared<FakeURLTransport>();
        foundation::URLTransport::setShared(transport);
        wrapper = std::make_shared<FBRequestWrapper>();
        delegate.outcomes.clear();
        // Overwrites whatever the round before left, such as the tok123 saved by a login. The
        // wrapper already exists by now, so it has to read the stores later than in its
        // constructor.
        storeSession(c.token, c.secondsLeft);
        approveLogin();
        acceptPosts();
        EXPECT_EQ(publish(), (std::vector<std::string>{"finished"})) << c.name;
        EXPECT_EQ(requestedURLs().front() == kLoginURL, c.dialogShown) << c.name;
        // The last request is the feed post, and its header tells which token was used: the stored
        // "abc" in the first case, the freshly issued tok123 in the other two.
        EXPECT_EQ(transport->requests().back().valueForHTTPHeaderField("Authorization"),
                  std::string("Bearer ") + (c.dialogShown ? "tok123" : c.token))
            << c.name;
    }
}

// With the token only in the user defaults and an hour left, the post must go straight to the
// feed; no login reply is scripted. Afterwards the token must be in the key store and gone from
// the defaults, so it is moved and not copied.
TEST_F(FBFeedPostTest, TokenLeftInTheUserDefaultsMovesToTheKeyStore)
{
    UserDefaults::standard().setObject("access_token", "legacy42");
    UserDefaults::standard().setObject("exp_date", Date::now().dateByAddingTimeInterval(3600));
    acceptPosts();
    EXPECT_EQ(publish(), (std::vector<std::string>{"finished"}));
    EXPECT_EQ(requestedURLs(), (std::vector<std::string>{kFeedURL}));
    EXPECT_EQ(storedToken(), "legacy42");
    EXPECT_FALSE(UserDefaults::standard().objectForKey("access_token"));
}

TEST_F(FBFeedPostTest, RefusedTokenEndsTheSessionWhileOtherFailuresKeepIt)
{
    // The flag says whether the session must end. A 400 whose body names an OAuthException ends
    // it; a 500 with a plain text body does not.
    const std::pair<FakeURLTransport::Reply, bool> failures[] = {
        {FakeURLTransport::Reply::body(R"({"error":{"type":"OAuthException","code":190}})", 400), true},
        {FakeURLTransport::Reply::body("busy", 500), false},
    };
    for (const auto& [reply, sessionEnds] : failures) {
        transport = std::make_shared<FakeURLTransport>();
        foundation::URLTransport::setShared(transport);
        wrapper = std::make_shared<FBRequestWrapper>();
        delegate.outcomes.clear();
        storeSession("abc123", 3600);
        transport->addReply(kFeedURL, reply);
        // The delegate hears the same outcome in both cases; only the stores and isLoggedIn show
        // the difference.
        EXPECT_EQ(publish(), (std::vector<std::string>{"failed"}));
        EXPECT_EQ(storedToken().has_value(), !sessionEnds);
        EXPECT_EQ(UserDefaults::standard().objectForKey("exp_date").has_value(), !sessionEnds);
        EXPECT_EQ(wrapper->isLoggedIn(), !sessionEnds);
    }
}

bool indicatorShown()
{
    return ui::Application::shared().isNetworkActivityIndicatorVisible();
}

// The status bar's indicator shows while the graph request runs, and its end
// hides it whichever way it ends, before the delegate hears the outcome.
TEST_F(FBFeedPostTest, TheIndicatorShowsWhileThePostIsSent)
{
    // The last argument delays the reply by 2, so after runFor(1) the request is still open and
    // after runFor(10) more it has ended.
    const std::pair<FakeURLTransport::Reply, std::string> replies[] = {
        {FakeURLTransport::Reply::body(R"({"id":"1_2"})", 200, 2), "finished"},
        {FakeURLTransport::Reply::body("busy", 500, 2), "failed"},
    };
    for (const auto& [reply, outcome] : replies) {
        transport = std::make_shared<FakeURLTransport>();
        foundation::URLTransport::setShared(transport);
        delegate.outcomes.clear();
        storeSession("abc123", 3600);
        transport->addReply(kFeedURL, reply);
        // The steps of publish() are repeated here because the loop has to stop halfway to look at
        // the indicator.
        const std::shared_ptr<FBFeedPost> post = FBFeedPost::initWithPostMessage("I love pizza");
        post->setRequestWrapper(wrapper);
        post->publishPostWithDelegate(&delegate);
        foundation::RunLoop::main().runFor(1);
        EXPECT_TRUE(indicatorShown()) << outcome;
        foundation::RunLoop::main().runFor(10);
        EXPECT_EQ(delegate.outcomes, std::vector<std::string>{outcome});
        EXPECT_FALSE(indicatorShown()) << outcome;
    }
}

// Requests made directly on the wrapper, with no delegate to clean up after them, must still hide
// the indicator after success and after failure.
TEST_F(FBFeedPostTest, TheWrappersOwnRequestsHideTheIndicatorThemselves)
{
    storeSession("abc123", 3600);
    transport->addReply("http://graph.test/me", FakeURLTransport::Reply::body(R"({"id":"7"})", 200, 2));
    transport->addReply(kFeedURL, FakeURLTransport::Reply::body("busy", 500, 2));
    wrapper->getFBRequestWithGraphPathAndDelegate("me", nullptr);
    foundation::RunLoop::main().runFor(1);
    EXPECT_TRUE(indicatorShown());
    foundation::RunLoop::main().runFor(10);
    EXPECT_FALSE(indicatorShown()) << "loaded";

    wrapper->sendFBRequestWithGraphPathParamsAndDelegate("me/feed", {{"message", "hi"}}, nullptr);
    foundation::RunLoop::main().runFor(1);
    EXPECT_TRUE(indicatorShown());
    foundation::RunLoop::main().runFor(10);
    EXPECT_FALSE(indicatorShown()) << "failed";

    // Nothing sent, nothing shown.
    wrapper->getFBRequestWithGraphPathAndDelegate("", nullptr);
    wrapper->sendFBRequestWithGraphPathParamsAndDelegate("me/feed", {}, nullptr);
    EXPECT_FALSE(indicatorShown());
    // The two requests are the load and the failed send above. An empty path and an empty
    // parameter list each end before anything reaches the transport.
    EXPECT_EQ(transport->requests().size(), 2u);
}

TEST_F(FBFeedPostTest, APostRefusedAtLoginLeavesTheIndicatorAsItWas)
{
    transport->addReply(kLoginURL, FakeURLTransport::Reply::body(R"({"error":"access_denied"})", 403));
    // Both starting states are needed: a refusal that always hid the indicator would pass with
    // false alone, and one that always showed it would pass with true alone.
    for (const bool shown : {false, true}) {
        delegate.outcomes.clear();
        ui::Application::shared().setNetworkActivityIndicatorVisible(shown);
        EXPECT_EQ(publish(), (std::vector<std::string>{"cancelled"}));
        EXPECT_EQ(indicatorShown(), shown);
    }
    // The same wrapper asks for login in both rounds, so an earlier refusal does not block a later
    // attempt.
    EXPECT_EQ(requestedURLs(), (std::vector<std::string>{kLoginURL, kLoginURL}));
}

}  // namespace
}  // namespace quorva
