/*
 * Tests the web search, encyclopedia and video requests from the spoken words to the address
 * handed over. A request with words is handed over at once, while a bare keyword first asks for
 * them through a follow-up question. What is handed over collects in actions.userInfos, so the
 * loops empty it before each case and then expect exactly one entry. Missing settings or a missing
 * network must end the request with nothing handed over.
 */
#include "app/dialog/GoogleSearchContext.h"
#include "app/dialog/SearchWordContext.h"
#include "app/dialog/VideoContext.h"
#include "app/dialog/WikiPediaContext.h"

#include "tests/app/dialog/ActionConversation.h"
#include "Frameworks/foundation/Json.h"

namespace quorva {
namespace {

using foundation::Value;

class SearchActionTest : public test::ActionConversation {};

TEST_F(SearchActionTest, WordsOfTheRequestBecomeTheEscapedAddressAtOnce)
{
    struct Case {
        const char* words;
        int type;
        const char* url;
        const char* ending;
    };
    // The keyword is cut off but the blank after it stays, which is why the addresses hold a
    // leading %20: "search for pizza" leaves " pizza". Characters with a meaning in an address are
    // escaped too, & as %26 and ? as %3F.
    const Case cases[] = {
        {"search for pizza", 5, "http://search.test/search?q=%20pizza",
         "finished 'I hope you found what you were looking for.' silent"},
        {"search for fish & chips? now", 5, "http://search.test/search?q=%20fish%20%26%20chips%3F%20now",
         "finished 'I hope you found what you were looking for.' silent"},
        {"wikipedia Ada Lovelace", 6, "http://encyclopedia.test/wiki/%20Ada%20Lovelace",
         "finished 'I hope you found what you were looking for.' silent"},
        {"show me a video of cats", 7, "http://videos.test/feeds/api/videos?q=%20cats&max-results=1&alt=json",
         "finished 'I hope you found what you were looking for.' spoken"},
    };
    for (const Case& c : cases) {
        actions.userInfos.clear();
        EXPECT_EQ(lastEvent(c.words), c.ending) << c.words;
        ASSERT_EQ(actions.userInfos.size(), 1u) << c.words;
        EXPECT_EQ(actions.userInfos[0].get("SubscriptionType"), Value(c.type)) << c.words;
        EXPECT_EQ(actions.userInfos[0].get("URL"), Value(c.url)) << c.words;
        // The plain words are passed along with the address for type 7, the video request, and for
        // neither of the others.
        EXPECT_EQ(actions.userInfos[0].contains("searchstring"), c.type == 7) << c.words;
    }
    EXPECT_EQ(actions.userInfos[0].get("searchstring"), Value(" cats"));
}

TEST_F(SearchActionTest, BareKeywordAsksForTheWordsAndTheAnswerIsHandedOver)
{
    struct Case {
        const char* keyword;
        const char* question;
        const char* url;
    };
    // An answer has no keyword before it, so no leading %20 appears here. The video address also
    // carries q as its last parameter, where the one built from a full request has it first.
    const Case cases[] = {
        {"google", "What would you like to search?", "http://search.test/search?q=pizza%20%26%20beer"},
        {"wikipedia", "What would you like to know?", "http://encyclopedia.test/wiki/pizza%20%26%20beer"},
        {"youtube", "What would you like to see?",
         "http://videos.test/feeds/api/videos?max-results=1&alt=json&q=pizza%20%26%20beer"},
    };
    for (const Case& c : cases) {
        actions.userInfos.clear();
        EXPECT_EQ(lastEvent(c.keyword), std::string("follow-up SearchWordContext asks '") + c.question +
                                            "' and needs input");
        // Nothing may be handed over while the question is still open.
        EXPECT_TRUE(actions.userInfos.empty());
        say("pizza & beer");
        ASSERT_EQ(actions.userInfos.size(), 1u) << c.keyword;
        EXPECT_EQ(actions.userInfos[0].get("URL"), Value(c.url));
    }
    EXPECT_EQ(actions.userInfos[0].get("searchstring"), Value("pizza & beer"));
}

TEST_F(SearchActionTest, OnlyAUsableReplyAnswersTheWordsQuestion)
{
    // A refusal, an empty text and a number leave the status at 0 and the question without an
    // address; the text "pizza" sets it to 1.
    const std::pair<Value, bool> replies[] = {
        {Value("pizza"), true}, {Value("no"), false}, {Value(""), false}, {Value(3), false}};
    for (const auto& [reply, usable] : replies) {
        SearchWordContext question(SearchWordContext::kWebSearch);
        question.execute(reply);
        EXPECT_EQ(question.status(), usable ? 1 : 0) << foundation::jsonWrite(reply);
        EXPECT_EQ(question.searchURL().has_value(), usable);
    }
    EXPECT_FALSE(SearchWordContext(7).baseURL());
}

TEST_F(SearchActionTest, UnconfiguredServiceEndsTheRequestWithoutAsking)
{
    // Replaces the current settings with empty ones, so no service has an address.
    foundation::DeploymentSettings::setCurrent(std::make_shared<foundation::DeploymentSettings>());
    // Compares the whole list of events, which proves that no follow-up question came between the
    // start and the end.
    EXPECT_EQ(say("search for pizza"), (Events{"main context GoogleSearchContext",
                                               "finished 'Sorry, this search is not available.' silent"}));
    EXPECT_EQ(lastEvent("video"), "finished 'Sorry, this search is not available.' spoken");
    EXPECT_TRUE(actions.userInfos.empty());
}

class OfflineSearchActionTest : public test::ActionConversation {
protected:
    // Passing false starts the conversation without a network.
    OfflineSearchActionTest() : ActionConversation(false) {}
};

TEST_F(OfflineSearchActionTest, NothingIsHandedOverWithoutANetwork)
{
    EXPECT_EQ(lastEvent("search for pizza"), "finished 'No internet connection' silent");
    // The wording matches the web search, but the video request has its ending spoken, as it does
    // when it succeeds.
    EXPECT_EQ(lastEvent("show me a video of cats"), "finished 'No internet connection' spoken");
    EXPECT_TRUE(actions.userInfos.empty());
}

}  // namespace
}  // namespace quorva
