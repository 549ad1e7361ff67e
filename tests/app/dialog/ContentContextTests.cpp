/*
 * Runs one table of answers through the two free-text follow-ups, checking that usable text is
 * stored and reported to the parent while anything else is refused.
 */
#include "app/dialog/ContentContext.h"
#include "app/dialog/TitleContext.h"

#include "tests/app/dialog/FollowUpParent.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

struct FreeTextCase {
    foundation::Value answer;
    // Without a value, execute() must return false and the field must stay unset.
    std::optional<std::string> taken;
};

// "no" is a refusal that starts a new request; "No" is a message.
const FreeTextCase kFreeTextCases[] = {
    {"see you at eight", "see you at eight"},
    {"No", "No"},
    {"no", std::nullopt},
    {"", std::nullopt},
    {foundation::Date(), std::nullopt},
};

// Field is a pointer to the getter, so content() and title() share these checks.
template <class FollowUp, class Field>
void expectFreeTextRules(Field field)
{
    for (const FreeTextCase& c : kFreeTextCases) {
        // A new parent for each case keeps the count of answers below to this case alone.
        const auto parent = std::make_shared<test::FollowUpParent>();
        const auto question = parent->makeFollowUp<FollowUp>();
        const bool accepted = question->execute(c.answer);
        EXPECT_EQ(accepted, c.taken.has_value()) << c.answer.stringOr("(object)");
        EXPECT_EQ(((*question).*field)(), c.taken) << c.answer.stringOr("(object)");
        EXPECT_EQ(parent->answered.size(), c.taken ? 1u : 0u);
    }
}

TEST(ContentContext, TakesUsableTextOnly)
{
    expectFreeTextRules<ContentContext>(&ContentContext::content);
}

TEST(TitleContext, TakesUsableTextOnly)
{
    expectFreeTextRules<TitleContext>(&TitleContext::title);
}

}  // namespace
}  // namespace quorva
