// The conversation screen carrying out the dialog's device actions: what each
// action shows or opens, and how its outcome answers the pending confirmation.

#include "app/dialog/ActionSubscription.h"
#include "app/dialog/IDeviceCapabilities.h"
#include "app/screens/ContextDisplayCell.h"
#include "app/screens/DetailsViewController.h"
#include "app/screens/ScreenDeviceCapabilities.h"
#include "Frameworks/compose/MailComposeViewController.h"
#include "Frameworks/compose/MessageComposeViewController.h"
#include "Frameworks/compose/Outbox.h"
#include "Frameworks/compose/TweetComposeViewController.h"
#include "Frameworks/contacts/AddressBook.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/FakeURLTransport.h"
#include "Frameworks/foundation/LogCapture.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/ui/ActionSheet.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/TextView.h"
#include "Frameworks/ui/Touch.h"
#include "tests/app/screens/ConversationScreenTestSupport.h"
#include "tests/support/TemporaryDirectory.h"

namespace quorva::test {
namespace {

// A phone whose dialler, messages, mail and tweets each can be missing.
struct ActionDevice final : IDeviceCapabilities {
    // Everything is present by default; a test switches off the one ability it is about.
    bool dialler = true, texts = true, mail = true, tweets = true;
    bool canOpenURL(const std::string& url) const override { return !url.starts_with("tel:") || dialler; }
    bool canSendText() const override { return texts; }
    bool canSendMail() const override { return mail; }
    bool canSendTweet() const override { return tweets; }
    bool isPad() const override { return false; }
    std::string systemVersion() const override { return "6.1"; }
};

class ScreenActionsTest : public ConversationScreenTest {
protected:
    // The button of a sheet the overlay would show, tapped.
    void tap(const std::string& title, const std::string& button)
    {
        // The screen is told of the tap directly, with a sheet made for the purpose, so the title
        // has to be the one the screen would have used. The button is looked up by its text, which
        // keeps the tests free of index numbers; a text that is not on the sheet taps nothing.
        ui::ActionSheet sheet(title, screen.get(), "Cancel", "", {"555 0123", "555 0199", "+1 555 0100"});
        for (int index = 0; index < sheet.numberOfButtons(); ++index)
            if (sheet.buttonTitleAtIndex(index) == button)
                screen->actionSheetClickedButtonAtIndex(sheet, index);
    }
    void SetUp() override
    {
        // The base fixture is set up first; the stores and settings below are then put in place
        // for the actions.
        ConversationScreenTest::SetUp();
        contacts::AddressBook::setStorePath(std::string(QUORVA_SOURCE_DIR) + "/data/contacts.vcf");
        // Outgoing messages are written to a temporary folder, so a test's Send leaves nothing in
        // the source tree.
        compose::Outbox::setStorePath(folder.file("outbox"));
        auto settings = std::make_shared<foundation::DeploymentSettings>();
        settings->setValue(foundation::DeploymentSettings::kShareLink, "host", "https://store.example/quorva");
        settings->setValue(foundation::DeploymentSettings::kVideoSite, "host", "https://video.example");
        foundation::DeploymentSettings::setCurrent(settings);
        useActionDevice(ActionDevice{});
    }
    void TearDown() override
    {
        ConversationScreenTest::TearDown();
        // These settings are shared by the whole process. They are undone after the base fixture
        // has taken down its part, so its teardown still finds them in place.
        compose::ComposerAvailability::install(nullptr);
        compose::Outbox::setStorePath("");
        compose::Outbox::setSendingFails(false);
        foundation::DeploymentSettings::setCurrent(nullptr);
        contacts::AddressBook::setStorePath("");
    }
    void useActionDevice(const ActionDevice& device)
    {
        // The device is copied into shared ownership, so a caller may pass a local or a temporary.
        ScreenDeviceCapabilities::installForDevice(ui::DeviceFacts::phone(), std::make_shared<ActionDevice>(device));
    }
    static void post(foundation::Dictionary info)
    {
        // Tests check the outcome right after this call, so they rely on observers being run
        // before post returns.
        foundation::NotificationCenter::defaultCenter().post(kActionSubscriptionNotification, nullptr, std::move(info));
    }
    // Types a line as a keyboard request and lets the dialog settle.
    void say(const std::string& text)
    {
        // The keyboard button comes before the typing, so that the text is entered as a typed
        // request; the second on the run loop then gives the dialog time to answer.
        screen->keyboardButtonClicked();
        type(text);
        foundation::RunLoop::main().runFor(1);
    }
    // The last words the last row's cell shows.
    std::string lastRowText()
    {
        std::string last;
        // There must be at least one row: the size is unsigned, and with no rows the subtraction
        // would wrap to a huge index.
        collectLastText(*row(theModel().displayObjects().size() - 1)->displayCell(), last);
        return last;
    }
    static void collectLastText(ui::View& view, std::string& last)
    {
        // A hidden view ends the walk for its whole subtree, so text the user cannot see is not
        // taken for the answer.
        if (view.isHidden())
            return;
        // Each text found replaces the one before, and empty ones are passed over: a label "Hi"
        // followed by a text view "Call failed." and an empty label gives "Call failed."
        if (const auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty())
            last = label->text();
        if (const auto* text = dynamic_cast<const ui::TextView*>(&view); text && !text->text().empty())
            last = text->text();
        // Subviews are visited after their parent and in order, so the last text is the last one
        // in that order, which need not be the lowest on the screen.
        for (const std::shared_ptr<ui::View>& subview : view.subviews())
            collectLastText(*subview, last);
    }
    // This is the application's own running list; Application::reset empties it between cases.
    static const std::vector<std::string>& opened() { return ui::Application::shared().openedURLs(); }

