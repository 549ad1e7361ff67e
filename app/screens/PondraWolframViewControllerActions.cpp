// The conversation screen's device actions: the dialog's action contexts post
// what they want done, the screen does it through the device (the dialler,
// the composers, the browser, the social network) and tells the pending
// confirmation how it went with "Yes" or "No". A picked place shows its
// detail page over the screen.

#include "app/screens/PondraWolframViewController.h"

#include "app/dialog/ActionSubscription.h"
#include "app/dialog/ConfirmationContext.h"
#include "app/dialog/ContextHandler.h"
#include "app/dialog/IDeviceCapabilities.h"
#include "app/dialog/Model.h"
#include "app/screens/DetailViewController.h"
#include "app/screens/DisplayObject.h"
#include "app/screens/PondraWolframViewControllerDelegate.h"
#include "Frameworks/compose/TweetComposeViewController.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/HtmlEntities.h"
#include "Frameworks/foundation/Json.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/PercentEscape.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/URLConnection.h"
#include "Frameworks/ui/Application.h"

#include <algorithm>
#include <cctype>

namespace quorva {

namespace {

// The view a status post may put over the screen while it publishes.
constexpr int kPostProgressViewTag = 100;

// The texts of a list in the user info; a missing or wrong-typed entry reads
// as an empty list, and entries that are no texts are left out.
std::vector<std::string> textsOf(const foundation::Dictionary& info, std::string_view key)
{
    std::vector<std::string> texts;
    // The list's order is kept, and it becomes the order of the sheet's entries. A list of "a", 7,
    // "b" comes out as "a", "b", because string() gives null for the number.
    if (const foundation::Array* list = info.get(key).array())
        for (const foundation::Value& item : *list)
            if (const std::string* text = item.string())
                texts.push_back(*text);
    return texts;
}

void logSelectedContact(const std::vector<std::string>& choices)
{
    APP_LOG("Selected Contact : %s", foundation::jsonWrite(userInfoArray(choices)).c_str());
}

// A host that is not configured reads as an empty string, so a caller that cannot do without it
// has to test for that, as fetchYouTubeVideo does before building its address.
std::string settingsHost(const char* service)
{
    return foundation::DeploymentSettings::current()->host(service).value_or(std::string());
}

// Lets the object go once the call that reported through it is over.
template <class T>
void releaseLater(std::shared_ptr<T>& object)
{
    // Moving empties the caller's pointer at once, while the posted task keeps the object alive
    // until the main loop reaches it. Resetting the pointer directly could destroy an object whose
    // own method is still on the call stack.
    foundation::RunLoop::postToMain([gone = std::move(object)] {});
    object = nullptr;
}

}  // namespace

bool PondraWolframViewController::confirmationPending() const
{
    // Without a model or a handler nothing can be waiting, so the answer is false. Otherwise the
    // type of the current subcontext decides; the cast of a null pointer gives null, so having no
    // subcontext also reads as false.
    if (!model_ || !model_->contextHandler())
        return false;
    return dynamic_cast<const ConfirmationContext*>(model_->contextHandler()->currentSubContext().get()) != nullptr;
}

void PondraWolframViewController::answerPendingConfirmation(bool yes)
{
    // Without this check a "Yes" would reach the dialog as if the user had said it, even with no
    // question open.
    if (confirmationPending())
        provideInput(yes ? "Yes" : "No");
}

// An action's notification arrives while its context is still making the
// confirmation it will wait on: an answer known at once is given on the next
// turn of the main loop, when the confirmation is up to take it.
void PondraWolframViewController::answerOnceSettled(bool yes, bool onlyWhenPending)
{
    // The task captures a bare this, which is valid to use only while the screen exists. A weak
    // copy of the flag tells: lock() fails once the screen is destroyed, and a false value means
    // it is on its way out.
    const std::weak_ptr<bool> alive = alive_;
    foundation::RunLoop::postToMain([this, alive, yes, onlyWhenPending] {
        const std::shared_ptr<bool> screen = alive.lock();
        if (!screen || !*screen)
            return;
        // Asked here and not before posting, since the confirmation may have come up only in the
        // meantime.
        if (onlyWhenPending)
            answerPendingConfirmation(yes);
        else
            provideInput(yes ? "Yes" : "No");
    });
}

void PondraWolframViewController::handleSubscriptionToActions(const foundation::Notification& notification)
{
    const foundation::Dictionary& info = notification.userInfo;
    const auto type = static_cast<ActionSubscriptionType>(info.get("SubscriptionType").integerValue());
    // Must come before the dispatch. Some actions end inside the call, as when callNumber dials a
    // single number and sets the state to 0; raising it afterwards would leave it at 1 with
    // nothing left to lower it.
    setQuorvaOverlayState(1);
    APP_LOG("handleSubscriptionToActions");
    bool underWay = true;
    switch (type) {
    case ActionSubscriptionType::PhoneCall:
        underWay = displayCallActionControll(info);
        break;
    case ActionSubscriptionType::TextMessage:
        underWay = displayMessageViewController(info);
        break;
    case ActionSubscriptionType::Mail:
        underWay = displayMailViewController(info);
        break;
    case ActionSubscriptionType::Tweet:
        underWay = displayTwitterViewController(info);
        break;
    case ActionSubscriptionType::StatusPost:
        underWay = displayFaceBookStatusUpdateViewController(info);
        break;
    case ActionSubscriptionType::WebSearch:
    case ActionSubscriptionType::EncyclopediaArticle:
        // The browser does not report back to the screen, so the state is lowered before it opens.
        // underWay stays true for searches, which merely skips the reset after the switch.
        setQuorvaOverlayState(0);
        searchWeb(info);
        break;
    case ActionSubscriptionType::VideoSearch:
        setQuorvaOverlayState(0);
        fetchYouTubeVideo(info);
        break;
    default:
        // An unknown action keeps the overlay state until another event ends it.
        break;
    }
    if (!underWay)
        setQuorvaOverlayState(0);
}

void PondraWolframViewController::showActionSheet(const std::string& name, const std::vector<std::string>& choices,
                                                  const std::string& title)
{
    if (delegate_)
        delegate_->showActionSheetForWithNameArrayWithTitle(name, choices, title);
}

bool PondraWolframViewController::displayCallActionControll(const foundation::Dictionary& info)
{
    // The tablet has no dialler: the action ends at once, and a choice of
    // numbers the dialog waits on is declined, so the user's next words are
    // a new request rather than an answer to a choice never shown.
    if (isPadScreen()) {
        answerOnceSettled(false, true);
        return false;
    }
    const std::vector<std::string> numbers = textsOf(info, "phonenumberArray");
    const std::string name = info.get("contactName").stringOr();
    logSelectedContact(numbers);
    // Whether the device has a dialler, as the call context asked it.
    if (!IDeviceCapabilities::current().canOpenURL("tel://") || numbers.empty()) {
        answerOnceSettled(false, true);
        return false;
    }
    // A single number is dialled without asking. Several, say two for Ann, bring up a sheet titled
    // "Call Ann", and the picked button comes back through actionSheetClickedButtonAtIndex.
    if (numbers.size() == 1)
        callNumber(numbers.front());
    else
        showActionSheet(name, numbers, "Call " + name);
    return true;
}

bool PondraWolframViewController::displayMessageViewController(const foundation::Dictionary& info)
{
    const std::string name = info.get("contactName").stringOr();
    // Stored before a recipient is settled because the user info is gone by the time a sheet entry
    // is picked. messageNumber and the spoken read-back both take the text from here.
    setContentOfMessageOrMailString(info.get("Content").stringOr());
    // The key must be spelled exactly as the sender of the notification spells it. With any other
    // spelling textsOf returns an empty list and the message is declined below.
    const std::vector<std::string> recipients = textsOf(info, "RecepientArray");
    logSelectedContact(recipients);
    if (!compose::MessageComposeViewController::canSendText() || recipients.empty()) {
        // Unlike a call or a tweet that cannot start, this "No" is given without checking that a
        // confirmation is pending.
        answerOnceSettled(false, false);
        return false;
    }
    if (recipients.size() == 1)
        messageNumber(recipients.front());
    else
        showActionSheet(name, recipients, "Message to " + name);
    return true;
}

bool PondraWolframViewController::displayMailViewController(const foundation::Dictionary& info)
{
    setContentOfMessageOrMailString(info.get("Content").stringOr());
    setTitleForMail(info.get("Title").stringOr());
    const std::vector<std::string> recipients = textsOf(info, "RecepientArray");
    const std::string name = info.get("contactName").stringOr();
    logSelectedContact(recipients);
    // As in MessageUI, canSendMail is false on a device with no mail account set up. An empty
    // recipient list is treated the same way: declined, with no composer shown.
    if (!compose::MailComposeViewController::canSendMail() || recipients.empty()) {
        answerOnceSettled(false, false);
        return false;
    }
    if (recipients.size() == 1)
        mailToEmailaddress(recipients.front());
    else
        showActionSheet(name, recipients, "Email to " + name);
    return true;
}

void PondraWolframViewController::callNumber(const std::string& number)
{
    // Speech stops before the dialler opens, or the answer could go on talking over the call.
    if (delegate_)
        delegate_->stopSpeech();
    std::string dialled = number;
    std::erase_if(dialled, [](unsigned char c) { return std::isspace(c) != 0; });
    ui::Application::shared().openURL("tel://" + dialled);
    // The call is the action's end: recording may start by itself again.
    setQuorvaOverlayState(0);
}

void PondraWolframViewController::messageNumber(const std::string& number)
{
    ui::Application::shared().setStatusBarHidden(true);
    auto composer = std::make_shared<compose::MessageComposeViewController>();
    composer->setWantsFullScreenLayout(!isPadScreen());
    composer->setBody(contentOfMessageOrMailString());
    composer->setRecipients({number});
    // The result arrives in messageComposeViewControllerDidFinishWithResult, which answers the
    // confirmation and has the composer dismissed. No reference to the composer is kept here, so
    // the page that presents it has to hold it.
    composer->setMessageComposeDelegate(this);
    if (delegate_)
        delegate_->presentModalWithController(composer);
}

void PondraWolframViewController::mailToEmailaddress(const std::string& address)
{
    ui::Application::shared().setStatusBarHidden(true);
    auto composer = std::make_shared<compose::MailComposeViewController>();
    // Subject and body come from the stored title and content, so both must be set before this is
    // called. displayMailViewController sets them ahead of both of its routes here, the single
    // recipient and the sheet.
    composer->setMailComposeDelegate(this);
    composer->setSubject(titleForMail());
    composer->setToRecipients({address});
    // The dictated words are text, never markup; the footer's link is ours.
    composer->setMessageBodyIsHTML(foundation::htmlEscape(contentOfMessageOrMailString()) +
                                       " <br /><br /> Sent via <a href=\"" +
                                       foundation::htmlEscape(settingsHost(foundation::DeploymentSettings::kShareLink)) +
                                       "\" title=\"Quorva\">Quorva</a>",
                                   true);
    if (delegate_)
        delegate_->presentModalWithController(composer);
}

void PondraWolframViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index)
{
    // Sheets carry no identifier of their own, so the title names the action and the button's text
    // is the recipient, used as it stands. A sheet titled "Sorry" asks nothing and is ignored.
    const std::string title = sheet.title();
    const std::string button = sheet.buttonTitleAtIndex(index);
    if (title == "Sorry")
        return;
    if (button == "Cancel") {
        provideInput("No");
        setQuorvaOverlayState(0);
        return;
    }
    const auto speakAndShow = [this](const std::string& text) {
        speakTextInLanguage(text, std::nullopt);
        if (const std::shared_ptr<DisplayObject> row = currentRow())
            row->outputFromSubContext(text);
    };
    // With the title "Message to Ann" and the content "late", the user hears and reads "Message to
    // Ann Message reads: late". The confirmation stays open here: the composer's result will
    // answer it.
    if (title.starts_with("Message to ")) {
        messageNumber(button);
        speakAndShow(title + " Message reads: " + contentOfMessageOrMailString());
    } else if (title.starts_with("Call ") && !isPadScreen()) {
        if (delegate_)
            delegate_->dissmissActionSheetAnimationIndex(&sheet, false, index);
        callNumber(button);
        // Answered right away, since no result of the call comes back to the screen. Messages and
        // mails wait for their composer instead.
        provideInput("Yes");
    } else if (title.starts_with("Email to ")) {
        speakAndShow(title + " Content reads: " + contentOfMessageOrMailString());
        mailToEmailaddress(button);
    }
}

