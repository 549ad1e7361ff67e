/*
 * Follows a question from its wording to a reported encyclopedia answer: the look-up phrase is
 * removed, the rest goes into a search address, and the XML reply turns into a title, text and
 * picture, or into a report without an answer. Apart from the loopback test, the cases use a fake
 * transport whose replies are queued under the exact address the parser should ask for. The
 * fixture's question object collects the reports, which are read once the pending work has been
 * settled. The loopback test repeats one question against a local HTTP server to check the request
 * as it is really sent.
 */
#include "app/answers/WikipediaParser.h"

#include "app/answers/Image.h"
#include "app/answers/WikipediaImage.h"
#include "tests/app/answers/EncyclopediaAndChatTestEnvironment.h"
#include "Frameworks/foundation/LogCapture.h"

namespace quorva::test {
namespace {

using foundation::FakeURLTransport;
using foundation::URLError;

// The search text is pasted in unchanged, so callers pass it already percent-encoded:
// "Ada%20Lovelace", not "Ada Lovelace".
std::string searchURL(const std::string& search) {
    return "http://encyclopedia.test/w/api.php?action=opensearch&search=" + search +
           "&limit=1&namespace=0&format=xml";
}

class WikipediaParserTests : public EncyclopediaAndChatTestEnvironment {
protected:
    // The single report of a new question whose reply is the given one.
    RecordedReport answerFor(const FakeURLTransport::Reply& reply) {
        // The reply is queued under the address without "who was", so this question and the
        // encoded search text have to be changed together.
        return onlyReportFor<WikipediaParser>("who was Ada Lovelace", searchURL("Ada%20Lovelace"), reply);
    }

