#pragma once
// Told when a page shown over a screen is done. The message is optional.

#include <string>

namespace quorva {

class IModalViewControllerDelegate {
public:
    virtual ~IModalViewControllerDelegate() = default;
    // "doneWithDetailViewController".
    virtual bool respondsToSelector(const std::string&) const { return false; }
    virtual void doneWithDetailViewController() {}
};

}  // namespace quorva