void PondraWolframViewController::messageComposeViewControllerDidFinishWithResult(
    compose::MessageComposeViewController&, compose::MessageComposeResult result)
{
    // Read first, so that nothing set off by the overlay change or by stopping the speech can
    // alter whether an answer is owed.
    const bool pending = confirmationPending();
    setQuorvaOverlayState(0);
    stopAudioPlayback();
    // Only a message that went out counts: a failed one was not sent.
    if (pending)
        provideInput(result == compose::MessageComposeResult::Sent ? "Yes" : "No");
    if (delegate_)
        delegate_->dissmissSettings(false);
    // Comes last on purpose: the read-back started from the sheet has been stopped by now, so the
    // microphone does not record the phone's own voice.
    startAutomaticRecording();
}

void PondraWolframViewController::mailComposeControllerDidFinishWithResultError(compose::MailComposeViewController&,
                                                                               compose::MailComposeResult result,
                                                                               const std::optional<std::string>&)
{
    const bool pending = confirmationPending();
    setQuorvaOverlayState(0);
    stopAudioPlayback();
    if (pending) {
        bool sent = false;
        switch (result) {
        case compose::MailComposeResult::Cancelled:
            APP_LOG("Mail sending canceled");
            break;
        case compose::MailComposeResult::Saved:
            APP_LOG("Mail was saved");
            // A saved draft counts as "Yes" for a mail, whereas a message counts only when it was
            // sent. Cancelled, failed and unknown results leave sent false and become "No".
            sent = true;
            break;
        case compose::MailComposeResult::Sent:
            APP_LOG("Mail was sent successfully");
            sent = true;
            break;
        case compose::MailComposeResult::Failed:
            APP_LOG("Mail sending failed");
            break;
        default:
            APP_LOG("Couldn\u2019t send mail");
            break;
        }
        provideInput(sent ? "Yes" : "No");
    }
    if (delegate_)
        delegate_->dissmissSettings(false);
    startAutomaticRecording();
}

