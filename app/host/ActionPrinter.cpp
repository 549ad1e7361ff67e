/*
 * Writes each action notification as one line, its user info as JSON, from construction until
 * destruction.
 */
#include "app/host/ActionPrinter.h"

#include "app/dialog/ActionSubscription.h"
#include "Frameworks/foundation/Json.h"

namespace quorva {

ActionPrinter::ActionPrinter(std::FILE* out) : out_(out)
{
    token_ = foundation::NotificationCenter::defaultCenter().addObserver(
        kActionSubscriptionNotification, nullptr, [this](const foundation::Notification& notification) {
            std::fprintf(out_, "Action: %s %s\n", notification.name.c_str(),
                         foundation::jsonWrite(notification.userInfo).c_str());
        });
}

ActionPrinter::~ActionPrinter()
{
    // The callback uses this object and out_, so it must be gone first; the stream is left open.
    foundation::NotificationCenter::defaultCenter().removeObserver(token_);
}

}  // namespace quorva
