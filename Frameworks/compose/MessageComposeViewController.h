/*
 * Keeps the body and recipients of one text message and tells a delegate how composing ended. The
 * host sets the fields and the delegate first; cancel() or send() then reads whatever they hold at
 * that moment. Each of the two calls leads to a single result, passed on through finish().
 */
#pragma once
// The text message composer: a body and its recipients, sent or cancelled by
// the user; a sent message goes to the outbox.

#include "Frameworks/compose/ComposeViewController.h"

#include <string>
#include <vector>

namespace compose {

class MessageComposeViewController;

// The values are the platform's.
enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

// The call is made from inside cancel() or send(), so it has run by the time they return.
class MessageComposeViewControllerDelegate {
public:
    virtual ~MessageComposeViewControllerDelegate() = default;
    virtual void messageComposeViewControllerDidFinishWithResult(MessageComposeViewController& controller,
                                                                 MessageComposeResult result) = 0;
};

class MessageComposeViewController final : public ComposeViewController {
public:
    MessageComposeViewController();

    static bool canSendText();
    std::string className() const override { return "MessageComposeViewController"; }

    const std::string& body() const { return body_; }
    void setBody(std::string body) { body_ = std::move(body); }
    const std::vector<std::string>& recipients() const { return recipients_; }
    void setRecipients(std::vector<std::string> recipients) { recipients_ = std::move(recipients); }
    bool wantsFullScreenLayout() const { return wantsFullScreenLayout_; }
    void setWantsFullScreenLayout(bool full) { wantsFullScreenLayout_ = full; }
    // Not retained.
    MessageComposeViewControllerDelegate* messageComposeDelegate() const { return delegate_; }
    void setMessageComposeDelegate(MessageComposeViewControllerDelegate* delegate) { delegate_ = delegate; }

    // The bar's buttons.
    void cancel();
    void send();

private:
    // Recipients "a" and "b" with the body "hi" give two texts, "To: a, b" and "hi".
    std::vector<std::string> fieldTexts() const override;
    void finish(MessageComposeResult result);

    std::string body_;
    std::vector<std::string> recipients_;
    bool wantsFullScreenLayout_ = false;
    // A raw pointer that finish() calls through: a delegate that goes away before the composer
    // must first be cleared with nullptr.
    MessageComposeViewControllerDelegate* delegate_ = nullptr;
};

}  // namespace compose
