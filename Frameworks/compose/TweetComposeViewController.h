#pragma once
// The tweet composer: an initial text the user sends ("Done") or cancels;
// its completion handler hears which. A sent tweet goes to the outbox; one
// that cannot be sent, or is blank, counts as cancelled, since nothing was
// posted.

#include "Frameworks/compose/ComposeViewController.h"

#include <functional>
#include <string>

namespace compose {

// The values are the platform's.
enum class TweetComposeResult { Cancelled = 0, Done = 1 };

class TweetComposeViewController final : public ComposeViewController {
public:
    using CompletionHandler = std::function<void(TweetComposeResult)>;

    TweetComposeViewController();

    static bool canSendTweet();
    std::string className() const override { return "TweetComposeViewController"; }

    const std::string& initialText() const { return initialText_; }
    void setInitialText(std::string text) { initialText_ = std::move(text); }
    void setCompletionHandler(CompletionHandler handler) { completionHandler_ = std::move(handler); }

    // The bar's buttons.
    void cancel();
    void done();

private:
    std::vector<std::string> fieldTexts() const override { return {initialText_}; }
    void finish(TweetComposeResult result);

    std::string initialText_;
    CompletionHandler completionHandler_;
};

}  // namespace compose
