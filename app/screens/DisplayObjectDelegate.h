#pragma once
// What a conversation row tells its screen. The screen is also the delegate
// of every header's text view, so it sees typing and the return key itself.

#include "Frameworks/foundation/Value.h"
#include "Frameworks/ui/TextView.h"

#include <string>

namespace quorva {

class DisplayObject;

class DisplayObjectDelegate : public ui::TextViewDelegate {
public:
    // The row's view finished loading; its displayObjectType is already 1.
    virtual void displayObjectDidChangeContent(DisplayObject& row) = 0;
    virtual void displayObjectDidSelectText(DisplayObject& row, const std::string& text) = 0;
    // The row's view delivered a value the user picked.
    virtual void displayObjectDidProvideInput(DisplayObject& row, const foundation::Value& input) = 0;

    // "displayObjectNeedsToRefresh:" is optional.
    virtual bool respondsToSelector(const std::string&) const { return false; }
    virtual void displayObjectNeedsToRefresh(DisplayObject&) {}
};

}  // namespace quorva
