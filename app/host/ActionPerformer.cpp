/*
 * Turns action notifications into a yes-or-no outcome and feeds it back to the conversation. A
 * notification either settles outcome_ at once or starts post_, whose delegate callbacks settle it
 * later. answerPendingConfirmation then collects the outcome and clears both fields for the next
 * utterance.
 */
#include "app/host/ActionPerformer.h"

#include "app/dialog/ActionStack.h"
#include "app/dialog/ActionSubscription.h"
#include "app/dialog/ConfirmationContext.h"
#include "app/dialog/ContextHandler.h"
#include "Frameworks/foundation/RunLoop.h"

namespace quorva {

namespace {

// The login dialog and the post each may take up to a minute.
constexpr foundation::TimeInterval longestPostWait = 150;

}  // namespace

ActionPerformer::ActionPerformer()
{
    token_ = foundation::NotificationCenter::defaultCenter().addObserver(
        kActionSubscriptionNotification, nullptr,
        [this](const foundation::Notification& notification) { perform(notification); });
}

ActionPerformer::~ActionPerformer()
{
    // The observer and the post both hold a plain pointer to this object, so both are cut off
    // before it goes.
    foundation::NotificationCenter::defaultCenter().removeObserver(token_);
    if (post_)
        post_->setDelegate(nullptr);
}

void ActionPerformer::perform(const foundation::Notification& notification)
{
    switch (static_cast<ActionSubscriptionType>(notification.userInfo.get("SubscriptionType").integerValue())) {
    case ActionSubscriptionType::TextMessage:
    case ActionSubscriptionType::Mail:
    case ActionSubscriptionType::Tweet:
        outcome_ = true;
        break;
    case ActionSubscriptionType::StatusPost:
        // Cleared before publishing: a leftover outcome would end the later wait at once.
        outcome_.reset();
        post_ = FBFeedPost::initWithPostMessage(notification.userInfo.get("Content").stringOr());
        post_->publishPostWithDelegate(this);
        break;
    default:
        break;
    }
}

void ActionPerformer::answerPendingConfirmation(const ContextHandler& handler,
                                                const std::function<void(const std::string&)>& answer)
{
    // Running the loop lets the post's callbacks arrive during the wait. If the time runs out
    // first, the outcome stays empty and no answer is given.
    if (post_)
        foundation::RunLoop::main().runUntil([this] { return outcome_.has_value(); }, longestPostWait);
    // Copied and cleared before answer runs, so an action started from inside answer keeps its own
    // outcome.
    const std::optional<bool> outcome = outcome_;
    outcome_.reset();
    post_.reset();
    const std::shared_ptr<Context> top = handler.contextStack()->topElement();
    if (outcome && dynamic_cast<const ConfirmationContext*>(top.get()))
        answer(*outcome ? "Yes" : "No");
}

void ActionPerformer::finishedPublishingPost(FBFeedPost&)
{
    outcome_ = true;
}

void ActionPerformer::failedToPublishPost(FBFeedPost&)
{
    outcome_ = false;
}

void ActionPerformer::cancelledToPublishPost(FBFeedPost&)
{
    outcome_ = false;
}

}  // namespace quorva
