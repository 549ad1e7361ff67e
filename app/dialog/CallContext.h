#pragma once
// A request to phone a contact: finds the contact, asks whom when the words
// fit several, and hands the call to the conversation screen.

#include "app/dialog/ContactRequestContext.h"

#include <string>

namespace quorva {

class CallContext : public ContactRequestContext {
public:
    static const ContextClass& contextClass() { return ContextClass::of<CallContext>("CallContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }
    // -1 when the device cannot place calls: its keywords then win nothing.
    static int defaultScore();

    void populateData(const std::string& instruction) override;
    std::shared_ptr<Context> createNewSubContext() override;
    void setDataFields(const std::shared_ptr<Context>& subContext) override;
    void receivedConfirmation(bool confirmed) override;
    // The closing words are shown while the phone dials, not spoken over it.
    bool shouldSpeakOutConfirmation() const override { return false; }
    std::string displayStringForiPad() const override;

    // Hands the call to the screen; offline it posts nothing, says so in the
    // message and answers false.
    bool makeCall();
};

}  // namespace quorva
