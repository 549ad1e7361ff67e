/*
 * Writes keyword lists into a temporary bundle and checks how utterances are scored and which
 * context is built for them. keyWordToTrigger() scores a single class, while
 * determineMainContext() compares the classes named in the "Contexts" list and returns the winner,
 * or null when no choice can be made. The lists must therefore be written, and a fake device
 * installed where capability matters, before the utterance is scored.
 */
#include "app/dialog/ContextFactory.h"

#include "app/dialog/AlarmContext.h"
#include "app/dialog/CallContext.h"
#include "app/dialog/EmailContext.h"
#include "app/dialog/MusicContext.h"
#include "app/dialog/QueryContext.h"
#include "app/dialog/TextContext.h"
#include "tests/app/dialog/FakeDevice.h"
#include "tests/app/dialog/TemporaryBundle.h"
#include "tests/app/dialog/TestContexts.h"
#include "Frameworks/foundation/LogCapture.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

class ContextFactoryTest : public ::testing::Test {
protected:
    // The event log is shared between tests, so it is emptied here; otherwise entries from an
    // earlier test would break the exact comparisons.
    void SetUp() override
    {
        test::registerTestContexts();
        test::events().clear();
    }

    // A null result becomes the word "nothing", so failed choices can be compared like class
    // names.
    std::string chosenClass(const std::string& utterance)
    {
        const std::shared_ptr<Context> context = ContextFactory::determineMainContext(utterance);
        return context ? context->myClass().name() : "nothing";
    }

    // Each test gets a new fixture and with it its own bundle. MissingContextListChoosesNothing
    // relies on this, as it needs a bundle without a "Contexts" list.
    test::TemporaryBundle bundle;
};

TEST_F(ContextFactoryTest, AnyKeywordMatchScoresTenAndTheLongestIsReported)
{
    struct Case {
        std::initializer_list<const char*> keywords;
        const char* utterance;
        int score;
        std::optional<std::string> keyword;
    };
    // Keywords match inside words, as "x" does in "relax". The third utterance contains both of
    // its keywords, yet the score stays 10 instead of adding up, and the longer one is reported.
    const Case cases[] = {
        {{"alarm"}, "set an ALARM for six", 10, "alarm"},
        {{"x"}, "relax", 10, "x"},
        {{"wake", "wake me up at dawn"}, "please wake me up at dawn", 10, "wake me up at dawn"},
        {{"wake", "alarm"}, "what time is it", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utterance);
        // Each case replaces the list of the same class, so keywords of an earlier case must not
        // linger.
        bundle.writeList("AlarmContext", c.keywords);
        const ContextScore score = AlarmContext::contextClass().keyWordToTrigger(c.utterance);
        EXPECT_EQ(score.score, c.score);
        EXPECT_EQ(score.matchingKeyword, c.keyword);
    }
}

TEST_F(ContextFactoryTest, ClassWithoutKeywordFileGetsItsDefaultScore)
{
    // Without a list the words of the utterance count for nothing: "music" does not help
    // MusicContext.
    EXPECT_EQ(MusicContext::contextClass().keyWordToTrigger("play music").score, 0);
    // A default of 1 beats the 0 of an unmatched class but loses to the 10 of a keyword, which
    // makes this class the fallback.
    EXPECT_EQ(QueryContext::contextClass().keyWordToTrigger("play music").score, 1);
    EXPECT_FALSE(QueryContext::contextClass().keyWordToTrigger("play music").matchingKeyword);
}

TEST_F(ContextFactoryTest, ActionsTheDeviceCannotServeKeepMinusOneDespiteTheirKeyword)
{
    bundle.writeList("CallContext", {"call"});
    bundle.writeList("TextContext", {"text"});
    bundle.writeList("EmailContext", {"mail"});
    struct Case {
        const ContextClass& cls;
        const char* utterance;
        bool capable;
        int score;
    };
    // The -1 comes from the missing capability and not from a missing keyword: "hello" on a
    // capable device scores 0, while "call my office" on an incapable one stays at -1.
    const Case cases[] = {
        {CallContext::contextClass(), "call my office", true, 10},
        {CallContext::contextClass(), "call my office", false, -1},
        {CallContext::contextClass(), "hello", true, 0},
        {TextContext::contextClass(), "text mom", false, -1},
        {EmailContext::contextClass(), "mail the boss", false, -1},
        {EmailContext::contextClass(), "mail the boss", true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls.name() + " " + c.utterance);
        // Declared inside the loop so that no capability carries over from the case before.
        test::FakeDevice device;
        device.calls = device.texts = device.mail = c.capable;
        device.install();
        EXPECT_EQ(c.cls.keyWordToTrigger(c.utterance).score, c.score);
    }
}

