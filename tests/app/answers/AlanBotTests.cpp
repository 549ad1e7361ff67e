/*
 * Runs one question through AlanBot against a table of scripted replies. In a row the reply is
 * registered first, then the question is asked and the pending work settled, and the single
 * recorded report is compared with the expected one. A page without an answer and a failed request
 * are kept apart: the first still yields an answer object, the second none.
 */
#include "app/answers/AlanBot.h"

#include "tests/app/answers/EncyclopediaAndChatTestEnvironment.h"

namespace quorva::test {
namespace {

using foundation::FakeURLTransport;
using foundation::URLError;

// Spaces become + and the & becomes %26, so it can't be read as the start of the next parameter.
constexpr const char* kAlanURL = "https://alan.test/alan1/webface1_ctrl.asp?question=how+are+you+%26+more&name=Arvie";

class AlanBotTests : public EncyclopediaAndChatTestEnvironment {};

TEST_F(AlanBotTests, AnswerIsCutFromTheReplyPageAndAlwaysReportedAsAPrimaryAnswer) {
    struct Case {
        const char* what;
        FakeURLTransport::Reply reply;
        // Tells whether the report holds an answer object at all; text may be nullopt even then,
        // as in the row without a marker.
        bool answered;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {"answer between options",
         FakeURLTransport::Reply::body("<select><option>name = Alan<option>answer = Fine, thank you.<option>x</select>"),
         true, "Fine, thank you."},
        {"answer at the end", FakeURLTransport::Reply::body("<option>answer = Fine."), true, "Fine."},
        {"no answer marker", FakeURLTransport::Reply::body("<html>busy</html>"), true, std::nullopt},
        {"error status", FakeURLTransport::Reply::body("<option>answer = Fine.", 502), false, std::nullopt},
        {"connection failure", FakeURLTransport::Reply::error(URLError::NetworkConnectionLost), false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startCase();
        transport->addReply(kAlanURL, c.reply);
        const auto bot = ask<AlanBot>("how are you & more", true);
        settle();
        ASSERT_EQ(question.reports.size(), 1u);
        const RecordedReport& report = question.reports.front();
        EXPECT_FALSE(report.desperate);
        EXPECT_EQ(report.api, 3);
        ASSERT_EQ(bool(report.answer), c.answered);
        if (report.answer) {
            EXPECT_EQ(report.answer->answerString(), c.text);
            EXPECT_EQ(report.answer->sourceAPI(), 3);
        }
    }
}

}  // namespace
}  // namespace quorva::test
