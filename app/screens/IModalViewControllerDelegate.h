#pragma once
// Told when a screen shown over another is done. Every message is optional:
// senders ask respondsToSelector with the message's name first.

#include <string>

namespace quorva {

class IModalViewControllerDelegate {
public:
    virtual ~IModalViewControllerDelegate() = default;
    // "doneWithModalViewController", "doneWithDetailViewController",
    // "clearHistory".
    virtual bool respondsToSelector(const std::string&) const { return false; }
    // The settings are finished: close them.
    virtual void doneWithModalViewController() {}
    // The place detail page is finished.
    virtual void doneWithDetailViewController() {}
    // The user confirmed deleting the conversation history.
    virtual void clearHistory() {}
};

}  // namespace quorva
