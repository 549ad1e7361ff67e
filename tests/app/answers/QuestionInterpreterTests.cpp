/*
 * Checks how QuestionInterpreter classifies a question from its text and the word lists in a
 * temporary bundle. questionType returns 3 for places, 4 for movies, 2 for chat and 0 for
 * knowledge, and tries the lists in that order. wikipediaCompatible matches patterns instead of
 * words. The lists are read when a question is judged, so a test may rewrite one and go on with
 * the same interpreter.
 */
#include "app/answers/QuestionInterpreter.h"

#include "tests/app/dialog/TemporaryBundle.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "Frameworks/foundation/LogCapture.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

TEST(QuestionInterpreter, KeywordsCountOnlyAsWholeWordsAtTheirFirstOccurrence)
{
    struct Case {
        const char* keyword;
        const char* text;
        bool holds;
    };
    // A keyword must be bounded by blanks or the ends of the text. Case is ignored, also for
    // accented letters, and an empty keyword matches nothing.
    const Case cases[] = {
        {"bar", "bar", true},
        {"bar", "Bar and grill", true},
        {"bar", "the nearest bar", true},
        {"bar", "a bar near me", true},
        {"bar", "barbecue near the bar", false},  // only the first occurrence is judged
        {"bar", "the bar, please", false},        // punctuation is no separator
        {"bar", "foobar", false},
        {"bar", "", false},
        {"", "bar", false},
        {"café", "un CAFÉ noir", true},
    };
    const QuestionInterpreter interpreter;
    for (const Case& c : cases)
        EXPECT_EQ(interpreter.isStringSubStringOfString(c.keyword, c.text), c.holds) << c.keyword << " in " << c.text;
}

class QuestionTypeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bundle.writeList("PlaceStrings", {"restaurant", "bar"});
        bundle.writeList("MoviesContext", {"movies", "showtimes"});
        bundle.writeList("ChatStrings", {"hello", "how are you", "thanks"});
    }

    test::TemporaryBundle bundle;
    test::TemporaryModel model;
    QuestionInterpreter interpreter;
};

TEST_F(QuestionTypeTest, PlacesBeforeMoviesBeforeChat)
{
    // Most rows hit two lists, so they show which one wins: "movies at the restaurant" is in both
    // places and movies, and gives 3.
    const std::pair<const char*, int> cases[] = {
        {"movies at the restaurant", 3},
        {"hello, any movies tonight", 4},
        {"hello restaurant", 3},
        {"what is the capital of France", 0},
    };
    for (const auto& [text, type] : cases)
        EXPECT_EQ(interpreter.questionType(text), type) << text;
}

TEST_F(QuestionTypeTest, ChatPhrasesMatchAsWordsWithOneTrailingMark)
{
    // In "hellohow are youyou" the word "hello" is glued to an "h" and fails, but "how are you"
    // contains blanks and is found as a plain substring, giving 2.
    const std::pair<const char*, int> cases[] = {
        {"hello there", 2},
        {"Hello! Arvie", 2},
        {"well hello.", 2},
        {"oh hello", 2},
        {"hello!!", 0},               // one mark only
        {"helloooo there", 0},        // glued to further letters
        {"oh helloooo and hello", 0},  // the first blank-led occurrence decides
        {"hellohow are youyou", 2},    // a phrase with a blank matches anywhere
        {"no thanks", 2},
        {"thanksgiving dinner", 0},
    };
    for (const auto& [text, type] : cases)
        EXPECT_EQ(interpreter.questionType(text), type) << text;
}

TEST_F(QuestionTypeTest, WithChatOffEverythingElseIsKnowledge)
{
    model->settings()->setChatEnabled(false);
    EXPECT_EQ(interpreter.questionType("hello there"), 0);
    // Only the chat list is switched off; place words still count.
    EXPECT_EQ(interpreter.questionType("a bar near me"), 3);
}

TEST_F(QuestionTypeTest, AGapInTheChatListIsSkipped)
{
    // Three entries mean that keys 0, 1 and 2 are tried. Key 1 is missing and logged, "bye" is
    // still found under 2, and 5 is never reached.
    bundle.writePlist("ChatStrings", foundation::Dictionary{{"0", "hello"}, {"2", "bye"}, {"5", "thanks"}});
    const foundation::LogCapture log;
    EXPECT_EQ(interpreter.questionType("ok bye"), 2);
    EXPECT_TRUE(log.contains("ChatStrings has no phrase under 1"));
    EXPECT_EQ(interpreter.questionType("ok thanks"), 0);  // under "5": beyond the count of three
}

TEST_F(QuestionTypeTest, MissingListsMakeKnowledgeQuestions)
{
    // Made after the fixture's bundle, it takes that bundle's place for this test.
    const test::TemporaryBundle empty;
    EXPECT_EQ(interpreter.questionType("hello restaurant movies"), 0);
}

TEST(QuestionInterpreter, LookUpPhrasesSuitTheEncyclopediaUnlessAboutMe)
{
    const test::TemporaryBundle bundle;
    bundle.writeList("WikipediaSearchPhrases", {"who (is|was)", "what is"});
    // The pattern must match at the start, after any blanks. "my" rules a question out only as a
    // whole word, so "myron" passes.
    const std::pair<const char*, bool> cases[] = {
        {"who is Ada Lovelace", true},
        {"  WHO WAS Ada Lovelace", true},
        {"what is a quark", true},
        {"tell me who is Ada Lovelace", false},
        {"who is my doctor", false},
        {"what is MY name", false},
        {"who is myron", true},
    };
    const QuestionInterpreter interpreter;
    for (const auto& [text, suits] : cases)
        EXPECT_EQ(interpreter.wikipediaCompatible(text), suits) << text;

    // The open group is not a valid pattern. Every question then suits, except that "my" still
    // rules one out.
    bundle.writeList("WikipediaSearchPhrases", {"who (is"});
    EXPECT_TRUE(interpreter.wikipediaCompatible("anything at all"));
    EXPECT_FALSE(interpreter.wikipediaCompatible("anything about my day"));
}

}  // namespace
}  // namespace quorva