    // Puts the fields into the smallest envelope the parser reads. They go in raw, so a case can
    // leave elements out, and has to escape its own XML.
    static std::string item(const std::string& fields) {
        return "<SearchSuggestion><Section><Item>" + fields + "</Item></Section></SearchSuggestion>";
    }
};

TEST_F(WikipediaParserTests, SearchTextLosesTheLookUpPhraseAndOneLeadingArticle) {
    struct Case {
        const char* question;
        const char* search;
    };
    // The phrase goes only from the start and in any letter case, as whole words: "  What are an
    // apples" loses its outer blanks, "What are", "an" and the doubled blank. One article goes, so
    // "the the band" keeps its second "the", and "theory" is not cut after its first three
    // letters. Reserved characters are escaped so that "&", "=" or "#" can't end the search value,
    // and "ë" becomes its two UTF-8 bytes, %C3%AB.
    const Case cases[] = {
        {"who is the Eiffel Tower", "Eiffel%20Tower"},
        {"  What are an  apples", "apples"},
        {"tell me about a cat", "cat"},
        {"the the band", "the%20band"},
        {"theory of everything", "theory%20of%20everything"},
        {"who was AT&T=+1? #[x]", "AT%26T%3D%2B1%3F%20%23%5Bx%5D"},
        {"who is Zoë", "Zo%C3%AB"},
        {"explain who is who", "explain%20who%20is%20who"},
    };
    WikipediaParser parser;
    for (const Case& c : cases) EXPECT_EQ(parser.customQuery(c.question), c.search) << c.question;

    // The request carries the search text in the service's query.
    const auto asked = ask<WikipediaParser>("who was Ada Lovelace");
    // A single address also shows that the direct customQuery calls above sent no request.
    EXPECT_EQ(requestedURLs(), std::vector<std::string>{searchURL("Ada%20Lovelace")});
}

TEST_F(WikipediaParserTests, ArticleBecomesAnAnswerWithTitleCleanTextAndA150PixelPicture) {
    const RecordedReport report = answerFor(FakeURLTransport::Reply::body(readFixture("encyclopedia-article.xml")));
    // Stops the test here, because the lines below dereference the answer.
    ASSERT_TRUE(report.answer);
    EXPECT_EQ(report.api, 1);
    EXPECT_FALSE(report.desperate);
    EXPECT_EQ(report.answer->sourceAPI(), 1);
    EXPECT_FALSE(report.answer->answerIsFake());
    // Built from every piece of the title's characters, the entity included.
    EXPECT_EQ(report.answer->titleStringWiki(), "Ada Lovelace & the Engine");
    // The two blanks before "was" are part of the expected text, so cleaning that also merged
    // blanks would fail here.
    EXPECT_EQ(report.answer->answerString(),
              "Augusta Ada King, Countess of Lovelace  was an English mathematician & writer, known for her work on "
              "the Analytical Engine.");
    ASSERT_EQ(report.answer->images().size(), 1u);
    const auto& picture = report.answer->images().front();
    // Compares the dynamic type, since the list holds its pictures through a base class pointer.
    EXPECT_TRUE(std::dynamic_pointer_cast<WikipediaImage>(picture));
    EXPECT_EQ(picture->resolution(), Image::webPictureKind);
    EXPECT_EQ(picture->imageURL(), "http://upload.test/thumb/a/a4/Ada_Lovelace.jpg/150px-Ada_Lovelace.jpg");
}

TEST_F(WikipediaParserTests, PictureAddressesAskFor150PixelsAndAreUsedAsTheyArrive) {
    struct Case {
        const char* source;
        const char* expected;
    };
    // The digits before "px-" are replaced whatever their number or the case of "PX", and 150 is
    // put in even where there are none; a name without "px-" stays as it is. The %C3%A9 must
    // survive unchanged, as escaping it again would give %25C3%25A9.
    const Case cases[] = {
        {"http://u.test/t/123px-A%C3%A9.png", "http://u.test/t/150px-A%C3%A9.png"},
        {"http://u.test/t/5PX-a.png", "http://u.test/t/150px-a.png"},
        {"http://u.test/t/px-a.png", "http://u.test/t/150px-a.png"},
        {"http://u.test/t/a.png", "http://u.test/t/a.png"},
    };
    for (const Case& c : cases) {
        // The description is needed even though only the picture is checked: an item without one
        // gives no answer at all.
        const RecordedReport report = answerFor(FakeURLTransport::Reply::body(
            item(std::string("<Text>A</Text><Description>Text.</Description><Image source=\"") + c.source + "\"/>")));
        ASSERT_TRUE(report.answer) << c.source;
        ASSERT_EQ(report.answer->images().size(), 1u) << c.source;
        EXPECT_EQ(report.answer->images().front()->imageURL(), c.expected);
        // The escaped form equals the plain one because the address arrives escaped and gets no
        // second pass.
        EXPECT_EQ(report.answer->images().front()->escapedURLString(), c.expected);
    }
}

TEST_F(WikipediaParserTests, EveryFailureReportsNothingOnceWithCode1) {
    struct Case {
        const char* what;
        FakeURLTransport::Reply reply;
    };
    // The malformed reply is cut after 60 characters, just behind the opening Description tag, so
    // a title has been read but no text. The 503 row sends the same article that succeeds above,
    // so the status alone must reject it.
    const Case cases[] = {
        {"disambiguation page", FakeURLTransport::Reply::body(readFixture("encyclopedia-disambiguation.xml"))},
        {"no match", FakeURLTransport::Reply::body(readFixture("encyclopedia-no-match.xml"))},
        {"blank description", FakeURLTransport::Reply::body(item("<Text>A</Text><Description> \n\t</Description>"))},
        {"no description", FakeURLTransport::Reply::body(item("<Text>A</Text>"))},
        {"malformed reply", FakeURLTransport::Reply::body(item("<Text>A</Text><Description>B</Description>").substr(0, 60))},
        {"empty reply", FakeURLTransport::Reply::body("")},
        {"error page", FakeURLTransport::Reply::body(readFixture("encyclopedia-article.xml"), 503)},
        {"connection failure", FakeURLTransport::Reply::error(URLError::CannotConnectToHost)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A failure still has to produce one report, without an answer; silence would leave the
        // question waiting.
        const RecordedReport report = answerFor(c.reply);
        EXPECT_FALSE(report.answer);
        EXPECT_EQ(report.api, 1);
    }
}

TEST_F(WikipediaParserTests, ParseErrorsAreLogged) {
    // Has to exist before the question is asked, so that messages logged during parsing are
    // captured.
    foundation::LogCapture log;
    answerFor(FakeURLTransport::Reply::body("<SearchSuggestion><Section>"));
    EXPECT_TRUE(log.contains("Error Occured : ")) << log.text();
}

TEST_F(WikipediaParserTests, ReportsNothingOnceCancelledOrWithoutDelegate) {
    transport->addReply(searchURL("Ada%20Lovelace"),
                        FakeURLTransport::Reply::body(readFixture("encyclopedia-article.xml"), 200, 1));
    // Both parsers stay alive through settle(), so the silence is due to the cancelling and the
    // cleared delegate, not to their destruction.
    const auto cancelled = ask<WikipediaParser>("who was Ada Lovelace");
    cancelled->cancelAllOperations();
    const auto forgotten = ask<WikipediaParser>("who was Ada Lovelace");
    forgotten->setDelegate(nullptr);
    settle();
    EXPECT_TRUE(question.reports.empty());
}

class WikipediaParserOverLoopback : public EncyclopediaAndChatLoopbackEnvironment {};

TEST_F(WikipediaParserOverLoopback, AnswersFromALocalServer) {
    quorva::testing::LoopbackHttpServer::Reply reply =
        quorva::testing::LoopbackHttpServer::Reply::withBody(readFixture("encyclopedia-article.xml"));
    reply.contentType = "text/xml; charset=utf-8";
    // The route names the path alone; the query is checked on the recorded request below.
    server.route("GET", "/w/api.php", reply);

    const auto parser = ask<WikipediaParser>("who was Ada Lovelace");
    ASSERT_TRUE(waitForReport());
    ASSERT_EQ(question.reports.size(), 1u);
    ASSERT_TRUE(question.reports.front().answer);
    EXPECT_EQ(question.reports.front().answer->titleStringWiki(), "Ada Lovelace & the Engine");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& sent = requests.front();
    EXPECT_EQ(sent.target, "/w/api.php?action=opensearch&search=Ada%20Lovelace&limit=1&namespace=0&format=xml");
    const auto contentType = sent.headers.equal_range("Content-Type");
    // Exactly one header of this name may be sent. The check also protects the next line, which
    // dereferences the first entry of the range.
    ASSERT_EQ(std::distance(contentType.first, contentType.second), 1);
    EXPECT_EQ(contentType.first->second, "text/xml; charset=utf-8");
}

}  // namespace
}  // namespace quorva::test
