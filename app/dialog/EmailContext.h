#pragma once
// A request to send an e-mail: finds the contact by address, asks in turn for
// the recipient, the subject and the text, whichever is missing, and hands
// the mail to the conversation screen's composer, whose outcome answers the
// confirmation.

#include "app/dialog/ContactRequestContext.h"

#include <optional>
#include <string>
#include <vector>

namespace quorva {

class EmailContext : public ContactRequestContext {
public:
    static const ContextClass& contextClass() { return ContextClass::of<EmailContext>("EmailContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
    // -1 when the device cannot send mail.
    static int defaultScore();

    void populateData(const std::string& instruction) override;
    std::shared_ptr<Context> createNewSubContext() override;
    void setDataFields(const std::shared_ptr<Context>& subContext) override;
    void receivedConfirmation(bool confirmed) override;
    std::optional<std::string> messageString() const override;
    std::string displayStringForiPad() const override;

    void sendEmail();

    const std::optional<std::string>& title() const { return title_; }
    const std::vector<std::string>& selectedEmailarray() const { return selectedEmailarray_; }

private:
    std::shared_ptr<Context> askFor(std::shared_ptr<Context> question, std::string message, const char* log);
    std::string confirmationMessage() const;
    std::vector<std::string> recepientEmailIds() const;

    std::optional<std::string> title_;
    std::vector<std::string> selectedEmailarray_;
};

}  // namespace quorva
