/*
 * Checks the direct-answer parser from the address it requests to the Answer it reports. Most
 * tests prepare a reply on a fake transport, ask one fixed question, let the transport settle and
 * look at the reports the question stub collected. The last test repeats success and failure over
 * a real local connection. Two rules run through them: a request that is not cancelled ends in one
 * report with code 2, and account data, which travels in the address, must stay out of the log.
 */
#include "app/answers/TrueKnowledgeParser.h"

#include "app/answers/Image.h"
#include "tests/app/answers/ProviderLoopbackEnvironment.h"
#include "tests/app/answers/ProviderTestEnvironment.h"
#include "Frameworks/foundation/LogCapture.h"

namespace quorva::test {
namespace {

using foundation::FakeURLTransport;
using foundation::URLError;

const char* const kCapitalURL =
    "https://answers.test/direct_answer?object_metadata=imageprofile,image150,image128,image64,wikipedia,official"
    "&question=capital+of+france&api_account_id=account_name1&api_password=secretpassword12";

class TrueKnowledgeParserTests : public ProviderTestEnvironment {
protected:
    // Asks about the capital, answered with reply; answers the one report.
    std::shared_ptr<Answer> answerFor(const std::string& reply) {
        // The reply has to be in place before ask() sends the request.
        transport->addReply(kCapitalURL, FakeURLTransport::Reply::body(reply));
        // Held in a local so that the parser is still alive when settle() delivers the reply.
        const auto parser = ask<TrueKnowledgeParser>("capital of france");
        settle();
        // GoogleTest's ASSERT macros work only in functions returning void, so the checks here do
        // not stop the helper. The tests for an empty list, with -1 as a code that cannot match,
        // keep it from reading a report that never came.
        EXPECT_EQ(question.reports.size(), 1u);
        EXPECT_EQ(question.reports.empty() ? -1 : question.reports[0].api, 2);
        return question.reports.empty() ? nullptr : question.reports[0].answer;
    }

    // Lists the addresses in order and checks on the way that each image is marked as a web
    // picture. An image without an address shows up as an empty entry instead of vanishing from
    // the count.
    static std::vector<std::string> imageURLs(const Answer& answer) {
        std::vector<std::string> urls;
        for (const auto& image : answer.images()) {
            EXPECT_EQ(image->resolution(), Image::webPictureKind);
            urls.push_back(image->imageURL().value_or(""));
        }
        return urls;
    }
};

// The ampersand and question mark must be sent as %26 and %3F; a bare ampersand would end the
// question parameter after "tom". The connection is made to fail because that path writes to the
// log.
TEST_F(TrueKnowledgeParserTests, RequestEscapesTheQuestionAndNeverLogsTheCredentials) {
    foundation::LogCapture log;
    transport->addReply(
        "https://answers.test/direct_answer?object_metadata=imageprofile,image150,image128,image64,wikipedia,official"
        "&question=who+is+tom+%26+jerry%3F&api_account_id=account_name1&api_password=secretpassword12",
        FakeURLTransport::Reply::error(URLError::CannotConnectToHost));
    const auto parser = ask<TrueKnowledgeParser>("who is tom & jerry?");
    settle();

    ASSERT_EQ(requestedURLs().size(), 1u);
    ASSERT_EQ(question.reports.size(), 1u);
    EXPECT_EQ(question.reports[0].answer, nullptr);
    // Checked first, since the two checks below would mean nothing if the log were empty.
    EXPECT_TRUE(log.contains("Connection failed! Error - ")) << log.text();
    EXPECT_FALSE(log.contains("secretpassword12")) << log.text();
    EXPECT_FALSE(log.contains("account_name1")) << log.text();
}

TEST_F(TrueKnowledgeParserTests, FirstObjectListsGoToTheMainAnswerAndTheOthersFollow) {
    const std::shared_ptr<Answer> answer = answerFor(readFixture("direct-answer-capital.xml"));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->sourceAPI(), 2);
    // Escaped once or twice, the text reads as the service meant it.
    EXPECT_EQ(answer->answerString(), "Paris is the capital of France & its largest city, < 3 hours from London.");
    // Every picture and link read under "Result", the second object's included.
    const std::vector<std::string> resultPictures{"http://answers.test/img/paris64.jpg",
                                                  "http://answers.test/img/idf.jpg?size=150&crop=1"};
    EXPECT_EQ(imageURLs(*answer), resultPictures);
    EXPECT_EQ(answer->wikiLinks(), (std::vector<std::string>{"http://encyclopedia.test/wiki/Paris"}));
    EXPECT_EQ(answer->officialLinks(), (std::vector<std::string>{"http://paris.test/"}));

