/*
 * Checks how the answer to a yes or no question is judged and passed on. commandToConfirm compares
 * the answer with a word list from the bundle, and execute reports the verdict to the parent
 * context and finishes the question, whatever was said.
 */
#include "app/dialog/ConfirmationContext.h"

#include "tests/app/dialog/FollowUpParent.h"
#include "tests/app/dialog/TemporaryBundle.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

// The app's own list of confirming words, from the bundle.
TEST(ConfirmationContext, UsualRefusalsNeverConfirm)
{
    for (const char* answer : {"yes", "Yes", "yes please", "yep", "yup", "yes, go ahead", "ye"})
        EXPECT_TRUE(ConfirmationContext::commandToConfirm(answer)) << answer;
    // Any word of the answer inside a confirming value confirms, so no
    // confirming value may hold a word of a usual refusal ("sure", "ok" ...).
    for (const char* answer : {"no", "No", "nope", "no thanks", "no thank you", "not now", "don't", "never", "nah",
                               "negative", "I don't think so", "not a chance", "not really", "leave it",
                               "forget it", "wrong number", "not sure", "not ok", "that is not correct",
                               "no way", "not right now", "absolutely not", "no, that's wrong", ""})
        EXPECT_FALSE(ConfirmationContext::commandToConfirm(answer)) << answer;
}

TEST(ConfirmationContext, EveryAnswerEndsTheQuestion)
{
    const auto parent = std::make_shared<test::FollowUpParent>();
    // A confirming text, an unrelated text, and a value that holds no text at all.
    for (const foundation::Value& answer :
         {foundation::Value("yes please"), foundation::Value("whatever"), foundation::Value(foundation::Date())}) {
        // Emptied so that execute must set it on each pass; otherwise the false left by the second
        // answer could satisfy the check for the third.
        parent->confirmation.reset();
        const auto question = parent->makeFollowUp<ConfirmationContext>();
        EXPECT_TRUE(question->execute(answer));
        EXPECT_EQ(question->status(), 1);
        // True is expected for "yes please" alone. The date has no string, so && stops before the
        // dereference.
        EXPECT_EQ(parent->confirmation, answer.string() && *answer.string() == "yes please");
    }
}

TEST(ConfirmationContext, WithoutTheWordListNothingConfirms)
{
    // Stands in for the app's bundle and holds no word list. A missing list must count as no
    // consent.
    const test::TemporaryBundle emptyBundle;
    EXPECT_FALSE(ConfirmationContext::commandToConfirm("yes"));
}

TEST(ConfirmationContext, AsksTheGeneralQuestionWhenGivenNone)
{
    ConfirmationContext question;
    EXPECT_EQ(question.messageString(), "Confirmation Yes or No ");
    question.setMessage("Please choose one");
    EXPECT_EQ(question.messageString(), "Please choose one");
}

}  // namespace
}  // namespace quorva
