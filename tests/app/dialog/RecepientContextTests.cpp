/*
 * Tests the question that settles which contact a text, an e-mail or a call goes to. Each test
 * runs against a small address book and either sets candidates by hand or lets the question search
 * by name. An answer may be a position in the offered list, a name to search for or a contact
 * already picked. Questions made through the parent also report to a handler and a recording
 * delegate, whose events land in a list shared by the tests.
 */
#include "app/dialog/RecepientContext.h"

#include "app/dialog/ContextHandler.h"
#include "tests/app/dialog/FakeDevice.h"
#include "tests/app/dialog/FollowUpParent.h"
#include "tests/app/dialog/TemporaryAddressBook.h"
#include "tests/app/dialog/TestContexts.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

// The wrappers are given no name or number, as the question's wording depends on how many there
// are and not on who they are.
ContactWrappers someContacts(std::size_t count)
{
    ContactWrappers contacts;
    for (std::size_t i = 0; i < count; ++i)
        contacts.push_back(std::make_shared<ContactWrapper>(ContactWrapper::kPhoneNumbers));
    return contacts;
}

class RecepientContextTest : public ::testing::Test {
protected:
    // The parent needs the handler, and the handler the delegate, before a test makes a question.
    // The event list outlives each test, so it is emptied here.
    void SetUp() override
    {
        parent->setContextHandler(handler);
        handler->setDelegate(&delegate);
        test::events().clear();
    }
    // One test installs a tablet, which raises the number of contacts offered from 7 to 15.
    // Removing it keeps the next test at 7.
    void TearDown() override { IDeviceCapabilities::install(nullptr); }

    // Gives "none" when nobody was chosen and "?" when the chosen contact has no name, so the two
    // cases read differently in a failure.
    std::string chosenName(const RecepientContext& question) const
    {
        return question.recepient() ? question.recepient()->contactName().value_or("?") : "none";
    }

    // Nine Annas with a phone; two of them with an e-mail address too.
    test::TemporaryAddressBook book{{
        {"Anna", "Able", {"1"}, {"able@example.org"}}, {"Anna", "Baker", {"2"}}, {"Anna", "Clark", {"3"}},
        {"Anna", "Dunn", {"4"}}, {"Anna", "Ernst", {"5"}}, {"Anna", "Fox", {"6"}},
        {"Anna", "Grey", {"7"}}, {"Anna", "Hill", {"8"}}, {"Anna", "Ives", {"9"}, {"ives@example.org"}},
    }};
    std::shared_ptr<test::FollowUpParent> parent = std::make_shared<test::FollowUpParent>();
    std::shared_ptr<ContextHandler> handler = std::make_shared<ContextHandler>();
    test::RecordingDelegate delegate;
};

TEST_F(RecepientContextTest, QuestionDependsOnTheActionAndTheCandidates)
{
    struct Case {
        int type;
        const char* noMatch;
        const char* matches;
    };
    // Nine candidates are set below, yet each text says 7, the most that is offered without a
    // tablet. Type 7 has no question of its own: its text is empty without candidates and ends
    // after the count with them.
    const Case cases[] = {
        {RecepientContext::kText, "Who would you like to text?",
         "I have found 7 possible matches, Select which one you would like to text."},
        {RecepientContext::kEmail, "To who would you like to send an email?",
         "I have found 7 possible matches, To who would you like to send an email?"},
        {RecepientContext::kCall, "Who would you like to call?",
         "I have found 7 possible matches, Select which one you would like to call."},
        {7, "", "I have found 7 possible matches, "},
    };
    for (const Case& c : cases) {
        RecepientContext question(c.type);
        EXPECT_EQ(question.messageString(), c.noMatch) << c.type;
        question.setRecepientArray(someContacts(9));
        // The parent's own wording gives way to the spoken one once asked.
        question.setMessage("I have found 7 possible matches, select which one you would like to call.");
        EXPECT_EQ(question.messageString(), c.matches) << c.type;
        EXPECT_EQ(question.message(), c.matches) << c.type;
    }

    test::FakeDevice iPad;
    iPad.pad = true;
    iPad.install();
    RecepientContext question(RecepientContext::kCall);
    // One candidate more than the tablet's limit, so 16 contacts must be announced as 15.
    question.setRecepientArray(someContacts(16));
    EXPECT_EQ(question.messageString(), "I have found 15 possible matches, Select which one you would like to call.");
}

