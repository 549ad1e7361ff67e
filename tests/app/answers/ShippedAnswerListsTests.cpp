// The question lists we ship in data/bundle. Each fault below fails quietly
// in use: a canned phrase holding punctuation is never matched, a gap in the
// chat list's numbering hides the phrases after it from the count, and a
// look-up phrase that does not compile makes every question suit the
// encyclopedia.

#include "app/answers/Answer.h"
#include "app/answers/InstantAnswerProvider.h"
#include "app/answers/Question.h"
#include "app/dialog/Constants.h"
#include "Frameworks/foundation/Bundle.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

class ShippedAnswerLists : public ::testing::Test {
protected:
    void SetUp() override { foundation::Bundle::setMainBundlePath(std::string(QUORVA_SOURCE_DIR) + "/data/bundle"); }
    void TearDown() override { foundation::Bundle::setMainBundlePath(foundation::Bundle::defaultMainBundlePath()); }
};

TEST_F(ShippedAnswerLists, EveryCannedPhraseIsAnsweredWhenAskedAsWritten)
{
    const std::optional<foundation::Dictionary> canned = Constants::getPlistWithName("BotAnswersList");
    ASSERT_TRUE(canned);
    EXPECT_FALSE(canned->empty());
    for (const auto& [phrase, reply] : *canned) {
        Question question(nullptr);
        question.setQuestionString(phrase + "?");
        const std::shared_ptr<Answer> answer = InstantAnswerProvider().getAnswerOfQuestion(question);
        ASSERT_NE(answer, nullptr) << phrase;
        ASSERT_NE(reply.string(), nullptr) << phrase;
        EXPECT_EQ(answer->answerString(), *reply.string()) << phrase;
    }
}

TEST_F(ShippedAnswerLists, ChatPhrasesAreNumberedWithoutGaps)
{
    const std::optional<foundation::Dictionary> phrases = Constants::getPlistWithName("ChatStrings");
    ASSERT_TRUE(phrases);
    EXPECT_FALSE(phrases->empty());
    for (std::size_t i = 0; i < phrases->size(); ++i) {
        const foundation::Value* phrase = phrases->find(std::to_string(i));
        EXPECT_TRUE(phrase && phrase->string() && !phrase->string()->empty()) << "no phrase under " << i;
    }
}

TEST_F(ShippedAnswerLists, EveryLookUpPhraseCompiles)
{
    const std::optional<foundation::Dictionary> phrases = Constants::getPlistWithName("WikipediaSearchPhrases");
    ASSERT_TRUE(phrases);
    EXPECT_FALSE(phrases->empty());
    for (const auto& [key, phrase] : *phrases) {
        ASSERT_NE(phrase.string(), nullptr) << key;
        EXPECT_TRUE(Constants::regexForFormat("^ *" + *phrase.string() + " *")) << *phrase.string();
    }
}

}  // namespace
}  // namespace quorva
