/*
 * Asks LeeBot the same question against a table of scripted pages and failures, then checks both
 * the report and the posted form. The reply is registered before the question is asked, and
 * settling comes before the checks. A page without a response marker still gives an answer object,
 * with no text in it; an error status or a lost connection gives none.
 */
#include "app/answers/LeeBot.h"

#include "tests/app/answers/EncyclopediaAndChatTestEnvironment.h"
#include "Frameworks/foundation/UserDefaults.h"

namespace quorva::test {
namespace {

using foundation::FakeURLTransport;
using foundation::URLError;

constexpr const char* kLeeURL = "https://bots.test/pandora/talk?botid=0f1e2d3c4b5a6978&skin=inout";

class LeeBotTests : public EncyclopediaAndChatTestEnvironment {};

TEST_F(LeeBotTests, AnswerIsTheScriptsResponseTextAndAMissingOneIsNoFailure) {
    struct Case {
        const char* what;
        FakeURLTransport::Reply reply;
        bool answered;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"fixture page", FakeURLTransport::Reply::body(readFixture("lee-reply.html")), true,
         "Tell me more about your day."},
        {"no response marker", FakeURLTransport::Reply::body("<html></html>"), true, std::nullopt},
        {"error status", FakeURLTransport::Reply::body(readFixture("lee-reply.html"), 404), false, std::nullopt},
        {"connection failure", FakeURLTransport::Reply::error(URLError::CannotFindHost), false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startCase();
        transport->addReply(kLeeURL, c.reply);
        const auto bot = ask<LeeBot>("how are you");
        settle();
        ASSERT_EQ(question.reports.size(), 1u);
        EXPECT_EQ(question.reports.front().api, 4);
        ASSERT_EQ(bool(question.reports.front().answer), c.answered);
        if (c.answered) {
            EXPECT_EQ(question.reports.front().answer->answerString(), c.text);
        }

        const auto requests = transport->requests();
        // The count holds for the failing rows too: a failed request isn't sent again.
        ASSERT_EQ(requests.size(), 1u);
        const foundation::Data& body = requests.front().httpBody();
        // The id is read back from the defaults after the bot has run. If none was stored, the "?"
        // makes the comparison fail with a readable difference.
        EXPECT_EQ(std::string(body.begin(), body.end()),
                  "input=how+are+you&botcust2=" +
                      foundation::UserDefaults::standard().stringForKey(LeeBot::custIdKey).value_or("?"));
    }
}

}  // namespace
}  // namespace quorva::test