    TemporaryDirectory folder;
};

TEST_F(ScreenActionsTest, DispatchKeepsTheScreenBusyOnlyWhileAnActionIsUnderWay)
{
    load();
    struct Case {
        const char* name;
        foundation::Dictionary info;
        int overlayState;
        std::vector<std::string> opened;
    };
    // An expected overlay state of 0 means the action is over once the post returns, 1 that the
    // screen still waits. The order matters for the last entry, whose sheet is checked after the
    // loop.
    const Case cases[] = {
        {"a web search opens its page", {{"SubscriptionType", 5}, {"URL", "https://search.example/?q=x"}}, 0,
         {"https://search.example/?q=x"}},
        {"an article without its address opens nothing", {{"SubscriptionType", 6}}, 0, {}},
        {"an unknown action keeps the screen busy", {{"SubscriptionType", 9}}, 1, {}},
        {"one number is called at once, without its blanks",
         {{"SubscriptionType", 0}, {"phonenumberArray", userInfoArray({"555 0123"})}, {"contactName", "Ann Lee"}}, 0,
         {"tel://5550123"}},
        {"a list that is no list holds no numbers",
         {{"SubscriptionType", 0}, {"phonenumberArray", "555 0123"}, {"contactName", "Ann Lee"}}, 0, {}},
        {"several numbers wait on the sheet",
         {{"SubscriptionType", 0}, {"phonenumberArray", userInfoArray({"1", "2", "3"})}, {"contactName", "Ann Lee"}},
         1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Application::shared().reset();
        // The state is put back to 0 first, so a 1 afterwards comes from this case and not from
        // the one before.
        screen->setQuorvaOverlayState(0);
        foundation::LogCapture log;
        post(c.info);
        EXPECT_TRUE(log.contains("handleSubscriptionToActions"));
        EXPECT_EQ(screen->quorvaOverlayState(), c.overlayState);
        EXPECT_EQ(opened(), c.opened);
    }
    // The overlay's record is not cleared in the loop; the last call is the sheet from the final
    // case, its title made from the contact's name and followed by the numbers in their given
    // order.
    EXPECT_EQ(overlay.calls.back(), "sheet Call Ann Lee for Ann Lee: 1 2 3");
}

TEST_F(ScreenActionsTest, ACallIsRefusedOnlyWithoutADialler)
{
    ActionDevice noTexts;
    noTexts.texts = false;
    ActionDevice noDialler;
    noDialler.dialler = false;
    // Missing text messages must not stop a call, a missing dialler must. In both cases the action
    // is over at once, so the state is 0 with or without a call.
    for (const auto& [device, calls] : {std::pair{noTexts, true}, std::pair{noDialler, false}}) {
        // The device is installed before the screen is loaded, so the screen starts with the
        // abilities of this pass.
        useActionDevice(device);
        load();
        ui::Application::shared().reset();
        post({{"SubscriptionType", 0}, {"phonenumberArray", userInfoArray({"555 0123"})}, {"contactName", "Ann"}});
        EXPECT_EQ(!opened().empty(), calls);
        EXPECT_EQ(screen->quorvaOverlayState(), 0);
    }
}

// A tablet shows no choice of numbers: the choice the dialog would wait on is
// declined at once, and the user's next words are a request of their own.
class PadScreenActionsTest : public ScreenActionsTest {
protected:
    void SetUp() override
    {
        ScreenActionsTest::SetUp();
        // Installed after the base fixture's phone, which it replaces.
        ScreenDeviceCapabilities::installForDevice(ui::DeviceFacts::pad(), std::make_shared<ActionDevice>());
    }
    // The base fixture calls this to make its screen, so the inherited helpers work on the
    // tablet's controller unchanged.
    std::shared_ptr<PondraWolframViewController> makeScreen() override
    {
        return std::make_shared<DetailsViewController>();
    }
};

TEST_F(PadScreenActionsTest, ACallWithSeveralNumbersLeavesNoChoiceWaiting)
{
    load();
    say("call chidi okafor");
    // This contact has several numbers, so a phone would show a sheet here; the tablet ends the
    // call in the same step and opens nothing.
    EXPECT_EQ(lastRowText(), "Call failed.");
    EXPECT_TRUE(opened().empty());
    say("send a text message to chidi okafor");
    // Two rows mean the second sentence began a new request. Had the choice still been pending,
    // the words would have been taken as an answer to it.
    ASSERT_EQ(theModel().displayObjects().size(), 2u);
    EXPECT_EQ(lastRowText(), "What message do you want me to send?");
}

TEST_F(ScreenActionsTest, MessagesAndMailsGoToTheirComposerOrTheSheet)
{
    load();
    // Type 1 is a message and type 2 a mail. With one recipient the composer is presented
    // directly, already filled in.
    post({{"SubscriptionType", 1},
          {"Content", "hello"},
          {"RecepientArray", userInfoArray({"555 0123"})},
          {"contactName", "Ann Lee"}});
    // The cast gives null when another kind of controller was presented, so the assertion checks
    // the kind as well as the presence.
    const auto message = std::dynamic_pointer_cast<compose::MessageComposeViewController>(overlay.presented);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->body(), "hello");
    EXPECT_EQ(message->recipients(), std::vector<std::string>{"555 0123"});
    EXPECT_TRUE(message->wantsFullScreenLayout());
    EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());

