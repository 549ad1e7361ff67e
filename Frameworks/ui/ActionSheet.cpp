/*
 * Builds the button list in a fixed order, places the sheet along the bottom of a view and passes
 * clicks on to the delegate.
 */
#include "Frameworks/ui/ActionSheet.h"

namespace ui {

ActionSheet::ActionSheet(std::string title, ActionSheetDelegate* delegate, std::string cancelButtonTitle,
                         std::string destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : ButtonListView(std::move(title), {}), delegate_(delegate)
{
    // Without a destructive title the index stays -1, which matches no button.
    if (!destructiveButtonTitle.empty())
        destructiveButtonIndex_ = addButtonWithTitle(std::move(destructiveButtonTitle));
    for (std::string& other : otherButtonTitles)
        addButtonWithTitle(std::move(other));
    if (!cancelButtonTitle.empty())
        setCancelButtonIndex(addButtonWithTitle(std::move(cancelButtonTitle)));
}

void ActionSheet::showInView(View& view)
{
    const Rect b = view.bounds();
    present({b.minX(), b.maxY(), b.width(), 0});
    // The height is read back after present, then the sheet is moved up by it: a bottom edge at
    // 480 and a height of 200 give y = 280.
    Rect frame = this->frame();
    frame.origin.y = b.maxY() - frame.height();
    setFrame(frame);
    // The sheet must already be owned by a shared pointer, or shared_from_this throws.
    view.addSubview(shared_from_this());
}

void ActionSheet::reportClick(int index)
{
    if (delegate_)
        delegate_->actionSheetClickedButtonAtIndex(*this, index);
}

}  // namespace ui
