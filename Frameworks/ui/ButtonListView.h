#pragma once
// The shared body of alerts and action sheets: a title, a message and a
// list of buttons. Shown ones are recorded by the application, so tests and
// the host can read them and tap their buttons.

#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/View.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

class ButtonListView : public View {
public:
    ~ButtonListView() override;

    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    int numberOfButtons() const { return static_cast<int>(buttonTitles_.size()); }
    // Empty for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    int addButtonWithTitle(std::string title);
    // -1: none.
    int cancelButtonIndex() const { return cancelButtonIndex_; }
    void setCancelButtonIndex(int index) { cancelButtonIndex_ = index; }
    bool isVisible() const { return visible_; }
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }

    // A user's tap: the delegate hears of it, then the view goes away. An
    // index out of range does nothing.
    void tapButtonAtIndex(int index);
    // Goes away without telling the delegate.
    void dismissWithClickedButtonIndex(int index, bool animated);

protected:
    ButtonListView(std::string title, std::string message);
    // Lays the buttons out in frame and records the view as shown.
    void present(Rect frame);
    virtual void reportClick(int index) = 0;

private:
    std::string title_;
    std::string message_;
    std::vector<std::string> buttonTitles_;
    std::vector<std::shared_ptr<Button>> buttons_;
    int cancelButtonIndex_ = -1;
    bool visible_ = false;
};

}  // namespace ui
