#include "Frameworks/compose/TweetComposeViewController.h"

#include "Frameworks/compose/ComposerAvailability.h"
#include "Frameworks/compose/Outbox.h"

namespace compose {

TweetComposeViewController::TweetComposeViewController()
    : ComposeViewController("Tweet", {{"Cancel", [this] { cancel(); }}, {"Done", [this] { done(); }}})
{
}

bool TweetComposeViewController::canSendTweet()
{
    return ComposerAvailability::current().canSendTweet();
}

void TweetComposeViewController::cancel()
{
    finish(TweetComposeResult::Cancelled);
}

void TweetComposeViewController::done()
{
    // A blank tweet cannot be posted: it is a cancel, and nothing is sent.
    if (initialText_.find_first_not_of(" \t\r\n") == std::string::npos) {
        finish(TweetComposeResult::Cancelled);
        return;
    }
    const bool sent = Outbox::send("tweet", {{"text", initialText_}}).has_value();
    finish(sent ? TweetComposeResult::Done : TweetComposeResult::Cancelled);
}

void TweetComposeViewController::finish(TweetComposeResult result)
{
    // The handler may release the composer: it runs from a copy.
    const CompletionHandler handler = completionHandler_;
    if (handler)
        handler(result);
}

}  // namespace compose
