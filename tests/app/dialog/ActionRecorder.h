/*
 * Subscribes to the default notification center on construction and appends the userInfo of each
 * matching notification to a public vector, in order of arrival, until the destructor removes the
 * observer.
 */
#pragma once
// Collects the device actions handed to the conversation screen while it lives.

#include "app/dialog/ActionSubscription.h"
#include "Frameworks/foundation/NotificationCenter.h"

#include <vector>

namespace quorva::test {

class ActionRecorder {
public:
    ActionRecorder()
    {
        token_ = foundation::NotificationCenter::defaultCenter().addObserver(
            kActionSubscriptionNotification, nullptr,
            [this](const foundation::Notification& notification) { userInfos.push_back(notification.userInfo); });
    }
    ~ActionRecorder() { foundation::NotificationCenter::defaultCenter().removeObserver(token_); }
    // The observer's lambda holds this, so a copy would receive nothing itself, yet its destructor
    // would remove the observer of the first recorder.
    ActionRecorder(const ActionRecorder&) = delete;
    ActionRecorder& operator=(const ActionRecorder&) = delete;

    std::vector<foundation::Dictionary> userInfos;

private:
    foundation::NotificationCenter::ObserverToken token_;
};

}  // namespace quorva::test
