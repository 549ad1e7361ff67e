/*
 * Fills the button list at construction, places the alert on the screen when shown, and passes the
 * taps reported by the base class to the delegate.
 */
#include "Frameworks/ui/AlertView.h"

#include "Frameworks/ui/Device.h"

namespace ui {

AlertView::AlertView(std::string title, std::string message, AlertViewDelegate* delegate,
                     std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : ButtonListView(std::move(title), std::move(message)), delegate_(delegate)
{
    // Added before the others so that cancel takes index 0 and they follow from 1; without it they
    // start at 0.
    if (!cancelButtonTitle.empty())
        setCancelButtonIndex(addButtonWithTitle(std::move(cancelButtonTitle)));
    for (std::string& other : otherButtonTitles)
        addButtonWithTitle(std::move(other));
}

void AlertView::show()
{
    const Rect screen = Device::screenBounds();
    // The height of 0 is replaced once present() has measured the content.
    present({(screen.width() - 284) / 2, screen.height() / 4, 284, 0});
}

void AlertView::reportClick(int index)
{
    if (delegate_)
        delegate_->alertViewClickedButtonAtIndex(*this, index);
}

}  // namespace ui