    // Only the further objects become related answers; the first one is represented by the main
    // answer itself.
    ASSERT_EQ(answer->relatedAnswers().size(), 2u);
    const Answer& region = *answer->relatedAnswers()[0];
    EXPECT_EQ(region.answerString(), "ile-de-france");
    EXPECT_EQ(region.sourceAPI(), 2);
    EXPECT_EQ(imageURLs(region), resultPictures);
    EXPECT_EQ(region.wikiLinks(), answer->wikiLinks());
    EXPECT_EQ(region.images()[0], answer->images()[0]) << "the same pictures, not copies";

    // This object comes with metadata of its own, so it keeps its own picture and link and takes
    // nothing from the "Result" lists.
    const Answer& country = *answer->relatedAnswers()[1];
    EXPECT_EQ(country.answerString(), "france");
    EXPECT_EQ(imageURLs(country), (std::vector<std::string>{"http://answers.test/img/france.jpg"}));
    EXPECT_EQ(country.wikiLinks(), (std::vector<std::string>{"http://encyclopedia.test/wiki/France"}));
    EXPECT_TRUE(country.officialLinks().empty()) << "an unknown metadata kind is not a link";
}

TEST_F(TrueKnowledgeParserTests, TextOnlyAnswerHasNoPicturesLinksOrRelatedAnswers) {
    const std::shared_ptr<Answer> answer = answerFor(
        "<tk:response answered=\"true\"><tk:text_result>Forty-two</tk:text_result></tk:response>");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->answerString(), "Forty-two");
    EXPECT_TRUE(answer->images().empty());
    EXPECT_TRUE(answer->wikiLinks().empty());
    EXPECT_TRUE(answer->relatedAnswers().empty());
}

// The first object, seine, has no metadata, so the main answer takes the picture and official link
// of the next one, paris. That object is still listed as a related answer, named by its id without
// the brackets.
TEST_F(TrueKnowledgeParserTests, MainAnswerWithoutPicturesBorrowsThoseOfTheNextObject) {
    const std::shared_ptr<Answer> answer = answerFor(
        "<tk:response answered=\"true\"><tk:text_result>A river.</tk:text_result><tk:structured_result>"
        "<tk:result><tk:object><tk:id>[seine]</tk:id></tk:object></tk:result>"
        "<tk:question_entities><tk:object><tk:id>[paris]</tk:id>"
        "<tk:metadata parameter=\"image128\">http://answers.test/p.jpg</tk:metadata>"
        "<tk:metadata parameter=\"official\">http://paris.test/</tk:metadata>"
        "</tk:object></tk:question_entities></tk:structured_result></tk:response>");
    ASSERT_TRUE(answer);
    EXPECT_EQ(imageURLs(*answer), (std::vector<std::string>{"http://answers.test/p.jpg"}));
    EXPECT_EQ(answer->officialLinks(), (std::vector<std::string>{"http://paris.test/"}));
    EXPECT_TRUE(answer->wikiLinks().empty());
    ASSERT_EQ(answer->relatedAnswers().size(), 1u);
    EXPECT_EQ(answer->relatedAnswers()[0]->answerString(), "paris");
}

