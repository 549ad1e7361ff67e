#pragma once
// A request to send a text message: finds the contact and the message in the
// words, asks for whichever is missing, and hands the message to the
// conversation screen's composer, whose outcome answers the confirmation.

#include "app/dialog/ContactRequestContext.h"

#include <optional>
#include <string>

namespace quorva {

class TextContext : public ContactRequestContext {
public:
    static const ContextClass& contextClass() { return ContextClass::of<TextContext>("TextContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
    // -1 when the device cannot send text messages.
    static int defaultScore();

    void populateData(const std::string& instruction) override;
    std::shared_ptr<Context> createNewSubContext() override;
    void setDataFields(const std::shared_ptr<Context>& subContext) override;
    void receivedConfirmation(bool confirmed) override;
    std::string displayStringForiPad() const override;

    void sendMessage();

    const std::optional<std::string>& content() const { return content_; }

private:
    // The message is what is left of the words once the contact's name (the
    // words that found the contact) is taken out; false when the contact
    // carries no such words.
    bool takeContactNameOutOfContent(const char* failureLog);
    std::string confirmationMessage() const;

    std::optional<std::string> content_;
};

}  // namespace quorva
