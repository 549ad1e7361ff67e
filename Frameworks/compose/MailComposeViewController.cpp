/*
 * Shows a mail for the user to send, save or cancel, and reports the outcome to the delegate. The
 * setters fill the fields, the base class shows them through fieldTexts, and each button ends in
 * finish. Only send passes the mail to the Outbox.
 */
#include "Frameworks/compose/MailComposeViewController.h"

#include "Frameworks/compose/ComposerAvailability.h"
#include "Frameworks/compose/Outbox.h"
#include "Frameworks/compose/RecipientList.h"
#include "Frameworks/foundation/HtmlEntities.h"

namespace compose {

// The order sets the layout: Cancel on the left, Send at the right edge, Save beside it.
MailComposeViewController::MailComposeViewController()
    : ComposeViewController("New Mail", {{"Cancel", [this] { cancel(); }},
                                         {"Send", [this] { send(); }},
                                         {"Save", [this] { save(); }}})
{
}

bool MailComposeViewController::canSendMail()
{
    return ComposerAvailability::current().canSendMail();
}

void MailComposeViewController::setMessageBodyIsHTML(std::string body, bool isHTML)
{
    messageBody_ = std::move(body);
    isHTML_ = isHTML;
}

namespace {

// An HTML body as the composer shows it: line breaks kept, other markup
// dropped, character references read.
std::string shownText(const std::string& html)
{
    std::string text;
    for (std::size_t at = 0; at < html.size();) {
        if (html[at] != '<') {
            text += html[at++];
            continue;
        }
        // A tag that is never closed ends the text, and the rest is dropped.
        const std::size_t end = html.find('>', at);
        if (end == std::string::npos)
            break;
        // Comparing three characters covers <br>, <br/> and <br />, in lower case only.
        if (html.compare(at, 3, "<br") == 0)
            text += '\n';
        at = end + 1;
    }
    // Decoded after the tags are gone; otherwise an escaped &lt;b&gt; would turn into a tag and
    // vanish.
    return foundation::htmlUnescape(text);
}

}  // namespace

std::vector<std::string> MailComposeViewController::fieldTexts() const
{
    return {"To: " + joinedRecipients(toRecipients_), "Subject: " + subject_,
            isHTML_ ? shownText(messageBody_) : messageBody_};
}

void MailComposeViewController::cancel()
{
    finish(MailComposeResult::Cancelled);
}

void MailComposeViewController::save()
{
    finish(MailComposeResult::Saved);
}

void MailComposeViewController::send()
{
    // The body goes out as it was set, markup included, not as shownText displays it.
    const bool sent = Outbox::send("mail", {{"to", recipientArray(toRecipients_)},
                                            {"subject", subject_},
                                            {"body", messageBody_},
                                            {"html", isHTML_}})
                          .has_value();
    if (sent)
        finish(MailComposeResult::Sent);
    else
        finish(MailComposeResult::Failed, "The mail could not be sent.");
}

void MailComposeViewController::finish(MailComposeResult result, const std::optional<std::string>& error)
{
    // Without a delegate the result is dropped.
    if (delegate_)
        delegate_->mailComposeControllerDidFinishWithResultError(*this, result, error);
}

}  // namespace compose
