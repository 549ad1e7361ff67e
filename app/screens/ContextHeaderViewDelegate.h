#pragma once
// What a row's header tells the row.

#include <string>

namespace quorva {

class ContextHeaderViewDelegate {
public:
    virtual ~ContextHeaderViewDelegate() = default;
    // The user tapped the words in display mode; the text view's current text.
    virtual void headerViewDidSelectText(const std::string& text) = 0;
};

}  // namespace quorva
