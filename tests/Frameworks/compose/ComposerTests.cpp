// The composers as the user meets them: their bar's buttons tapped, the
// result their delegate hears, and what reaches the outbox.

#include "Frameworks/compose/ComposerAvailability.h"
#include "Frameworks/compose/MailComposeViewController.h"
#include "Frameworks/compose/MessageComposeViewController.h"
#include "Frameworks/compose/Outbox.h"
#include "Frameworks/compose/TweetComposeViewController.h"
#include "Frameworks/foundation/Json.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/TextView.h"
#include "Frameworks/ui/Touch.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace compose {
namespace {

// The fixture is itself the delegate of both the message and the mail composer. A tapped button
// therefore ends in one of the callbacks below, which store the result for the test to compare.
// Tweet composers report through a completion handler instead.
class ComposerTest : public ::testing::Test, public MessageComposeViewControllerDelegate,
                     public MailComposeViewControllerDelegate {
protected:
    // Only the path is set here; the folder itself may not exist until something is written, which
    // outboxSize allows for.
    void SetUp() override { Outbox::setStorePath(folder_.file("outbox")); }
    // The store path and the failure switch are static and would leak into the next test. Fixture
    // members are destroyed after TearDown, so the outbox has let go of the path before the
    // temporary folder goes.
    void TearDown() override
    {
        Outbox::setStorePath("");
        Outbox::setSendingFails(false);
    }
    void messageComposeViewControllerDidFinishWithResult(MessageComposeViewController&,
                                                         MessageComposeResult result) override
    {
        messageResult = result;
    }
    void mailComposeControllerDidFinishWithResultError(MailComposeViewController&, MailComposeResult result,
                                                       const std::optional<std::string>& error) override
    {
        mailResult = result;
        mailError = error;
    }
    // Goes through the bar button as a user would, so the composer's own wiring is tested as well.
    // A failed ASSERT leaves only this helper, not the calling test, which goes on to its own
    // checks.
    static void tap(ComposeViewController& composer, const std::string& title)
    {
        ui::Button* button = composer.barButton(title);
        ASSERT_NE(button, nullptr) << title;
        ui::tapView(*button);
    }
    // A file that cannot be opened yields an empty string, so a missing item shows up as a failed
    // parse or search in the caller.
    std::string outboxItem(const std::string& name) const
    {
        std::ifstream file(folder_.file("outbox/" + name));
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    std::size_t outboxSize() const
    {
        std::error_code ignored;
        // The directory_iterator constructor used below throws for a missing folder, and an outbox
        // nothing was written to counts as 0.
        if (!std::filesystem::exists(folder_.file("outbox"), ignored))
            return 0;
        const std::filesystem::directory_iterator items(folder_.file("outbox"));
        return static_cast<std::size_t>(std::distance(begin(items), end(items)));
    }

    // Empty means the delegate has not been called, which is different from being told Cancelled.
    std::optional<MessageComposeResult> messageResult;
    std::optional<MailComposeResult> mailResult;
    std::optional<std::string> mailError;

private:
    quorva::test::TemporaryDirectory folder_;
};

// Relies on no availability object being installed when it starts, and installs null at the end to
// return to that state. With nothing installed, each composer kind answers no.
TEST_F(ComposerTest, AvailabilityIsTheInstalledDevicesAndNothingBefore)
{
    EXPECT_FALSE(MessageComposeViewController::canSendText());
    EXPECT_FALSE(MailComposeViewController::canSendMail());
    EXPECT_FALSE(TweetComposeViewController::canSendTweet());

    // Gives a different answer for texts than for mail, so the checks show that each composer asks
    // its own question.
    struct TextsOnly final : ComposerAvailability {
        bool canSendText() const override { return true; }
        bool canSendMail() const override { return false; }
        bool canSendTweet() const override { return false; }
    };
    ComposerAvailability::install(std::make_shared<TextsOnly>());
    EXPECT_TRUE(MessageComposeViewController::canSendText());
    EXPECT_FALSE(MailComposeViewController::canSendMail());
    ComposerAvailability::install(nullptr);
    EXPECT_FALSE(MessageComposeViewController::canSendText());
}

TEST_F(ComposerTest, ASentMessageGoesToTheOutboxAndTheNextGetsTheNextNumber)
{
    std::vector<std::string> written;
    const auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        kOutboxDidWriteNotification, nullptr,
        [&written](const foundation::Notification& note) { written.push_back(note.userInfo.get("path").stringOr()); });
    // Each pass makes a new composer, so the numbers 1 and 2 must come from the outbox and not
    // from the composer.
    for (const char* body : {"see you at noon", "on my way"}) {
        auto composer = std::make_shared<MessageComposeViewController>();
        composer->setBody(body);
        composer->setRecipients({"555 0123"});
        composer->setMessageComposeDelegate(this);
        tap(*composer, "Send");
        EXPECT_EQ(messageResult, MessageComposeResult::Sent);
    }
    // The observer holds a reference to a local vector, so it must be gone before the test
    // returns. Removing it ahead of the ASSERTs below covers their early returns too.
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
    const auto first = foundation::jsonParse(outboxItem("message-1.json"));
    ASSERT_TRUE(first && first->dictionary());
    EXPECT_EQ(first->dictionary()->get("body").stringOr(), "see you at noon");
    // A single recipient is still written as an array.
    EXPECT_EQ(foundation::jsonWrite(first->dictionary()->get("to")), "[\"555 0123\"]");
    EXPECT_NE(outboxItem("message-2.json").find("on my way"), std::string::npos);
    ASSERT_EQ(written.size(), 2u);
    // Only the end of the path is compared, because the temporary folder in front of it differs
    // between runs.
    EXPECT_TRUE(written[1].ends_with("outbox/message-2.json")) << written[1];
}

// Runs one message and one mail composer through the same button per row. A row without a message
// result means the message composer has no such button and its delegate must stay silent.
TEST_F(ComposerTest, EachButtonGivesItsResult)
{
    struct Case {
        const char* button;
        bool failing;
        std::optional<MessageComposeResult> message;
        std::optional<MailComposeResult> mail;
        // Counts everything in the outbox so far, since it is not emptied between rows. The
        // successful Send comes last and adds one message and one mail, hence 2; a saved mail adds
        // nothing.
        std::size_t outboxAfter;
    };
    const Case cases[] = {
        {"Cancel", false, MessageComposeResult::Cancelled, MailComposeResult::Cancelled, 0},
        {"Save", false, std::nullopt, MailComposeResult::Saved, 0},
        {"Send", true, MessageComposeResult::Failed, MailComposeResult::Failed, 0},
        {"Send", false, MessageComposeResult::Sent, MailComposeResult::Sent, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.failing ? " failing" : ""));
        Outbox::setSendingFails(c.failing);
        // Without the resets, a delegate that was never called would still show the previous row's
        // result.
        messageResult.reset();
        mailResult.reset();
        auto message = std::make_shared<MessageComposeViewController>();
        message->setMessageComposeDelegate(this);
        auto mail = std::make_shared<MailComposeViewController>();
        mail->setMailComposeDelegate(this);
        if (c.message)
            tap(*message, c.button);
        else
            EXPECT_EQ(message->barButton(c.button), nullptr);
        tap(*mail, c.button);
        EXPECT_EQ(messageResult, c.message);
        EXPECT_EQ(mailResult, c.mail);
        // The error text comes with a failed mail and with no other result.
        EXPECT_EQ(mailError.has_value(), c.mail == MailComposeResult::Failed);
        EXPECT_EQ(outboxSize(), c.outboxAfter);
    }
}

