#pragma once
// The header of a conversation row: the user's words in a rounded text view,
// under an invisible button that, in display mode, turns a tap anywhere on
// the header into a report of the words. In editing mode the button hides
// and touches reach the text view.

#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/TextView.h"
#include "Frameworks/ui/View.h"

#include <memory>
#include <string>

namespace quorva {

class ContextHeaderViewDelegate;

class ContextHeaderView : public ui::View {
public:
    static constexpr int kEditing = 0;
    static constexpr int kDisplay = 1;

    ContextHeaderView(ui::Rect frame, ContextHeaderViewDelegate* delegate, ui::TextViewDelegate* textViewDelegate);
    ~ContextHeaderView() override;

    void showKeyBoard();
    void dismissKeyBoard();
    std::string inputText() const { return headerTextView_->text(); }
    void setInputText(const std::string& text) { headerTextView_->setText(text); }
    void setHeaderText(const std::string& text);
    const std::string& headerText() const { return headerText_; }
    int contextHeaderViewBehaviorType() const { return behaviorType_; }
    // 1 shows the button, 0 hides it; any other value is only stored.
    void setContextHeaderViewBehaviorType(int type);
    // The text view's width, then the button's; origins and heights stay.
    void widthAfterChangeInOrientation(float width);
    void textFieldButtonClicked(ui::Control& sender);

    const std::shared_ptr<ui::TextView>& headerTextView() const { return headerTextView_; }
    const std::shared_ptr<ui::Button>& headerTextViewButton() const { return headerTextViewButton_; }
    ContextHeaderViewDelegate* delegate() const { return delegate_; }
    void setDelegate(ContextHeaderViewDelegate* delegate) { delegate_ = delegate; }

private:
    std::shared_ptr<ui::TextView> headerTextView_;
    std::shared_ptr<ui::Button> headerTextViewButton_;
    std::string headerText_;
    int behaviorType_ = kEditing;
    ContextHeaderViewDelegate* delegate_;
};

}  // namespace quorva