bool PondraWolframViewController::displayTwitterViewController(const foundation::Dictionary& info)
{
    // The tablet does not look at the connection first.
    const bool online = isPadScreen() || (model_ && model_->connectedToInternet());
    if (compose::TweetComposeViewController::canSendTweet() && online) {
        auto tweet = std::make_shared<compose::TweetComposeViewController>();
        tweet->setInitialText(info.get("Content").stringOr());
        tweet->setCompletionHandler([this](compose::TweetComposeResult result) {
            setQuorvaOverlayState(0);
            if (result == compose::TweetComposeResult::Done) {
                APP_LOG("Twitter sent successfully");
                if (confirmationPending()) {
                    APP_LOG("Twitter sent successfully");
                    provideInput("Yes");
                }
            } else if (confirmationPending()) {
                APP_LOG("Twitter not send ");
                provideInput("No");
            }
            dismissViewController(true);
        });
        presentViewController(tweet, true);
        if (!isPadScreen())
            APP_LOG("presentViewController:tweetSheet");
        return true;
    }
    APP_LOG("Twitter not send ");
    // The alert's buttons decline as well, through answerPendingConfirmation. Both routes check
    // for a pending confirmation, so whichever runs second finds that question already answered.
    answerOnceSettled(false, true);
    auto alert = std::make_shared<ui::AlertView>(
        "Sorry",
        isPadScreen() ? "You can\u2019t send a tweet right now, you need at least one Twitter account to be set up."
                      : "Unable to send a tweet, you need to have at least one Twitter account set up.",
        this, "Settings", std::vector<std::string>{"Ok"});
    tweetAlert_ = alert;
    alert->show();
    return false;
}

