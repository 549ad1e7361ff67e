#pragma once
// A request to search the web for some words.

#include "app/dialog/SearchActionContext.h"

namespace quorva {

class GoogleSearchContext : public SearchActionContext {
public:
    static const ContextClass& contextClass() { return ContextClass::of<GoogleSearchContext>("GoogleSearchContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    GoogleSearchContext();

    // The closing words are shown over the opened page, not spoken.
    bool shouldSpeakOutConfirmation() const override { return false; }
    std::string displayStringForiPad() const override { return "Google"; }

    const std::optional<std::string>& myGoogleURL() const { return searchAddress(); }
    void searchWithGoogle() { handOver(); }
};

}  // namespace quorva