TEST_F(ContextFactoryTest, UtteranceNoKeywordFitsBecomesAQuestion)
{
    bundle.writeList("Contexts", {"AlarmContext", "CallContext", "QueryContext"});
    bundle.writeList("AlarmContext", {"alarm"});
    bundle.writeList("CallContext", {"call"});
    test::FakeDevice device;
    device.calls = false;
    device.install();

    // QueryContext wins with its default score, but the object built is a WolframContext, so the
    // expected name differs from the one in the list.
    EXPECT_EQ(chosenClass("what is the capital of France"), "WolframContext");
    // The keyword fits, but the device cannot call, so CallContext stays at -1 and loses to the
    // fallback's 1.
    EXPECT_EQ(chosenClass("call my office"), "WolframContext");
    EXPECT_EQ(chosenClass("set an alarm"), "AlarmContext");
}

TEST_F(ContextFactoryTest, TiesGoToTheClassListedFirst)
{
    bundle.writeList("VideoContext", {"video"});
    bundle.writeList("GoogleSearchContext", {"search"});

    // Both keywords occur in the utterance, so both classes score 10 and only the order of this
    // list decides. Reordering the list changes behaviour.
    bundle.writeList("Contexts", {"VideoContext", "GoogleSearchContext", "QueryContext"});
    EXPECT_EQ(chosenClass("search for a video"), "VideoContext");
    bundle.writeList("Contexts", {"GoogleSearchContext", "VideoContext", "QueryContext"});
    EXPECT_EQ(chosenClass("search for a video"), "GoogleSearchContext");
}

TEST_F(ContextFactoryTest, KeywordIsRemovedWhereverItOccursCaseIgnored)
{
    bundle.writeList("Contexts", {"AskingContext", "QueryContext"});
    bundle.writeList("AskingContext", {"call"});
    ASSERT_EQ(chosenClass("call recall now"), "AskingContext");
    ASSERT_EQ(chosenClass("CALL Recall"), "AskingContext");
    // Both occurrences of "call" go, even the one inside "recall", and the spaces around them
    // stay: "call recall now" becomes " re now". The log is not cleared between the two
    // utterances, so it holds both instructions in order.
    EXPECT_EQ(test::events(), (std::vector<std::string>{"AskingContext instruction ' re now'",
                                                        "AskingContext instruction ' Re'"}));
}

TEST_F(ContextFactoryTest, BrokenListsChooseNothingAndSaySo)
{
    struct Case {
        const char* name;
        std::initializer_list<const char*> contexts;
    };
    // One bad entry spoils the whole choice: in the first case QueryContext could have answered,
    // yet nothing is chosen. In the second, AlarmContext is the sole candidate and has no keyword
    // to report.
    const Case cases[] = {
        {"an entry naming no class", {"NoSuchContext", "QueryContext"}},
        {"an action winning without a keyword", {"AlarmContext"}},
        {"an empty list", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bundle.writeList("Contexts", c.contexts);
        // One capture for each case, so that every broken list has to log its own message.
        foundation::LogCapture log;
        EXPECT_EQ(chosenClass("hello there"), "nothing");
        EXPECT_TRUE(log.contains("ContextFactory Exception : "));
    }
}

TEST_F(ContextFactoryTest, MissingContextListChoosesNothing)
{
    // No "Contexts" list was written at all, which must end like the empty list above: null and a
    // log message, with no exception reaching the caller.
    foundation::LogCapture log;
    EXPECT_EQ(chosenClass("call mom"), "nothing");
    EXPECT_TRUE(log.contains("ContextFactory Exception : "));
}

}  // namespace
}  // namespace quorva
