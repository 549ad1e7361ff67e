/*
 * Checks what AliceBot sends, how it cuts an answer out of the reply page, and what it reports
 * when it can't ask. The tests go through answerFor(), which scripts one reply, asks one question
 * and hands back the one report. The conversation id lives in the user defaults, outside any
 * single bot, which is how separate bots come to post the same one.
 */
#include "app/answers/AliceBot.h"

#include "tests/app/answers/EncyclopediaAndChatTestEnvironment.h"
#include "Frameworks/foundation/UserDefaults.h"

namespace quorva::test {
namespace {

using foundation::FakeURLTransport;
using foundation::URLError;

// The botid repeats the kAliceBotId value set in the environment's SetUp(); the two must change
// together, because the reply is registered under this address.
constexpr const char* kAliceURL = "https://bots.test/pandora/talk?botid=a1b2c3d4e5f60718";

class AliceBotTests : public EncyclopediaAndChatTestEnvironment {
protected:
    // Asked as the desperate answer, which must not change how it reports.
    RecordedReport answerFor(const std::string& text, const FakeURLTransport::Reply& reply) {
        return onlyReportFor<AliceBot>(text, kAliceURL, reply, true);
    }

    // The description is put in unescaped, so the text passed in must not contain a double quote.
    static std::string page(const std::string& description) {
        return "<html><head><meta name=\"description\" content=\"" + description + "\"/></head></html>";
    }
};

// Two questions are asked, yet one request is expected: the second answerFor() starts with an
// empty record, so the body checked is that of "hi". A newly built AliceBot must give the stored
// id too, which shows that the id isn't made anew for a bot.
TEST_F(AliceBotTests, PostsTheWordsWithTheKeptConversationId) {
    answerFor("how are you & more", FakeURLTransport::Reply::body(readFixture("alice-reply.html")));
    answerFor("hi", FakeURLTransport::Reply::body(readFixture("alice-reply.html")));
    const std::optional<std::string> custId = foundation::UserDefaults::standard().stringForKey(AliceBot::custIdKey);
    ASSERT_TRUE(custId);
    EXPECT_EQ(AliceBot().botcustId(), custId);

    const auto requests = transport->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().url(), kAliceURL);
    EXPECT_EQ(requests.front().httpMethod(), "POST");
    EXPECT_EQ(requests.front().valueForHTTPHeaderField("Content-Type"), "application/x-www-form-urlencoded");
    const foundation::Data& body = requests.front().httpBody();
    EXPECT_EQ(std::string(body.begin(), body.end()), "input=hi&botcust2=" + *custId);
}

TEST_F(AliceBotTests, AnswerFollowsTheQuestionInTheDescription) {
    struct Case {
        const char* what;
        std::string question;
        FakeURLTransport::Reply reply;
        bool answered;
        std::optional<std::string> text;
    };
    // The answer is what follows the question in the description, leading blank included. For "hi
    // Response." the rest is the bot's shrug, replaced by a fixed sentence, and blanks inside it
    // make no difference. "hello there" doesn't hold the question "hi", so the answer object comes
    // without text.
    const Case cases[] = {
        {"fixture page", "how are you & more", FakeURLTransport::Reply::body(readFixture("alice-reply.html")), true,
         " I am very well, thank you."},
        {"the bot's shrug", "hi", FakeURLTransport::Reply::body(page("hi Response.")), true, "I didn't get you"},
        {"the shrug with blanks", "hi", FakeURLTransport::Reply::body(page("hi Re sponse. ")), true,
         "I didn't get you"},
        {"description of another question", "hi", FakeURLTransport::Reply::body(page("hello there")), true,
         std::nullopt},
        {"error status", "hi", FakeURLTransport::Reply::body(page("hi there"), 500), false, std::nullopt},
        {"connection failure", "hi", FakeURLTransport::Reply::error(URLError::TimedOut), false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const RecordedReport report = answerFor(c.question, c.reply);
        // Whatever its flag says, this bot reports as a primary provider.
        EXPECT_FALSE(report.desperate);
        EXPECT_EQ(report.api, 5);
        ASSERT_EQ(bool(report.answer), c.answered);
        if (report.answer) {
            EXPECT_EQ(report.answer->answerString(), c.text);
        }
    }
}

TEST_F(AliceBotTests, WithoutABotIdNothingIsSentAndNothingIsAnswered) {
    changeSetting(foundation::DeploymentSettings::kChatBotHosting, foundation::DeploymentSettings::kAliceBotId, "");
    // The scripted page would answer "hi", so the missing answer comes from the request not being
    // sent. The question still gets its one report.
    const RecordedReport report = answerFor("hi", FakeURLTransport::Reply::body(page("hi there")));
    EXPECT_FALSE(report.answer);
    EXPECT_EQ(report.api, 5);
    EXPECT_TRUE(transport->requests().empty());
}

}  // namespace
}  // namespace quorva::test