void PondraWolframViewController::alertViewClickedButtonAtIndex(ui::AlertView&, int index)
{
    setQuorvaOverlayState(0);
    // Done before the index is looked at, because both buttons mean that no tweet goes out. Index
    // 0 is "Settings", passed in the cancel button's place; "Ok" is 1 and needs nothing more.
    answerPendingConfirmation(false);
    if (index != 0)
        return;
    if (delegate_)
        delegate_->stopSpeech();
    ui::Application::shared().openURL("prefs:root=TWITTER");
}

bool PondraWolframViewController::displayFaceBookStatusUpdateViewController(const foundation::Dictionary& info)
{
    pretendBusy();
    // Without the picture the post goes out without one.
    const foundation::Data image =
        foundation::Bundle::main().dataForResource("Default@2x", "png").value_or(foundation::Data());
    // An earlier post may still be publishing. Cut off from the screen, its late report can no
    // longer release the new post or answer the new confirmation.
    if (facebookPost_)
        facebookPost_->setDelegate(nullptr);
    facebookPost_ = FBFeedPost::initWithPostMessage(info.get("Content").stringOr());
    facebookPost_->setCaption(std::string(kStatusPostCaption) + "\n" +
                              settingsHost(foundation::DeploymentSettings::kShareLink) + " ");
    facebookPost_->setImage(image);
    // Publishing starts only after the field holds the post: the reports release facebookPost_,
    // and one that arrives during this very call must find it there.
    facebookPost_->publishPostWithDelegate(this);
    return true;
}

