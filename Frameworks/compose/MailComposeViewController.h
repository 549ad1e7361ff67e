#pragma once
// The mail composer: subject, "to" recipients and a body (plain or HTML);
// the user cancels it, saves it as a draft or sends it, and a sent mail goes
// to the outbox.

#include "Frameworks/compose/ComposeViewController.h"

#include <optional>
#include <string>
#include <vector>

namespace compose {

class MailComposeViewController;

// The values are the platform's.
enum class MailComposeResult { Cancelled = 0, Saved = 1, Sent = 2, Failed = 3 };

class MailComposeViewControllerDelegate {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    // error: why a mail failed; nullopt otherwise.
    virtual void mailComposeControllerDidFinishWithResultError(MailComposeViewController& controller,
                                                               MailComposeResult result,
                                                               const std::optional<std::string>& error) = 0;
};

class MailComposeViewController final : public ComposeViewController {
public:
    MailComposeViewController();

    static bool canSendMail();
    std::string className() const override { return "MailComposeViewController"; }

    const std::string& subject() const { return subject_; }
    void setSubject(std::string subject) { subject_ = std::move(subject); }
    const std::vector<std::string>& toRecipients() const { return toRecipients_; }
    void setToRecipients(std::vector<std::string> recipients) { toRecipients_ = std::move(recipients); }
    const std::string& messageBody() const { return messageBody_; }
    bool isHTML() const { return isHTML_; }
    void setMessageBodyIsHTML(std::string body, bool isHTML);
    // Not retained.
    MailComposeViewControllerDelegate* mailComposeDelegate() const { return delegate_; }
    void setMailComposeDelegate(MailComposeViewControllerDelegate* delegate) { delegate_ = delegate; }

    // The bar's buttons.
    void cancel();
    void save();
    void send();

private:
    std::vector<std::string> fieldTexts() const override;
    void finish(MailComposeResult result, const std::optional<std::string>& error = std::nullopt);

    std::string subject_;
    std::vector<std::string> toRecipients_;
    std::string messageBody_;
    bool isHTML_ = false;
    MailComposeViewControllerDelegate* delegate_ = nullptr;
};

}  // namespace compose
