/*
 * Plays whole conversations for an email request, from the first sentence through the questions
 * about recipient, subject and text to the confirmation. Each lastEvent() or say() call is one
 * utterance by the user and builds on those before it, so their order within a test matters.
 * Recipients come from a temporary address book, and the mail handed over is read back from
 * actions.userInfos.
 */
#include "app/dialog/EmailContext.h"
#include "app/dialog/RecepientContext.h"
#include "app/dialog/ActionStack.h"

#include "tests/app/dialog/ActionConversation.h"
#include "tests/app/dialog/TemporaryAddressBook.h"
#include "Frameworks/foundation/Json.h"

namespace quorva {
namespace {

using foundation::Array;
using foundation::Value;

class EmailContextTest : public test::ActionConversation {
protected:
    // Three people are called Anna, but the last has only a phone number and so is no candidate
    // for an email. Chidi's two addresses lead to the question of which one to use.
    test::TemporaryAddressBook book{{
        {"Anna", "Berg", {}, {"anna.berg@example.com"}},
        {"Anna", "Lind", {}, {"anna.lind@example.com"}},
        {"Anna", "Moss", {"+1 555 0109"}},
        {"Chidi", "Okafor", {}, {"chidi@example.com", "chidi@work.example"}},
    }};
};

TEST_F(EmailContextTest, AsksForSubjectThenTextAndHandsTheMailOver)
{
    const std::pair<const char*, const char*> replies[] = {
        {"Yes", "finished 'Ok, I have sent the email to Anna Berg.' spoken"},
        {"No", "finished 'Email not sent.' spoken"},
    };
    for (const auto& [reply, outcome] : replies) {
        // The handed-over mails pile up across the loop, so they are cleared for the count of one
        // below to hold in the second round too.
        actions.userInfos.clear();
        EXPECT_EQ(lastEvent("send an email to anna berg"),
                  "follow-up TitleContext asks 'What is the subject of the email?' and needs input");
        EXPECT_EQ(lastEvent("Lunch"),
                  "follow-up ContentContext asks 'What message do you want me to send?' and needs input");
        // With the subject known but the text still missing, nothing may be handed over yet.
        EXPECT_TRUE(actions.userInfos.empty());
        EXPECT_EQ(lastEvent("see you at noon"),
                  "follow-up ConfirmationContext asks 'Mail to Anna Berg. Content reads: see you at noon.' and needs "
                  "input");
        // The mail is handed over together with the confirmation question, before the user has
        // said Yes or No.
        ASSERT_EQ(actions.userInfos.size(), 1u);
        // Compared as written JSON, so the order of the keys is checked along with their values.
        EXPECT_EQ(foundation::jsonWrite(actions.userInfos[0]),
                  R"({"SubscriptionType":2,"Title":"Lunch","Content":"see you at noon",)"
                  R"("contactName":"Anna Berg","RecepientArray":["anna.berg@example.com"]})");
        // The reply must cause this one event and no other.
        EXPECT_EQ(say(reply), (Events{outcome}));
    }
}

TEST_F(EmailContextTest, TextInTheRequestSkipsTheTextQuestionAndTwoAddressesAskWhichOne)
{
    // The name is taken out of the sentence and the rest becomes the text, which is why no
    // ContentContext question follows the subject.
    EXPECT_EQ(lastEvent("email chidi okafor the slides are ready"),
              "follow-up TitleContext asks 'What is the subject of the email?' and needs input");
    EXPECT_EQ(lastEvent("Slides"), "follow-up ConfirmationContext asks 'Which email id should i use?' and needs input");
    ASSERT_EQ(actions.userInfos.size(), 1u);
    EXPECT_EQ(actions.userInfos[0].get("Content").stringOr(), "the slides are ready");
    // Both addresses are handed over in address book order, as the choice between them is still
    // open.
    EXPECT_EQ(actions.userInfos[0].get("RecepientArray"), Value(Array{"chidi@example.com", "chidi@work.example"}));
}

TEST_F(EmailContextTest, SeveralContactsShowTheRecipientListAndThePickTakesItsNameOutOfTheText)
{
    EXPECT_EQ(lastEvent("email anna"),
              "follow-up RecepientContext asks 'I have found 2 possible matches, To who would you like to send an "
              "email?' and needs input");
    // The cast gives null if another kind of context is on top, and the next line then stops the
    // test before the pointer is used.
    const auto question = std::dynamic_pointer_cast<RecepientContext>(handler->contextStack()->topElement());
    ASSERT_TRUE(question);
    // The recipient question keeps the text it shows, not the mail's own.
    EXPECT_EQ(question->message(), "I have found 2 possible matches, To who would you like to send an email?");
    // "two" picks the second of the listed contacts, Anna Lind, and the conversation goes on with
    // the subject.
    EXPECT_EQ(lastEvent("two"), "follow-up TitleContext asks 'What is the subject of the email?' and needs input");
    const auto mail = std::dynamic_pointer_cast<EmailContext>(delegate.mainContext);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->displayStringForiPad(), "Email Anna Lind");
    // "anna" was the only word after the keyword. Once the pick has claimed it as the name, no
    // text is left, so the content is unset and not an empty string.
    EXPECT_FALSE(mail->content());
}

TEST_F(EmailContextTest, NobodyNamedAsksWhoAndKeepsTheWordsAsText)
{
    // No word fits a contact, so the request asks for a recipient instead of failing.
    EXPECT_EQ(lastEvent("email hello from the beach"),
              "follow-up RecepientContext asks 'To who would you like to send an email?' and needs input");
    const auto mail = std::dynamic_pointer_cast<EmailContext>(delegate.mainContext);
    ASSERT_TRUE(mail);
    // All the words after "email" are kept, including the space that followed the keyword.
    EXPECT_EQ(mail->content(), " hello from the beach");
    EXPECT_EQ(mail->messageString(), "Send Email");
}

}  // namespace
}  // namespace quorva
