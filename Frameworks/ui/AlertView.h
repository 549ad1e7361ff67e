#pragma once
// An alert: title, message and buttons, the cancel button first.

#include "Frameworks/ui/ButtonListView.h"

namespace ui {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView& alert, int index) = 0;
};

class AlertView : public ButtonListView {
public:
    // An empty cancel title gives no cancel button. The delegate is not retained.
    AlertView(std::string title, std::string message, AlertViewDelegate* delegate, std::string cancelButtonTitle,
              std::vector<std::string> otherButtonTitles = {});

    AlertViewDelegate* delegate() const { return delegate_; }
    void setDelegate(AlertViewDelegate* delegate) { delegate_ = delegate; }
    // Centred on the main screen.
    void show();

private:
    void reportClick(int index) override;

    AlertViewDelegate* delegate_;
};

}  // namespace ui