// The same body has two forms: the screen shows it as plain text, while the outbox item keeps the
// markup as it was given together with an html flag.
TEST_F(ComposerTest, TheMailShowsItsFieldsAndKeepsItsHTMLBody)
{
    auto mail = std::make_shared<MailComposeViewController>();
    mail->setSubject("Lunch");
    mail->setToRecipients({"anna.berg@example.org"});
    mail->setMessageBodyIsHTML("see you <b>at noon</b> &amp; later<br />bye", true);
    mail->setMailComposeDelegate(this);
    std::vector<std::string> shown;
    // Collects text from direct subviews in their order, so the expected list also fixes the order
    // of recipient, subject and body. In the body the bold tags vanish, the entity becomes an
    // ampersand and the line break tag a newline.
    for (const auto& view : mail->view()->subviews()) {
        if (const auto* label = dynamic_cast<const ui::Label*>(view.get()))
            shown.push_back(label->text());
        if (const auto* text = dynamic_cast<const ui::TextView*>(view.get()))
            shown.push_back(text->text());
    }
    // The body reads as the mail will: markup drawn, not shown.
    EXPECT_EQ(shown, (std::vector<std::string>{"To: anna.berg@example.org", "Subject: Lunch",
                                               "see you at noon & later\nbye"}));
    tap(*mail, "Send");
    const auto item = foundation::jsonParse(outboxItem("mail-1.json"));
    ASSERT_TRUE(item && item->dictionary());
    EXPECT_EQ(item->dictionary()->get("body").stringOr(), "see you <b>at noon</b> &amp; later<br />bye");
    EXPECT_EQ(item->dictionary()->get("subject").stringOr(), "Lunch");
    EXPECT_TRUE(item->dictionary()->get("html").boolValue());
}

// A send that fails is reported as Cancelled, since the handler's result is checked for nothing
// more specific. The successful pass runs first, so the final count of 1 shows that the failing
// pass wrote nothing.
TEST_F(ComposerTest, ATweetIsDoneOnlyWhenItReachedTheOutbox)
{
    for (const bool failing : {false, true}) {
        Outbox::setSendingFails(failing);
        std::optional<TweetComposeResult> result;
        auto tweet = std::make_shared<TweetComposeViewController>();
        tweet->setInitialText("I love pizza");
        // Captures a local by reference, so the tap has to deliver the result before this pass
        // ends.
        tweet->setCompletionHandler([&result](TweetComposeResult r) { result = r; });
        tap(*tweet, "Done");
        EXPECT_EQ(result, failing ? TweetComposeResult::Cancelled : TweetComposeResult::Done);
    }
    EXPECT_NE(outboxItem("tweet-1.json").find("I love pizza"), std::string::npos);
    EXPECT_EQ(outboxSize(), 1u);
}

// Spaces, tabs and newlines alone do not make a tweet. Done still works as a button, but it ends
// in Cancelled and the outbox stays empty.
TEST_F(ComposerTest, ABlankTweetIsCancelledAndNeverSent)
{
    for (const char* text : {"", "  \n\t "}) {
        std::optional<TweetComposeResult> result;
        auto tweet = std::make_shared<TweetComposeViewController>();
        tweet->setInitialText(text);
        tweet->setCompletionHandler([&result](TweetComposeResult r) { result = r; });
        tap(*tweet, "Done");
        EXPECT_EQ(result, TweetComposeResult::Cancelled) << '"' << text << '"';
    }
    EXPECT_EQ(outboxSize(), 0u);
}

}  // namespace
}  // namespace compose
