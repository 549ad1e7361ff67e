#pragma once
// What the status-post and tweet requests share: the rest of the request is
// the text to post, asked for when there is none; the post goes to the
// conversation screen, and a confirmation waits for the screen's outcome.

#include "app/dialog/ActionSubscription.h"
#include "app/dialog/Context.h"

#include <optional>
#include <string>

namespace quorva {

class SocialPostContext : public Context {
public:
    // Hands the post over first, then waits on the confirmation; without a
    // text, asks for one.
    std::shared_ptr<Context> createNewSubContext() override;
    void setDataFields(const std::shared_ptr<Context>& subContext) override;

    const std::optional<std::string>& content() const { return content_; }

protected:
    SocialPostContext() = default;

    void setContent(std::optional<std::string> content) { content_ = std::move(content); }
    // Posts the notification with the text under "Content".
    void handOver(ActionSubscriptionType type);

private:
    virtual void publish() = 0;
    virtual std::string confirmationMessage() const = 0;
    virtual const char* contentQuestion() const = 0;

    std::optional<std::string> content_;
};

}  // namespace quorva
