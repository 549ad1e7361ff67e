#pragma once
// An action sheet: a title and buttons rising from the bottom of a view; the
// destructive button comes first, the cancel button last.

#include "Frameworks/ui/ButtonListView.h"

namespace ui {

class ActionSheet;

enum class ActionSheetStyle { Automatic = -1, Default = 0, BlackTranslucent = 2, BlackOpaque = 1 };

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet& sheet, int index) = 0;
};

class ActionSheet : public ButtonListView {
public:
    // Empty titles give no such button. The delegate is not retained.
    ActionSheet(std::string title, ActionSheetDelegate* delegate, std::string cancelButtonTitle,
                std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles = {});

    ActionSheetDelegate* delegate() const { return delegate_; }
    void setDelegate(ActionSheetDelegate* delegate) { delegate_ = delegate; }
    int destructiveButtonIndex() const { return destructiveButtonIndex_; }
    ActionSheetStyle actionSheetStyle() const { return style_; }
    void setActionSheetStyle(ActionSheetStyle style) { style_ = style; }
    // Along the bottom of view, added on top of its subviews.
    void showInView(View& view);

private:
    void reportClick(int index) override;

    ActionSheetDelegate* delegate_;
    int destructiveButtonIndex_ = -1;
    ActionSheetStyle style_ = ActionSheetStyle::Automatic;
};

}  // namespace ui
