/*
 * Connects the text composer's two bar buttons to their actions and reports the outcome to the
 * delegate. send() hands the recipients and body to Outbox and takes a returned path as success,
 * while cancel() writes nothing. Both end in finish(), which does nothing when no delegate is set.
 */
#include "Frameworks/compose/MessageComposeViewController.h"

#include "Frameworks/compose/ComposerAvailability.h"
#include "Frameworks/compose/Outbox.h"
#include "Frameworks/compose/RecipientList.h"

namespace compose {

MessageComposeViewController::MessageComposeViewController()
    : ComposeViewController("New Message", {{"Cancel", [this] { cancel(); }}, {"Send", [this] { send(); }}})
{
}

bool MessageComposeViewController::canSendText()
{
    return ComposerAvailability::current().canSendText();
}

std::vector<std::string> MessageComposeViewController::fieldTexts() const
{
    return {"To: " + joinedRecipients(recipients_), body_};
}

void MessageComposeViewController::cancel()
{
    finish(MessageComposeResult::Cancelled);
}

void MessageComposeViewController::send()
{
    // Having no path back means nothing was stored, so the delegate hears Failed.
    const bool sent = Outbox::send("message", {{"to", recipientArray(recipients_)}, {"body", body_}}).has_value();
    finish(sent ? MessageComposeResult::Sent : MessageComposeResult::Failed);
}

void MessageComposeViewController::finish(MessageComposeResult result)
{
    if (delegate_)
        delegate_->messageComposeViewControllerDidFinishWithResult(*this, result);
}

}  // namespace compose