void PondraWolframViewController::endStatusPost()
{
    // Looked up by tag because the screen keeps no pointer to that view. If none was put up, the
    // lookup gives null and nothing happens.
    if (ui::View* progress = view()->viewWithTag(kPostProgressViewTag))
        progress->removeFromSuperview();
}

void PondraWolframViewController::finishedPublishingPost(FBFeedPost&)
{
    endStatusPost();
    releaseLater(facebookPost_);
    setQuorvaOverlayState(0);
    // The answer goes last. It may lead the dialog straight into another action that raises the
    // overlay state to 1, and a reset after that would wipe it out.
    answerPendingConfirmation(true);
}

void PondraWolframViewController::failedToPublishPost(FBFeedPost&)
{
    endStatusPost();
    releaseLater(facebookPost_);
    setQuorvaOverlayState(0);
    answerPendingConfirmation(false);
}

void PondraWolframViewController::cancelledToPublishPost(FBFeedPost& post)
{
    // Cancelling takes the same path as failing: the post is released and the confirmation gets
    // "No".
    failedToPublishPost(post);
}

void PondraWolframViewController::searchWeb(const foundation::Dictionary& info)
{
    setQuorvaOverlayState(0);
    if (delegate_)
        delegate_->stopSpeech();
    // A missing, wrong-typed or empty URL opens nothing; by then the overlay state is down and the
    // speech has stopped all the same.
    if (const std::string* url = info.get("URL").string(); url && !url->empty())
        ui::Application::shared().openURL(*url);
}

void PondraWolframViewController::fetchYouTubeVideo(const foundation::Dictionary& info)
{
    setQuorvaOverlayState(0);
    if (isPadScreen())
        PLAIN_LOG("url-----=%s", info.get("searchstring").stringOr().c_str());
    // The feed is asked only to learn that the video service answers.
    const std::string* feed = info.get("URL").string();
    if (!feed || feed->empty())
        return;
    const foundation::URLSynchronousReply reply =
        foundation::URLConnection::sendSynchronousRequest(foundation::URLRequest(*feed));
    // The reply's content is not used. On an error the function leaves before stopping the speech,
    // so the spoken answer carries on and no page opens.
    if (reply.error || !reply.data)
        return;
    if (delegate_)
        delegate_->stopSpeech();
    const std::string site = settingsHost(foundation::DeploymentSettings::kVideoSite);
    if (site.empty()) {
        APP_LOG("No video site configured");
        return;
    }
    // Escaping keeps the words in one parameter: "cats & dogs" becomes cats%20%26%20dogs, where a
    // bare ampersand would cut the query off after "cats".
    const std::string url =
        site + "/results?search_query=" + foundation::percentEscapeAllButUnreserved(info.get("searchstring").stringOr());
    PLAIN_LOG("url-----=%s", url.c_str());
    ui::Application::shared().openURL(url);
}

void PondraWolframViewController::selectPlacesResult(const foundation::Notification& notification)
{
    stopAudioPlayback();
    auto detail = std::make_shared<DetailViewController>("DetailViewController");
    detail->setYelpResult(notification.userInfo.get("YelpResult"));
    detail->setDelegate(this);
    if (mainDetailViewController_) {
        // A second touch before Done replaces the page rather than stacking it.
        mainDetailViewController_->setDelegate(nullptr);
        mainDetailViewController_->view()->removeFromSuperview();
    }
    // The field keeps the controller alive, since adding its view as a subview retains the view
    // and not the controller behind it.
    mainDetailViewController_ = detail;
    view()->addSubview(detail->view());
    setQuorvaOverlayState(1);
}

void PondraWolframViewController::doneWithDetailViewController()
{
    // The tablet's detail pages are shown by the overlay, which closes them.
    if (isPadScreen()) {
        // The page closes the overlay here, and the phone's steps below are skipped, including the
        // restart of recording.
        if (delegate_)
            delegate_->dissmissSettings(false);
        return;
    }
    pretendFree();
    if (mainDetailViewController_) {
        // The view and the delegate are dealt with first because releaseLater empties the field,
        // after which neither could be reached through it.
        mainDetailViewController_->view()->removeFromSuperview();
        mainDetailViewController_->setDelegate(nullptr);
        // Its done button is still being handled.
        releaseLater(mainDetailViewController_);
    }
    setQuorvaOverlayState(0);
    startAutomaticRecording();
}

}  // namespace quorva