    post({{"SubscriptionType", 2},
          {"Content", "fish & <chips>"},
          {"Title", "Lunch"},
          {"RecepientArray", userInfoArray({"ann@example.org"})},
          {"contactName", "Ann Lee"}});
    const auto mail = std::dynamic_pointer_cast<compose::MailComposeViewController>(overlay.presented);
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->subject(), "Lunch");
    EXPECT_EQ(mail->toRecipients(), std::vector<std::string>{"ann@example.org"});
    // The body is sent as HTML, which is why the dictated "&" and "<" have to arrive escaped.
    EXPECT_TRUE(mail->isHTML());
    // The dictated words stay text; the footer links the share page.
    EXPECT_EQ(mail->messageBody(), "fish &amp; &lt;chips&gt; <br /><br /> Sent via <a href=\"https://store.example/quorva\" "
                                   "title=\"Quorva\">Quorva</a>");

    // With two recipients the screen cannot know which is meant, so the same two actions now end
    // in a sheet whose title names the contact.
    post({{"SubscriptionType", 1},
          {"Content", "hello"},
          {"RecepientArray", userInfoArray({"1", "2"})},
          {"contactName", "Ann Lee"}});
    EXPECT_EQ(overlay.calls.back(), "sheet Message to Ann Lee for Ann Lee: 1 2");
    post({{"SubscriptionType", 2},
          {"Content", "hi"},
          {"RecepientArray", userInfoArray({"a@example.org", "b@example.org"})},
          {"contactName", "Ann Lee"}});
    EXPECT_EQ(overlay.calls.back(), "sheet Email to Ann Lee for Ann Lee: a@example.org b@example.org");
}

