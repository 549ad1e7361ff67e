#pragma once
// Shows the device actions the conversation hands to the screen (a call, a
// text message ...) as the line the screen would act on: the notification's
// name and its user info. The terminal has no phone, so the action is shown
// instead of performed.

#include "Frameworks/foundation/NotificationCenter.h"

#include <cstdio>

namespace quorva {

class ActionPrinter {
public:
    // Watches for actions while it lives.
    explicit ActionPrinter(std::FILE* out);
    ~ActionPrinter();
    ActionPrinter(const ActionPrinter&) = delete;
    ActionPrinter& operator=(const ActionPrinter&) = delete;

private:
    std::FILE* out_;
    foundation::NotificationCenter::ObserverToken token_;
};

}  // namespace quorva
