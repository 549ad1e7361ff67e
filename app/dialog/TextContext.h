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

private:
    std::string confirmationMessage() const;
};

}  // namespace quorva