TEST_F(ScreenActionsTest, NoRecipientOrNoComposerShowsNothing)
{
    ActionDevice noMail;
    noMail.mail = false;
    useActionDevice(noMail);
    load();
    // The message lacks its recipient list while the device could send it; the mail has a
    // recipient but no mail ability. Each is stopped by a different condition.
    post({{"SubscriptionType", 1}, {"Content", "hello"}, {"contactName", "Ann Lee"}});
    post({{"SubscriptionType", 2}, {"Content", "hi"}, {"RecepientArray", userInfoArray({"a@example.org"})}});
    EXPECT_EQ(overlay.presented, nullptr);
    EXPECT_EQ(screen->quorvaOverlayState(), 0);
}

TEST_F(ScreenActionsTest, CallSheetButtonsCallOrCancel)
{
    load();

    // The screen is made busy first, so that a tap which is ignored and a tap which ends the
    // action can be told apart.
    screen->setQuorvaOverlayState(1);
    tap("Sorry", "Cancel");
    EXPECT_EQ(screen->quorvaOverlayState(), 1) << "a sheet titled Sorry is not the screen's";
    tap("Call Ann Lee", "Cancel");
    EXPECT_EQ(screen->quorvaOverlayState(), 0);

    screen->setQuorvaOverlayState(1);
    tap("Call Ann Lee", "555 0199");
    EXPECT_EQ(opened(), std::vector<std::string>{"tel://5550199"});
    // The record is searched instead of looking at its last entry, so other overlay calls may
    // follow the dismissal.
    EXPECT_NE(std::find(overlay.calls.begin(), overlay.calls.end(), "dissmissActionSheet 1"), overlay.calls.end());
    EXPECT_EQ(screen->quorvaOverlayState(), 0);
}

