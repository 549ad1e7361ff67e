#pragma once
// A request to post a status on the social network.

#include "app/dialog/SocialPostContext.h"

namespace quorva {

class FacebookStatusContext : public SocialPostContext {
public:
    static const ContextClass& contextClass() { return ContextClass::of<FacebookStatusContext>("FacebookStatusContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    // The words, blanks collapsed and trimmed; nothing when only blanks.
    void populateData(const std::string& instruction) override;
    void receivedConfirmation(bool confirmed) override;
    std::optional<std::string> messageString() const override;
    std::string displayStringForiPad() const override { return "Update facebook status"; }

    void updateFaceBookStatus() { handOver(ActionSubscriptionType::StatusPost); }

private:
    void publish() override { updateFaceBookStatus(); }
    std::string confirmationMessage() const override { return "Please wait"; }
    const char* contentQuestion() const override { return "What would you like to post on Facebook?"; }
};

}  // namespace quorva
