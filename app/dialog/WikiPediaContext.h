#pragma once
// A request to open the encyclopedia article for some words.

#include "app/dialog/SearchActionContext.h"

namespace quorva {

class WikiPediaContext : public SearchActionContext {
public:
    static const ContextClass& contextClass() { return ContextClass::of<WikiPediaContext>("WikiPediaContext", &Context::contextClass()); }
    const ContextClass& myClass() const override { return contextClass(); }

    WikiPediaContext();

    // The closing words are shown over the opened page, not spoken.
    bool shouldSpeakOutConfirmation() const override { return false; }
    std::string displayStringForiPad() const override { return "Wikipedia"; }

    const std::optional<std::string>& wikiURL() const { return searchAddress(); }
    void searchWithWikiPedia() { handOver(); }
};

}  // namespace quorva