// The whole path: the dialog asks, the composer's button answers.
TEST_F(ScreenActionsTest, TheComposersButtonAnswersTheConfirmation)
{
    struct Case {
        const char* button;
        bool failing;
        const char* mailSays;
        const char* log;
    };
    // Saving a draft is answered like sending. The dialog reports a failure for Cancel and for a
    // Send that the outbox rejects, though the log tells the four outcomes apart.
    const Case cases[] = {
        {"Cancel", false, "Email not sent.", "Mail sending canceled"},
        {"Save", false, "Ok, I have sent the email to Anna Berg.", "Mail was saved"},
        {"Send", false, "Ok, I have sent the email to Anna Berg.", "Mail was sent successfully"},
        {"Send", true, "Email not sent.", "Mail sending failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.failing ? " failing" : ""));
        compose::Outbox::setSendingFails(c.failing);
        // Each case loads anew, so the confirmation of the previous one cannot answer this one;
        // the overlay's record is kept across loads and is emptied by hand.
        load();
        overlay.calls.clear();
        // The dialog takes three turns: the request, then the subject, then the body. The composer
        // appears only after the third.
        say("send an email to anna berg");
        say("Lunch");
        say("see you at noon");
        const auto mail = std::dynamic_pointer_cast<compose::MailComposeViewController>(overlay.presented);
        ASSERT_NE(mail, nullptr);
        EXPECT_EQ(screen->quorvaOverlayState(), 1);
        // The capture starts after the dialog, so the line it must contain comes from the button.
        foundation::LogCapture log;
        ui::tapView(*mail->barButton(c.button));
        EXPECT_TRUE(log.contains(c.log));
        EXPECT_EQ(lastRowText(), c.mailSays);
        EXPECT_EQ(screen->quorvaOverlayState(), 0);
        EXPECT_NE(std::find(overlay.calls.begin(), overlay.calls.end(), "dissmissSettings"), overlay.calls.end());
        // Without this, a case that presented nothing would find the previous composer and go on
        // with it.
        overlay.presented = nullptr;
    }
}

TEST_F(ScreenActionsTest, APickedNumberOrAddressIsReadOutBeforeItsComposerAndAFailedMessageIsNotSent)
{
    // The failure is set at the start but has no effect until Send is tapped at the end.
    compose::Outbox::setSendingFails(true);
    load();
    // The contact has two numbers, so the finished message leads to the sheet and not to a
    // composer.
    say("send a message to chidi okafor");
    say("hello there");
    EXPECT_NE(std::find(overlay.calls.begin(), overlay.calls.end(),
                        "sheet Message to Chidi Okafor for Chidi Okafor: +1 555 0100 +1 555 0199"),
              overlay.calls.end());
    // What is read out goes to the voice service.
    auto voice = std::make_shared<foundation::FakeURLTransport>();
    // The transport is shared by the process, so the previous one is kept and put back once the
    // spoken words have been checked.
    const std::shared_ptr<foundation::URLTransport> previous = foundation::URLTransport::setShared(voice);
    // A copy of the current settings gains the voice host, so the share and video hosts from SetUp
    // stay available.
    auto settings = std::make_shared<foundation::DeploymentSettings>(*foundation::DeploymentSettings::current());
    settings->setValue(foundation::DeploymentSettings::kTextToSpeech, "host", "https://tts.example");
    foundation::DeploymentSettings::setCurrent(settings);
    // Looks for the words anywhere in the addresses requested so far. They must be given
    // percent-encoded, a blank as %20 and a colon as %3A.
    const auto readOut = [&voice](const std::string& words) {
        const std::vector<foundation::URLRequest> requests = voice->requests();
        return std::any_of(requests.begin(), requests.end(), [&words](const foundation::URLRequest& request) {
            return request.url().find(words) != std::string::npos;
        });
    };
    tap("Message to Chidi Okafor", "+1 555 0100");
    const auto message = std::dynamic_pointer_cast<compose::MessageComposeViewController>(overlay.presented);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->recipients(), std::vector<std::string>{"+1 555 0100"});
    EXPECT_TRUE(readOut("Message%20to%20Chidi%20Okafor%20Message%20reads%3A%20hello%20there"));
    // The helper's sheet offers only phone numbers, so one stands in for the address; what counts
    // here is that the title starting with "Email" leads to the mail composer.
    tap("Email to Chidi Okafor", "555 0123");
    EXPECT_EQ(overlay.presented->className(), "MailComposeViewController");
    EXPECT_TRUE(readOut("Email%20to%20Chidi%20Okafor%20Content%20reads%3A%20hello%20there"));
    foundation::URLTransport::setShared(previous);

    // The message composer is still held here although the mail replaced it in the overlay. Its
    // Send now meets the failing outbox, and the dialog reports that.
    ui::tapView(*message->barButton("Send"));
    EXPECT_EQ(lastRowText(), "Message not sent.");
}

TEST_F(ScreenActionsTest, ATweetNeedsAnAccountAndTheNetwork)
{
    load();
    say("tweet I love pizza");
    // The tweet composer is looked for on the screen and not in the overlay's presented
    // controller, where messages and mails appear.
    const auto tweet = std::dynamic_pointer_cast<compose::TweetComposeViewController>(screen->presentedViewController());
    ASSERT_NE(tweet, nullptr) << "the screen shows the tweet composer itself";
    EXPECT_EQ(tweet->initialText(), "I love pizza");
    ui::tapView(*tweet->barButton("Done"));
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(lastRowText(), "I have posted I love pizza to twitter.");

    ActionDevice noAccount;
    noAccount.tweets = false;
    // Installed before the second load, so the new conversation meets a device without an account.
    useActionDevice(noAccount);
    load();
    say("tweet I love pizza");
    // The refusal reaches the confirmation the tweet's question put up.
    EXPECT_EQ(lastRowText(), "Tweet cancelled.");
    const auto& alerts = ui::Application::shared().visibleAlerts();
    // The count must stop the test, because the lines below index the first alert.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), "Sorry");
    EXPECT_EQ(alerts[0]->message(), "Unable to send a tweet, you need to have at least one Twitter account set up.");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), "Settings");
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(1), "Ok");
    // Button 0 is Settings: it opens the system's Twitter page, and by then the refused action has
    // left the screen idle.
    alerts[0]->tapButtonAtIndex(0);
    EXPECT_EQ(opened(), std::vector<std::string>{"prefs:root=TWITTER"});
    EXPECT_EQ(overlay.calls.back(), "stopSpeech");
    EXPECT_EQ(screen->quorvaOverlayState(), 0);
}