TEST_F(RecepientContextTest, AnswersPickByPositionOrSearchAgain)
{
    struct Case {
        const char* answer;
        std::string chosen;
        std::size_t candidatesLeft;
    };
    // A position leaves the nine candidates in place, while other words start a new search that
    // replaces them. "seven" takes the seventh entry, Anna Grey; "anna hill" finds one person and
    // leaves a list of 1.
    const Case cases[] = {
        {"seven", "Anna Grey", 9},
        {"two", "Anna Baker", 9},
        {"the first one", "Anna Able", 9},
        {"the second one", "Anna Able", 9},  // only the last word, "one", counts
        {"8", "none", 0},  // beyond the seven offered: a search for "8" finds nobody
        {"anna hill", "Anna Hill", 1},
    };
    for (const Case& c : cases) {
        test::events().clear();
        const auto question = parent->makeFollowUp<RecepientContext>(RecepientContext::kCall);
        question->fillDataFields("anna");
        // The search keeps all nine matches, although the question offers seven of them.
        ASSERT_EQ(question->recepientArray().size(), 9u);
        EXPECT_EQ(question->execute(c.answer), c.chosen != "none") << c.answer;
        EXPECT_EQ(chosenName(*question), c.chosen) << c.answer;
        EXPECT_EQ(question->recepientArray().size(), c.candidatesLeft) << c.answer;
        // Nine left means the answer was taken as a position. The first event must then carry the
        // contact's name, so "two" is reported as 'Anna Baker'.
        if (c.candidatesLeft == 9) {
            ASSERT_FALSE(test::events().empty());
            EXPECT_EQ(test::events().front(), "resolved '" + c.chosen + "'") << c.answer;
        }
    }
}

TEST_F(RecepientContextTest, SingleMatchOrPickedContactResolvesAtOnce)
{
    // No candidates were filled in beforehand, so execute has to search by itself; one match is
    // enough to choose the contact and set the status to 1.
    auto question = parent->makeFollowUp<RecepientContext>(RecepientContext::kText);
    EXPECT_TRUE(question->execute("anna dunn"));
    EXPECT_EQ(chosenName(*question), "Anna Dunn");
    EXPECT_EQ(question->status(), 1);

    const auto picked = std::make_shared<ContactWrapper>(ContactWrapper::kPhoneNumbers);
    question = parent->makeFollowUp<RecepientContext>(RecepientContext::kText);
    EXPECT_TRUE(question->execute(picked));
    // Compares pointers: the question must hold the very contact that was handed in, not an equal
    // one.
    EXPECT_EQ(question->recepient(), picked);
    // The choice travels to the request that asked for it.
    ASSERT_FALSE(parent->answered.empty());
    EXPECT_EQ(parent->answered.back(), question);

    // Nobody named and nobody to offer: the parent refuses the words.
    question = parent->makeFollowUp<RecepientContext>(RecepientContext::kCall);
    EXPECT_FALSE(question->execute("my brother"));
    EXPECT_FALSE(question->hasChanceToResolve());
}

TEST_F(RecepientContextTest, MailRecipientsNeedAnAddress)
{
    RecepientContext question(RecepientContext::kEmail);
    question.fillDataFields("anna");
    // Of the nine Annas, Able and Ives have an address. They keep the book's order, so Ives is at
    // index 1, and with two matches nobody is chosen yet.
    ASSERT_EQ(question.recepientArray().size(), 2u);
    EXPECT_EQ(question.recepientArray()[1]->contactName(), "Anna Ives");
    EXPECT_FALSE(question.recepient());
}

}  // namespace
}  // namespace quorva
