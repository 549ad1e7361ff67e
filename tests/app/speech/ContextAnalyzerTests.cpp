/*
 * Checks how ContextAnalyzer turns text into a topic code. Keywords are read from one file per
 * topic, a keyword found in the text raises the rank of its topic, and the topic with the highest
 * rank supplies the code, with 0 for none. The ranks stay in the analyzer from one call to the
 * next, so a test that needs a clean count makes a new one. For a whole question the analyzer also
 * weighs the answer and its interpretation, which the last two tests cover.
 */
#include "app/speech/ContextAnalyzer.h"

#include "app/answers/Answer.h"
#include "app/answers/Question.h"
#include "app/speech/QuestionContext.h"
#include "tests/app/dialog/TemporaryBundle.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

class ContextAnalyzerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order of the names matters, because it settles ties. "Unknown" is listed and has a
        // keyword file but no topic code, and the blank before "snow" is deliberate: it is part of
        // the keyword.
        bundle.writeFile("Contexts.txt", "Weather,Laughing,Love,Mathematical,Unknown");
        bundle.writeFile("Weather.txt", "sunny,rain,forecast, snow");
        bundle.writeFile("Laughing.txt", "haha,funny,joke");
        bundle.writeFile("Love.txt", "love,heart,kiss");
        bundle.writeFile("Mathematical.txt", "plus,minus");
        bundle.writeFile("Unknown.txt", "mystery");
    }

    // The topic of a question with this answer.
    static int topicOf(const std::optional<std::string>& question, const std::shared_ptr<Answer>& answer)
    {
        // The question is made without a delegate, and question text and answer may both be
        // missing. A new analyzer per call keeps ranks from leaking between cases.
        Question asked(nullptr);
        asked.setQuestionString(question);
        asked.setAnswer(answer);
        return ContextAnalyzer().findContextOfQuestion(asked);
    }

    // The number decides how the text is weighed: in the cases below 6 marks a chat reply, 0 and 1
    // a knowledge reply.
    static std::shared_ptr<Answer> answerFrom(int api, const std::string& text)
    {
        auto answer = std::make_shared<Answer>();
        answer->setSourceAPI(api);
        answer->setAnswerString(text);
        return answer;
    }

    test::TemporaryBundle bundle;
};

TEST_F(ContextAnalyzerTest, KeywordsCountAloneOrWithOneMarkOrInBrackets)
{
    // Case is ignored, and a full stop, a comma, round brackets and braces are accepted around the
    // word. An exclamation mark and square brackets are not, so these cases fix the exact set of
    // characters tried here.
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"is it sunny today", true},
        {"Sunny", true},
        {"it is sunny.", true},
        {"sunny, then rain", true},
        {"(sunny)", true},
        {"{sunny}", true},
        {"sunnyside", false},
        {"Sunnyside is sunny", false},  // only the first occurrence is judged
        {"sunny!", false},
        {"[sunny]", false},
        {std::nullopt, false},
    };
    const ContextAnalyzer analyzer;
    for (const auto& [text, hit] : cases)
        EXPECT_EQ(analyzer.isStringSubStringOfString("sunny", text), hit) << text.value_or("(nil)");
}

TEST_F(ContextAnalyzerTest, EveryMatchingKeywordCountsAndTiesGoToFileOrder)
{
    ContextAnalyzer analyzer;
    EXPECT_EQ(analyzer.returnContextFromArray(), 0);
    // "funny" and "joke" give Laughing 2 and "love" gives Love 1, hence code 9. The next call adds
    // to these ranks: "love" and "kiss" lift Love to 3.
    analyzer.findContextOfString("a funny joke about love");
    EXPECT_EQ(analyzer.returnContextFromArray(), 9);
    analyzer.findContextOfString("love and kiss and sunny rain");
    // Laughing 2, Love 3, Weather 2.
    EXPECT_EQ(analyzer.returnContextFromArray(), 11);
    ASSERT_EQ(analyzer.rankArray().size(), 3u);
    // Laughing is neither the highest in rank nor the first in the file, so the array is sorted by
    // neither.
    EXPECT_EQ(analyzer.rankArray()[0]->context(), "Laughing");
    EXPECT_EQ(analyzer.rankArray()[0]->rank(), 2);

    // Both topics reach 2, and Laughing was matched first. The result is still Weather, so the
    // order of the calls does not break the tie.
    ContextAnalyzer tie;
    tie.findContextOfString("haha funny");
    tie.findContextOfString("sunny rain");
    EXPECT_EQ(tie.returnContextFromArray(), 1);  // Weather stands first in the file
}

TEST_F(ContextAnalyzerTest, NamesAndKeywordsAreTakenExactlyAsTheyStand)
{
    ContextAnalyzer analyzer;
    analyzer.findContextOfString("heavy snow");  // the keyword is " snow", with its blank
    EXPECT_EQ(analyzer.returnContextFromArray(), 0);
    analyzer.findContextOfString("a mystery");
    EXPECT_EQ(analyzer.returnContextFromArray(), 0);  // a topic without a code

    // The comparison is exact: a lower-case "love" or a trailing blank gives 0, the same as a name
    // without a code such as "Thinking".
    const std::pair<const char*, int> codes[] = {
        {"Weather", 1},  {"Financial", 2}, {"Mathematical", 3}, {"Agreeing", 4},     {"Disagreeing", 5},
        {"LocalInformation", 6}, {"Artistic", 7}, {"Thinking", 0}, {"Laughing", 9}, {"Astrophysics", 10},
        {"Love", 11},    {"love", 0},       {"Weather ", 0},
    };
    for (const auto& [name, code] : codes)
        EXPECT_EQ(analyzer.stringToContextType(name), code) << name;
}

TEST_F(ContextAnalyzerTest, TheQuestionDecidesTheAnswerOnlyTurnsItIntoLaughter)
{
    struct Case {
        const char* name;
        std::optional<std::string> question;
        std::shared_ptr<Answer> answer;
        int topic;
    };
    // The same text about love gives 11 from source 6 and 0 from source 0, so only the source
    // differs. In the laughter case the question has one Weather hit, yet the answer turns the
    // result into 9.
    const Case cases[] = {
        {"the question's topic", "will it rain", answerFrom(0, "I love that question"), 1},
        {"a chat reply decides alone", "tell me something", answerFrom(6, "love is a warm heart"), 11},
        {"a knowledge reply does not", "tell me something", answerFrom(0, "love is a warm heart"), 0},
        {"laughter wins over the question", "is it sunny", answerFrom(0, "haha, a funny joke"), 9},
        {"a laughing knowledge reply to no topic", "tell me", answerFrom(1, "haha funny"), 9},
        {"no answer", "sunny forecast", nullptr, 1},
        {"nothing at all", std::nullopt, nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(topicOf(c.question, c.answer), c.topic) << c.name;
}

TEST_F(ContextAnalyzerTest, TheKnowledgeEnginesReadingAloneDecides)
{
    const auto answer = answerFrom(0, "haha funny joke");
    // Without this reading the question would give 1 and the answer would turn it into 9. The two
    // Mathematical keywords give 3 instead. The second reading gives 0, so neither question nor
    // answer is consulted as a fallback once a reading is set.
    answer->setInputInterpretation("plus minus");
    EXPECT_EQ(topicOf("will it rain", answer), 3);
    answer->setInputInterpretation("");
    EXPECT_EQ(topicOf("will it rain", answer), 0);
}

}  // namespace
}  // namespace quorva