// Each row breaks a different step, from the connection to the XML, and must still give one empty
// report, or the question would wait for ever. In the first row the reply does hold text, but
// answered="false" outweighs it; in the cut-off row the partial "Par" must not pass for an answer.
TEST_F(TrueKnowledgeParserTests, EveryFailureReportsNothingFoundOnce) {
    struct Case {
        const char* what;
        // Left empty, no reply is registered for the address; the "connection refused" row relies
        // on the transport failing such a request.
        std::optional<FakeURLTransport::Reply> reply;
        bool configured = true;
    };
    const Case cases[] = {
        {"not answered", FakeURLTransport::Reply::body(
                             "<tk:response answered=\"false\"><tk:text_result>x</tk:text_result></tk:response>")},
        {"answered without text", FakeURLTransport::Reply::body("<tk:response answered=\"true\"></tk:response>")},
        {"connection refused", std::nullopt},
        {"server error", FakeURLTransport::Reply::body("<tk:response answered=\"true\"/>", 500)},
        {"not XML", FakeURLTransport::Reply::body("Service unavailable & down")},
        {"cut short", FakeURLTransport::Reply::body("<tk:response answered=\"true\"><tk:text_result>Par")},
        {"no password", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startCase();
        if (c.reply) transport->addReply(kCapitalURL, *c.reply);
        if (!c.configured) changeSetting(foundation::DeploymentSettings::kDirectAnswer, foundation::DeploymentSettings::kPassword, "");
        // Created anew for each row, so the check covers only what this row logged.
        foundation::LogCapture log;
        const auto parser = ask<TrueKnowledgeParser>("capital of france");
        settle();

        ASSERT_EQ(question.reports.size(), 1u);
        EXPECT_EQ(question.reports[0].answer, nullptr);
        EXPECT_EQ(question.reports[0].api, 2);
        EXPECT_FALSE(log.contains("secretpassword12")) << log.text();
    }
}

TEST_F(TrueKnowledgeParserTests, ReportsNothingOnceCancelled) {
    // The last argument delays the reply, so it is still on its way when the parser is cancelled.
    // settle() then gives it time to arrive, which is what makes the empty list worth checking.
    transport->addReply(kCapitalURL, FakeURLTransport::Reply::body(readFixture("direct-answer-capital.xml"), 200, 1));
    const auto parser = ask<TrueKnowledgeParser>("capital of france");
    parser->cancelAllOperations();
    settle();
    EXPECT_TRUE(question.reports.empty());
}

using TrueKnowledgeParserLoopbackTests = ProviderLoopbackEnvironment;

// Goes through a real HTTP exchange, which shows the request target as a server receives it and
// the handling of a real status line.
TEST_F(TrueKnowledgeParserLoopbackTests, AnswersThroughARealConnectionAndFailsOnAnErrorStatus) {
    using Reply = quorva::testing::LoopbackHttpServer::Reply;
    server.route("GET", "/direct_answer", Reply::withBody(readFixture("direct-answer-capital.xml")));
    startServer();

    const auto parser = ask<TrueKnowledgeParser>("capital of france");
    ASSERT_TRUE(waitForReport());
    ASSERT_EQ(question.reports.size(), 1u);
    ASSERT_TRUE(question.reports[0].answer);
    EXPECT_EQ(question.reports[0].answer->relatedAnswers().size(), 2u);
    // Looked at before the second question is asked, while the server has seen a single request.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target,
              "/direct_answer?object_metadata=imageprofile,image150,image128,image64,wikipedia,official"
              "&question=capital+of+france&api_account_id=loop_account1&api_password=looppassword0001");

    server.route("GET", "/direct_answer", Reply::withBody("<tk:response answered=\"true\"/>", 502));
    // Without this, reports[0] below would still be the successful answer from the first half.
    question.reports.clear();
    foundation::LogCapture log;
    const auto failing = ask<TrueKnowledgeParser>("capital of france");
    ASSERT_TRUE(waitForReport());
    EXPECT_EQ(question.reports[0].answer, nullptr);
    // The body has no text and would give an empty report under any status, so it is this log line
    // that shows the 502 was noticed.
    EXPECT_TRUE(log.contains("HTTP status 502")) << log.text();
    EXPECT_FALSE(log.contains("looppassword0001")) << log.text();
}

}  // namespace
}  // namespace quorva::test
