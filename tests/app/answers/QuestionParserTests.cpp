/*
 * Follows QuestionParser from a question through the knowledge engine's XML reply and a picture
 * search to a single report. The picture search is built from the interpretation found in the
 * first reply, so it can only start once that reply is parsed, and the report waits for it. Most
 * tests add replies to the fake transport, ask, and let settle() run the virtual clock; the last
 * one repeats the main path over a real local connection. Any failure of the first request is
 * reported as a null answer, while a failed picture search keeps the answer.
 */
#include "app/answers/QuestionParser.h"

#include "app/answers/Image.h"
#include "tests/app/answers/ProviderLoopbackEnvironment.h"
#include "tests/app/answers/ProviderTestEnvironment.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "Frameworks/foundation/LogCapture.h"

namespace quorva::test {
namespace {

using foundation::FakeURLTransport;
using foundation::URLError;

// The address for a phone without a location fix: width 280 and zero coordinates. Blanks in the
// question become "+".
const char* const kCapitalQueryURL =
    "http://knowledge.test/v2/query?input=capital+of+france&appid=ABCDEF-1234567890&sidebarlinks=true"
    "&format=image,minput,plaintext,html&width=280&maxwidth=280&infowidth=200&device=iPhone"
    "&latlong=0.000000,0.000000";
// The search text is the engine's interpretation, "France , capital city.", not the question
// asked. Here blanks become %20 rather than "+".
const char* const kCapitalImageSearchURL =
    "https://images.test/ajax/services/search/images?v=1.0&q=France%20%2C%20capital%20city.&safe=active";

class QuestionParserTests : public ProviderTestEnvironment {
protected:
    // The capital reply, cut mid-element so the body arrives in pieces.
    void serveCapitalReply() {
        const std::string reply = readFixture("knowledge-capital.xml");
        FakeURLTransport::Reply pieces;
        pieces.chunks = {reply.substr(0, 150), reply.substr(150)};
        transport->addReply(kCapitalQueryURL, pieces);
        transport->addReply(kCapitalImageSearchURL, FakeURLTransport::Reply::body(readFixture("image-search.json")));
    }

