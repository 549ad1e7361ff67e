/*
 * Checks how a language name becomes a language code, through a follow-up's execute and through
 * the static lookup in the bundle's language list.
 */
#include "app/dialog/LanguageContext.h"

#include "tests/app/dialog/FollowUpParent.h"
#include "tests/app/dialog/TemporaryBundle.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

TEST(LanguageContext, FindsTheCodeOfANamedLanguage)
{
    const auto parent = std::make_shared<test::FollowUpParent>();
    const auto question = parent->makeFollowUp<LanguageContext>();
    EXPECT_TRUE(question->execute("French"));
    EXPECT_EQ(question->languageCode(), "fr");
    EXPECT_EQ(question->language(), "fr");
    EXPECT_TRUE(question->hasChanceToResolve());

    // A fresh follow-up, so the code found for French cannot hide a failed search.
    const auto unknown = parent->makeFollowUp<LanguageContext>();
    EXPECT_FALSE(unknown->execute("Klingon"));
    EXPECT_FALSE(unknown->languageCode());
    EXPECT_FALSE(parent->makeFollowUp<LanguageContext>()->execute("no"));
}

TEST(LanguageContext, FirstCodeWithTheNameWins)
{
    const test::TemporaryBundle bundle;
    // PORTUGUESE matches the first two names once case is ignored, and the earlier entry, pt-BR,
    // must win.
    bundle.writePlist("GoogleTranslationLanguages",
                      foundation::Dictionary{{"pt-BR", "portuguese"}, {"pt", "Portuguese"}, {"de", "German"}});
    EXPECT_EQ(LanguageContext::getLanguageCodeForLanguage("PORTUGUESE"), "pt-BR");
    // The leading blank is not trimmed, so German is not found.
    EXPECT_FALSE(LanguageContext::getLanguageCodeForLanguage(" german"));
}

TEST(LanguageContext, WithoutTheLanguageListNothingIsFound)
{
    const test::TemporaryBundle emptyBundle;
    EXPECT_FALSE(LanguageContext::getLanguageCodeForLanguage("French"));
}

}  // namespace
}  // namespace quorva
