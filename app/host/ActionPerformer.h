#pragma once
// Stands in for the conversation screen where a device action waits on its
// outcome: the mail, the text message and the tweet count as handed to their
// composers (the action line shows them), and a status post is published to
// the social network. Once the request's confirmation is pending, the outcome
// answers it with "Yes" or "No", as the screen does.

#include "app/dialog/FBFeedPost.h"
#include "Frameworks/foundation/NotificationCenter.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quorva {

class ContextHandler;

class ActionPerformer final : public FBFeedPostDelegate {
public:
    // Watches for actions while it lives.
    ActionPerformer();
    ~ActionPerformer() override;
    ActionPerformer(const ActionPerformer&) = delete;
    ActionPerformer& operator=(const ActionPerformer&) = delete;

    // After each utterance: waits for a post under way, then answers the
    // pending confirmation, if any, with the outcome of the action handed
    // over, given as "Yes" or "No" to answer. An outcome no confirmation
    // waits on is dropped.
    void answerPendingConfirmation(const ContextHandler& handler, const std::function<void(const std::string&)>& answer);

    void finishedPublishingPost(FBFeedPost& post) override;
    void failedToPublishPost(FBFeedPost& post) override;
    void cancelledToPublishPost(FBFeedPost& post) override;

private:
    void perform(const foundation::Notification& notification);

    foundation::NotificationCenter::ObserverToken token_;
    std::optional<bool> outcome_;
    std::shared_ptr<FBFeedPost> post_;
};

}  // namespace quorva