    // Flattens each picture to "address kind number title", with "-" for a missing title, so that
    // one list comparison covers all three fields and the order.
    static std::vector<std::string> imageURLs(const Answer& answer) {
        std::vector<std::string> urls;
        for (const auto& image : answer.images()) urls.push_back(image->imageURL().value_or("") + " kind " +
                                                                 std::to_string(image->resolution()) + " " +
                                                                 image->wolframPodTitle().value_or("-"));
        return urls;
    }
};

TEST_F(QuestionParserTests, RequestCarriesTheQuestionTheDeviceWidthAndTheLocationInOrder) {
    struct Case {
        const char* question;
        bool pad;
        std::optional<Location> location;
        const char* expectedURL;
    };
    // In the second row "+" is written out as the word "plus" before encoding, because a bare "+"
    // would stand for a blank; "&" becomes %26 so it does not start a new parameter. The pad
    // changes the width to 740 but not the device name.
    const Case cases[] = {
        {"capital of france", false, std::nullopt, kCapitalQueryURL},
        {"what is 2+2 & more", true, Location{37.42, -122.08},
         "http://knowledge.test/v2/query?input=what+is+2+plus+2+%26+more&appid=ABCDEF-1234567890"
         "&sidebarlinks=true&format=image,minput,plaintext,html&width=740&maxwidth=740&infowidth=200"
         "&device=iPhone&latlong=37.420000,-122.080000"},
    };
    for (const Case& c : cases) {
        installDevice(c.pad);
        AppController::shared().setCurrentLocation(c.location);
        foundation::LogCapture log;
        const auto parser = ask<QuestionParser>(c.question);
        // Read without running the loop, since askQuestion itself sends the request.
        const auto sent = requestedURLs();
        ASSERT_FALSE(sent.empty());
        // The rows share one transport, so the last address is the one that belongs to this row.
        EXPECT_EQ(sent.back(), c.expectedURL);
        EXPECT_TRUE(log.contains("Wolfram API Request : http://knowledge.test/v2/query?input=")) << log.text();
        EXPECT_FALSE(log.contains("ABCDEF-1234567890")) << log.text();
        // Stops the request before the next row changes the device and the location.
        parser->cancelAllOperations();
    }
    // questionString() gives the rewritten question, not the text passed in.
    EXPECT_EQ(ask<QuestionParser>("2+2")->questionString(), "2 plus 2");
}

TEST_F(QuestionParserTests, AnswersWithSectionsInPositionOrderThenAddsSearchPictures) {
    serveCapitalReply();
    const auto parser = ask<QuestionParser>("capital of france");
    settle();

    // Two requests but one report: the pictures are added to the answer instead of being reported
    // separately.
    ASSERT_EQ(question.reports.size(), 1u);
    EXPECT_EQ(question.reports[0].api, 0);
    EXPECT_FALSE(question.reports[0].desperate);
    const std::shared_ptr<Answer> answer = question.reports[0].answer;
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->sourceAPI(), 0);
    // Summary mode: the first two sections, without ";" and "'".
    EXPECT_EQ(answer->answerString(), "France , capital city. Paris Ile-de-Frances capital. ");
    EXPECT_EQ(answer->inputInterpretation(), "France , capital city.");
    EXPECT_EQ(answer->wikiLinks(), (std::vector<std::string>{"http://encyclopedia.test/wiki/Paris"}));
    EXPECT_TRUE(answer->relatedAnswers().empty());
    EXPECT_TRUE(answer->officialLinks().empty());
    // The first two pictures come from the engine's own reply, the third from the search. A phone
    // gets one search picture, as a thumbnail.
    EXPECT_EQ(imageURLs(*answer), (std::vector<std::string>{
                                      "http://knowledge.test/img/result.gif kind 5 Result",
                                      "http://knowledge.test/img/paris.jpg kind 3 -",
                                      "http://pictures.test/thumb1.jpg kind 3 -",
                                  }));
    EXPECT_EQ(requestedURLs(), (std::vector<std::string>{kCapitalQueryURL, kCapitalImageSearchURL}));
}

TEST_F(QuestionParserTests, WholeResultModeSpeaksEverySectionThatHasText) {
    // The value 0 selects the whole result. The model is made before the question is asked so that
    // the parser finds the setting.
    TemporaryModel model(true, {{"SPEAKENTIRERESULT", 0}});
    serveCapitalReply();
    const auto parser = ask<QuestionParser>("capital of france");
    settle();

    ASSERT_EQ(question.reports.size(), 1u);
    ASSERT_TRUE(question.reports[0].answer);
    // The plaintext-only section keeps its ". "; the empty one is gone.
    EXPECT_EQ(question.reports[0].answer->answerString(),
              "France , capital city. Paris Ile-de-Frances capital. .  ");
}

TEST_F(QuestionParserTests, OnThePadTheSearchGivesFullSizePictures) {
    installDevice(true);
    std::string padURL = kCapitalQueryURL;
    // 22 is the length of "width=280&maxwidth=280": 9 + 1 + 12. If the text were no longer in the
    // address, find would return npos and replace would throw.
    padURL.replace(padURL.find("width=280&maxwidth=280"), 22, "width=740&maxwidth=740");
    transport->addReply(padURL, FakeURLTransport::Reply::body(readFixture("knowledge-capital.xml")));
    transport->addReply(kCapitalImageSearchURL, FakeURLTransport::Reply::body(readFixture("image-search.json")));
    const auto parser = ask<QuestionParser>("capital of france");
    settle();

    ASSERT_EQ(question.reports.size(), 1u);
    ASSERT_TRUE(question.reports[0].answer);
    const auto urls = imageURLs(*question.reports[0].answer);
    // Asserted, not just expected, because the next lines index up to 3. The pad takes two
    // pictures from the search, where the phone takes one.
    ASSERT_EQ(urls.size(), 4u);
    EXPECT_EQ(urls[2], "http://pictures.test/full1.jpg kind 3 -");
    EXPECT_EQ(urls[3], "http://pictures.test/full2.jpg kind 3 -");
}

TEST_F(QuestionParserTests, InterpretationGetsRoomAroundOperators) {
    // The interpretation has to come from the alt text of the markup, as the section has no
    // plaintext. The doubled backslash puts a backslash and an "n" into the reply, not a line
    // break. No reply is added for the picture search, so that search fails.
    transport->addReply(
        "http://knowledge.test/v2/query?input=sum&appid=ABCDEF-1234567890&sidebarlinks=true"
        "&format=image,minput,plaintext,html&width=280&maxwidth=280&infowidth=200&device=iPhone"
        "&latlong=0.000000,0.000000",
        FakeURLTransport::Reply::body("<queryresult success='true'><pod title='Input' position='1'>"
                                      "<markup><![CDATA[<img alt=\"3+4*2/1-5%\\n\"/>]]></markup>"
                                      "</pod></queryresult>"));
    const auto parser = ask<QuestionParser>("sum");
    settle();

    ASSERT_EQ(question.reports.size(), 1u);
    ASSERT_TRUE(question.reports[0].answer);
    EXPECT_EQ(question.reports[0].answer->inputInterpretation(), "3 + 4 * 2 / 1 - 5 % . .");
    EXPECT_TRUE(question.reports[0].answer->images().empty()) << "a failed search keeps the answer";
}

TEST_F(QuestionParserTests, EveryFailureReportsNothingFoundOnceWithoutSearchingPictures) {
    // Without a reply the address stays unanswered, which counts as a refused connection. The
    // defaults let a row name only what differs from a configured engine with nothing to check in
    // the log.
    struct Case {
        const char* what;
        std::optional<FakeURLTransport::Reply> reply;
        bool configured = true;
        bool logsFailingAddress = false;
    };
    // The first row has a section with text, so success='false' alone must decide. Likewise the
    // 503 fails although its body says success='true'. The 90 in the timeout row is below the 120
    // that settle() runs, so the report must still come within the run.
    const Case cases[] = {
        {"the engine found nothing", FakeURLTransport::Reply::body(
                                         "<queryresult success='false'><pod title='A' position='1'>"
                                         "<plaintext>x</plaintext></pod></queryresult>")},
        {"no section has text", FakeURLTransport::Reply::body("<queryresult success='true'></queryresult>")},
        {"connection refused", std::nullopt, true, true},
        {"connection lost", FakeURLTransport::Reply::error(URLError::NetworkConnectionLost, 1)},
        {"timed out", FakeURLTransport::Reply::body("<queryresult/>", 200, 90)},
        {"server error", FakeURLTransport::Reply::body("<queryresult success='true'/>", 503), true, true},
        {"not XML", FakeURLTransport::Reply::body("<html><body>busy")},
        {"empty body", FakeURLTransport::Reply::body("")},
        {"no application id", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the reports and the transport, so the counts below belong to this row alone.
        startCase();
        if (c.reply) transport->addReply(kCapitalQueryURL, *c.reply);
        // startCase() does not restore settings, so the id stays empty from here on. A row with
        // configured = false therefore has to be the last.
        if (!c.configured) changeSetting(foundation::DeploymentSettings::kKnowledgeEngine, foundation::DeploymentSettings::kAppId, "");
        foundation::LogCapture log;
        const auto parser = ask<QuestionParser>("capital of france");
        settle();

        ASSERT_EQ(question.reports.size(), 1u);
        EXPECT_EQ(question.reports[0].answer, nullptr);
        EXPECT_EQ(question.reports[0].api, 0);
        // At most one rather than exactly one, which leaves room for the row without an
        // application id to send nothing.
        EXPECT_LE(transport->requests().size(), 1u) << "no image search";
        EXPECT_FALSE(log.contains("ABCDEF-1234567890")) << log.text();
        if (c.logsFailingAddress) {
            EXPECT_TRUE(log.contains("Connection failed! Error - ")) << log.text();
            // The failing address is logged with the id masked, so the log stays useful without
            // giving the id away.
            EXPECT_TRUE(log.contains("appid=***")) << log.text();
        }
    }
}

TEST_F(QuestionParserTests, ReportsNothingOnceCancelledOrWithoutDelegate) {
    serveCapitalReply();
    const auto cancelledBeforeReply = ask<QuestionParser>("capital of france");
    cancelledBeforeReply->cancelAllOperations();
    const auto withoutDelegate = ask<QuestionParser>("capital of france");
    // The delegate is taken away after asking, while the reply is still to come, so it has to be
    // checked again when reporting.
    withoutDelegate->setDelegate(nullptr);
    settle();
    EXPECT_TRUE(question.reports.empty());

    // Cancelled while the image search runs: that search stops too.
    const auto cancelledDuringSearch = ask<QuestionParser>("capital of france");
    // askQuestion has already sent the engine request, so the next one to appear is the picture
    // search. The earlier questions used the same transport, hence a relative count.
    const std::size_t sentBefore = transport->requests().size();
    // Stops as soon as the search is sent, which leaves it unanswered when the cancel arrives.
    foundation::RunLoop::main().runUntil([&] { return transport->requests().size() > sentBefore; }, 60);
    cancelledDuringSearch->cancelAllOperations();
    settle();
    EXPECT_TRUE(question.reports.empty());
}

TEST_F(QuestionParserTests, TheQuestionMayLetGoOfTheProviderWhileItReports) {
    serveCapitalReply();
    // The owner holds the test's only pointer to the parser and drops it inside the callback. The
    // parser has to survive until its reporting method returns; using a member after it was
    // destroyed would be undefined behaviour. ask() is not used because it would return a second
    // pointer and report to the fixture's recorder.
    struct DroppingQuestion final : IQuestionParserDelegate {
        std::shared_ptr<QuestionParser> provider;
        int reports = 0;
        void didParseResponseFromAPI(const std::shared_ptr<Answer>&, int) override {
            ++reports;
            provider.reset();
        }
        void didParseDesperateAnswerResponseFromAPI(const std::shared_ptr<Answer>&, int) override {}
    } owner;
    owner.provider = std::make_shared<QuestionParser>();
    owner.provider->setDelegate(&owner);
    owner.provider->askQuestion("capital of france");
    settle();
    EXPECT_EQ(owner.reports, 1);
    EXPECT_EQ(owner.provider, nullptr);
}

using QuestionParserLoopbackTests = ProviderLoopbackEnvironment;

TEST_F(QuestionParserLoopbackTests, AnswersThroughARealConnectionAndSearchesPictures) {
    using Reply = quorva::testing::LoopbackHttpServer::Reply;
    // Routes name only the path; the full targets with their parameters are compared at the end.
    server.route("GET", "/v2/query", Reply::withBody(readFixture("knowledge-capital.xml")));
    server.route("GET", "/ajax/services/search/images", Reply::withBody(readFixture("image-search.json")));
    // Starts the server and points the settings at its address, so it has to come before the
    // question is asked.
    startServer();

    const auto parser = ask<QuestionParser>("capital of france");
    // This loop runs on the real clock, so the test waits for the report with a limit instead of
    // calling settle().
    ASSERT_TRUE(waitForReport());

    ASSERT_EQ(question.reports.size(), 1u);
    ASSERT_TRUE(question.reports[0].answer);
    EXPECT_EQ(question.reports[0].answer->answerString(), "France , capital city. Paris Ile-de-Frances capital. ");
    // The same three as on the fake transport. They are there as soon as the report is, which
    // shows that the report waits for the search.
    EXPECT_EQ(question.reports[0].answer->images().size(), 3u);
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The same parameters as kCapitalQueryURL, but with the application id that startServer()
    // sets.
    EXPECT_EQ(requests[0].target,
              "/v2/query?input=capital+of+france&appid=LOOPBK-0000000001&sidebarlinks=true"
              "&format=image,minput,plaintext,html&width=280&maxwidth=280&infowidth=200&device=iPhone"
              "&latlong=0.000000,0.000000");
    EXPECT_EQ(requests[1].target, "/ajax/services/search/images?v=1.0&q=France%20%2C%20capital%20city.&safe=active");
}

}  // namespace
}  // namespace quorva::test
