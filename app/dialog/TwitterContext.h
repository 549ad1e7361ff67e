#pragma once
// A request to post a short message on the micro-blog.

#include "app/dialog/SocialPostContext.h"

namespace quorva {

class TwitterContext : public SocialPostContext {
public:
    static const ContextClass& contextClass() { return ContextClass::of<TwitterContext>("TwitterContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    // The words, blanks collapsed and trimmed: blanks alone give an empty
    // tweet, which is handed over at once.
    void populateData(const std::string& instruction) override;
    void receivedConfirmation(bool confirmed) override;
    std::string displayStringForiPad() const override { return "Tweet"; }

    void postTweet() { handOver(ActionSubscriptionType::Tweet); }

private:
    void publish() override { postTweet(); }
    std::string confirmationMessage() const override;
    const char* contentQuestion() const override { return "What should I post to twitter?"; }
};

}  // namespace quorva
