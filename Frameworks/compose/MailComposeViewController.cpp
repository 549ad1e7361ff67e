#include "Frameworks/compose/MailComposeViewController.h"

#include "Frameworks/compose/ComposerAvailability.h"
#include "Frameworks/compose/Outbox.h"
#include "Frameworks/compose/RecipientList.h"

namespace compose {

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

std::vector<std::string> MailComposeViewController::fieldTexts() const
{
    return {"To: " + joinedRecipients(toRecipients_), "Subject: " + subject_, messageBody_};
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
    if (delegate_)
        delegate_->mailComposeControllerDidFinishWithResultError(*this, result, error);
}

}  // namespace compose
