/*
 * Drives translation requests from the typed words to the spoken reply without a network or real
 * waiting. SetUp swaps in a run loop on a virtual clock, a fake URL transport with scripted
 * replies, and deployment settings for a test host; TearDown puts the loop and transport back and
 * clears the settings. Tests type through say, which sees what happens at once, and then call
 * settle, which runs the loop so that replies can arrive. Both clear the shared event list first,
 * so each result covers its own step.
 */
#include "app/dialog/TranslatorContext.h"

#include "app/dialog/ContextFactory.h"
#include "app/dialog/ContextHandler.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/dialog/TestContexts.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/FakeURLTransport.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

using Events = std::vector<std::string>;
using foundation::FakeURLTransport;

// Host and key repeat what SetUp stores in the settings, so the two must change together. Tests
// append the query exactly as the request builds it: q, then source, then target.
const std::string kRequestBase = "https://translate.test/language/translate/v2?key=AIza-test_key";

// The text is put into the JSON as it stands, so it must not contain a double quote or a
// backslash.
std::string translationReply(const std::string& text)
{
    return R"({"data":{"translations":[{"translatedText":")" + text + R"("}]}})";
}

class TranslatorContextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // setMain and setShared give back what they replaced, which is kept so that TearDown can
        // restore it.
        previousLoop = foundation::RunLoop::setMain(foundation::RunLoop::create(clock));
        previousTransport = foundation::URLTransport::setShared(transport);
        auto settings = std::make_shared<foundation::DeploymentSettings>();
        settings->setValue(foundation::DeploymentSettings::kTranslation, foundation::DeploymentSettings::kHost,
                           "https://translate.test");
        settings->setValue(foundation::DeploymentSettings::kTranslation, foundation::DeploymentSettings::kKey,
                           "AIza-test_key");
        foundation::DeploymentSettings::setCurrent(settings);
        handler->setDelegate(&delegate);
    }
    void TearDown() override
    {
        foundation::DeploymentSettings::setCurrent(nullptr);
        foundation::URLTransport::setShared(previousTransport);
        foundation::RunLoop::setMain(previousLoop);
    }

    Events say(const std::string& words)
    {
        test::events().clear();
        handler->provideInput(words);
        return test::events();
    }

    Events settle()
    {
        test::events().clear();
        // The loop takes its time from the virtual clock, so a long run costs no real waiting; it
        // has to reach past the arrival of the slowest scripted reply.
        foundation::RunLoop::main().runFor(120);
        return test::events();
    }

    std::shared_ptr<foundation::VirtualClock> clock = std::make_shared<foundation::VirtualClock>();
    std::shared_ptr<FakeURLTransport> transport = std::make_shared<FakeURLTransport>();
    std::shared_ptr<foundation::RunLoop> previousLoop;
    std::shared_ptr<foundation::URLTransport> previousTransport;
    std::shared_ptr<ContextHandler> handler = std::make_shared<ContextHandler>();
    test::RecordingDelegate delegate;
};

TEST_F(TranslatorContextTest, InstructionsGiveTextAndLanguage)
{
    struct Case {
        const char* instruction;
        std::optional<std::string> text;
        std::optional<std::string> code;
    };
    // A split at a marker gives the text in lower case, as with "Good Night into German", while
    // "Thank You Spanish" has no marker and keeps its capitals. In "french and german please" both
    // names are taken out, leaving "and please", and German gives the code.
    const Case cases[] = {
        {"good night to french", "good night", "fr"},
        {"Good Night into German", "good night", "de"},
        {"french", std::nullopt, "fr"},
        // The first marker splits; what follows is no language name.
        {"how to say hello to french", "how", std::nullopt},
        // One character after a marker does not count: the names are searched.
        {"hello to x", "hello to x", std::nullopt},
        {"Thank You Spanish", "Thank You", "es"},
        {"french and german please", "and please", "de"},
    };
    const test::TemporaryModel model(true);
    for (const Case& c : cases) {
        auto context = std::make_shared<TranslatorContext>();
        context->initWithInstruction(c.instruction);
        // A missing text is nullopt rather than an empty string; that is the state in which the
        // request has to ask for it.
        EXPECT_EQ(context->InputStr(), c.text) << c.instruction;
        EXPECT_EQ(context->langaugeCode(), c.code) << c.instruction;
    }
}

TEST_F(TranslatorContextTest, LanguageMarkerKeywordsCountOnlyBeforeALanguageName)
{
    const ContextClass& translator = TranslatorContext::contextClass();
    // The marker keywords carry their leading blank. "go to the station" contains " to" as well,
    // but no language follows, so it scores 0.
    EXPECT_EQ(translator.keyWordToTrigger("good night to french").matchingKeyword, " to");
    EXPECT_EQ(translator.keyWordToTrigger("how do you say bread in Italian").matchingKeyword, " in");
    EXPECT_EQ(translator.keyWordToTrigger("please translate this").matchingKeyword, "translate");
    EXPECT_EQ(translator.keyWordToTrigger("go to the station").score, 0);
    EXPECT_EQ(translator.keyWordToTrigger("what is in the news").score, 0);
}