TEST_F(ScreenActionsTest, AStatusPostGoesOutWithTheCaptionAndTheSpinner)
{
    load();
    post({{"SubscriptionType", 4}, {"Content", "I love pizza"}});
    const std::shared_ptr<FBFeedPost>& sent = screen->facebookPost();
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->message(), "I love pizza");
    // The caption is the fixed text, a line break, the share address from the settings and one
    // trailing blank, which is part of the comparison.
    EXPECT_EQ(sent->caption(), std::string(PondraWolframViewController::kStatusPostCaption) +
                                   "\nhttps://store.example/quorva ");
    EXPECT_FALSE(screen->activityIndicator()->isHidden());
    // Unlike a refused action, a post under way keeps the screen busy until one of the two endings
    // in the next test.
    EXPECT_EQ(screen->quorvaOverlayState(), 1);
}

TEST_F(ScreenActionsTest, AStatusPostEndsTheActionWhicheverWayItEnds)
{
    load();
    // Success and cancellation must clean up alike: the progress view goes, the state returns to 0
    // and the screen lets go of its post.
    for (const bool finished : {true, false}) {
        screen->setQuorvaOverlayState(1);
        auto progress = std::make_shared<ui::View>();
        // The screen finds its progress view by tag 100, so the test's plain view with that tag
        // takes its place.
        progress->setTag(100);
        screen->view()->addSubview(progress);
        const std::shared_ptr<FBFeedPost> post = FBFeedPost::initWithPostMessage("I love pizza");
        if (finished)
            screen->finishedPublishingPost(*post);
        else
            screen->cancelledToPublishPost(*post);
        EXPECT_EQ(screen->view()->viewWithTag(100), nullptr);
        EXPECT_EQ(screen->quorvaOverlayState(), 0);
        EXPECT_EQ(screen->facebookPost(), nullptr);
    }
}

TEST_F(ScreenActionsTest, AVideoSearchOpensTheSiteOnlyWhenTheFeedAnswers)
{
    load();
    auto transport = std::make_shared<foundation::FakeURLTransport>();
    const std::shared_ptr<foundation::URLTransport> previous = foundation::URLTransport::setShared(transport);
    // Only this address gets a prepared reply; the "down" feed has none, so its search must open
    // nothing.
    transport->addReply("https://feed.example/ok", foundation::FakeURLTransport::Reply::body("{}"));
    post({{"SubscriptionType", 7}, {"URL", "https://feed.example/down"}, {"searchstring", "cats"}});
    EXPECT_TRUE(opened().empty());
    foundation::LogCapture log;
    post({{"SubscriptionType", 7}, {"URL", "https://feed.example/ok"}, {"searchstring", "cats! & dogs?"}});
    // Restored before the expectations, as the transport is shared with other tests.
    foundation::URLTransport::setShared(previous);
    // The words are encoded as one query value: "!" becomes %21, a blank %20, "&" %26 and "?" %3F.
    // A bare "&" would end the value after "cats! " and start another parameter.
    const std::string page = "https://video.example/results?search_query=cats%21%20%26%20dogs%3F";
    EXPECT_EQ(opened(), std::vector<std::string>{page});
    EXPECT_TRUE(log.contains("url-----=" + page));
    EXPECT_EQ(overlay.calls.back(), "stopSpeech");
}

}  // namespace
}  // namespace quorva::test
