#pragma once
// What the web search, encyclopedia and video requests share: the words of
// the request become the address of the service's page, or are asked for
// when there are none, and the address goes to the conversation screen,
// which opens the page outside the app.

#include "app/dialog/ActionSubscription.h"
#include "app/dialog/Context.h"

#include <optional>
#include <string>

namespace quorva {

class SearchActionContext : public Context {
public:
    // How one service's page is addressed: the services-settings entry of
    // its host, the path around the escaped words, and how the words are
    // asked for.
    struct SearchService {
        const char* settingsName;
        const char* pathBeforeWords;
        const char* pathAfterWords;
        int searchAPI;
        const char* wordsQuestion;
        ActionSubscriptionType subscriptionType;
    };

    void populateData(const std::string& instruction) override;
    // The words question while there is no address yet.
    std::shared_ptr<Context> createNewSubContext() override;
    // Takes the address built from the answer to the words question, then
    // hands it over.
    void setDataFields(const std::shared_ptr<Context>& subContext) override;

    // The page to open; unset until there are words.
    const std::optional<std::string>& searchAddress() const { return searchAddress_; }

protected:
    explicit SearchActionContext(const SearchService& service) : service_(service) {}

    // Hands the address to the screen, unless the device is offline.
    void handOver();
    // The words searched for, as given (the video request keeps them).
    virtual void takeSearchWords(const std::string& words) { (void)words; }
    // Whatever else the service's hand-over carries.
    virtual void addToUserInfo(foundation::Dictionary& userInfo) const { (void)userInfo; }

private:
    void endUnconfigured();

    const SearchService& service_;
    std::optional<std::string> searchAddress_;
    // Set once the request has ended without an address to hand over.
    bool unusable_ = false;
};

}  // namespace quorva