TEST_F(TranslatorContextTest, TranslatesAndSpeaksTheDecodedReplyInTheTargetLanguage)
{
    const test::TemporaryModel model(true);
    // The reply carries HTML entities, and the finished message must show them decoded: &#39;
    // becomes an apostrophe and &amp; becomes &.
    transport->addReply(kRequestBase + "&q=good%20night&source=en&target=fr",
                        FakeURLTransport::Reply::body(translationReply("bonne nuit, l&#39;ami &amp; toi")));
    // Nothing but the main context is announced here, since the reply cannot arrive before the
    // loop runs.
    EXPECT_EQ(say("translate good night to french"), (Events{"main context TranslatorContext"}));
    EXPECT_EQ(settle(), (Events{"finished 'bonne nuit, l'ami & toi' spoken"}));
    const auto context = std::dynamic_pointer_cast<TranslatorContext>(delegate.mainContext);
    EXPECT_EQ(context->language(), "fr");
}

TEST_F(TranslatorContextTest, FollowUpsAnswerThenTheReplyEndsTheRequestOnce)
{
    const test::TemporaryModel model(true);
    // The text is escaped byte by byte as UTF-8, so é becomes %C3%A9. The & has to become %26, or
    // it would end the q parameter and cut the text short.
    transport->addReply(kRequestBase + "&q=caf%C3%A9%20%26%20cr%C3%A8me%3F&source=en&target=de",
                        FakeURLTransport::Reply::body(translationReply("Kaffee und Sahne?"), 200, 1));
    EXPECT_EQ(say("translate"), (Events{"main context TranslatorContext",
                                        "follow-up ContentContext asks 'What text do you want to translate?' and "
                                        "needs input"}));
    EXPECT_EQ(say("café & crème?"),
              (Events{"follow-up LanguageContext asks 'What language do you want ?' and needs input"}));
    // The last answer starts the request; nothing ends before its reply.
    EXPECT_EQ(say("German"), Events{});
    EXPECT_EQ(settle(), (Events{"finished 'Kaffee und Sahne?' spoken"}));
    // Three utterances led to this translation, but only the one that completed it sent a request.
    EXPECT_EQ(transport->requests().size(), 1u);
}

// The screen speaks the final message in the language of the row's context,
// which is the follow-up that took the last answer.
TEST_F(TranslatorContextTest, EitherWayOfAskingSpeaksInTheTargetLanguage)
{
    const test::TemporaryModel model(true);
    transport->addReply(kRequestBase + "&q=good%20night&source=en&target=fr",
                        FakeURLTransport::Reply::body(translationReply("bonne nuit")));
    transport->addReply(kRequestBase + "&q=thank%20you&source=en&target=de",
                        FakeURLTransport::Reply::body(translationReply("danke")));
    // The language is given and the text is missing, so the text's follow-up takes the last answer
    // and has to find the language elsewhere.
    say("translate french");
    ASSERT_NE(delegate.lastFollowUp, nullptr);
    say("good night");
    EXPECT_EQ(settle(), (Events{"finished 'bonne nuit' spoken"}));
    EXPECT_EQ(delegate.lastFollowUp->language(), std::nullopt) << "the text's follow-up has none of its own";
    EXPECT_EQ(delegate.lastFollowUp->spokenLanguage(), "fr");

    // Now the text is known and the language is asked for, so the other kind of follow-up comes
    // last.
    say("translate thank you");
    say("German");
    EXPECT_EQ(settle(), (Events{"finished 'danke' spoken"}));
    EXPECT_EQ(delegate.lastFollowUp->spokenLanguage(), "de");
}

TEST_F(TranslatorContextTest, ACancelledTranslationIgnoresItsReply)
{
    const test::TemporaryModel model(true);
    transport->addReply(kRequestBase + "&q=hello&source=en&target=fr",
                        FakeURLTransport::Reply::body(translationReply("bonjour"), 200, 5));
    say("translate hello to french");
    // The cancel comes before the loop has run, so the scripted reply is still on its way when the
    // request ends.
    EXPECT_EQ(say("cancel"), (Events{"ended unfinished 'Action cancelled.' spoken"}));
    EXPECT_EQ(settle(), Events{});
}

TEST_F(TranslatorContextTest, FailuresEndWithTheirOwnWords)
{
    {
        // The block ends the offline model before the online one is made. Offline, the request
        // finishes inside say; the failures further down come only once the loop runs.
        const test::TemporaryModel offline(false);
        EXPECT_EQ(say("translate hello to french"),
                  (Events{"main context TranslatorContext", "finished 'No Internet Connection' spoken"}));
    }
    const test::TemporaryModel online(true);
    // No reply is scripted for this address yet, so the transport fails the request. The reply
    // added afterwards is valid but lists no translations, which ends the request with empty
    // words.
    say("translate hello to french");
    EXPECT_EQ(settle(), (Events{"finished 'Connection finish with an error' spoken"}));
    transport->addReply(kRequestBase + "&q=hello&source=en&target=fr",
                        FakeURLTransport::Reply::body(R"({"data":{"translations":[]}})"));
    say("translate hello to french");
    EXPECT_EQ(settle(), (Events{"finished '' spoken"}));
}

}  // namespace
}  // namespace quorva
