/*
 * Runs a one-line text entry around the application's first responder. The field stores no editing
 * flag: it is editing while the application names it as first responder. Gaining or losing that
 * role comes before the delegate is told, and insertText refuses typing outside it.
 */
#include "Frameworks/ui/TextField.h"

#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/ui/Application.h"

namespace ui {

TextField::TextField(Rect frame) : Control(frame)
{
    setBackgroundColor(Color::whiteColor());
}

TextField::~TextField()
{
    // The application refers to the first responder by address, so it must hear of the field's end
    // while that address is still valid.
    Application::shared().viewWillGo(this);
}

bool TextField::isFirstResponder() const
{
    return Application::shared().firstResponder() == this;
}

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!isEnabled() || (delegate_ && !delegate_->textFieldShouldBeginEditing(*this)))
        return false;
    Application::shared().setFirstResponder(this);
    if (delegate_)
        delegate_->textFieldDidBeginEditing(*this);
    return true;
}

bool TextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    Application::shared().setFirstResponder(nullptr);
    if (delegate_)
        delegate_->textFieldDidEndEditing(*this);
    return true;
}

bool TextField::insertText(const std::string& typed)
{
    if (!isFirstResponder())
        return false;
    if (typed == "\n") {
        if (delegate_)
            delegate_->textFieldShouldReturn(*this);
        return false;
    }
    // An empty range at the end, counted in UTF-16 units rather than bytes: after "né", three
    // bytes long, it starts at 2.
    const foundation::Range end{foundation::utf16Length(text_), 0};
    if (delegate_ && !delegate_->textFieldShouldChangeCharactersInRangeReplacementString(*this, end, typed))
        return false;
    text_ += typed;
    sendActionsForControlEvents(ControlEventEditingChanged);
    return true;
}

bool TextField::handleTap(Point)
{
    becomeFirstResponder();
    return true;
}

void TextField::drawRect(cairo_t* cr, Rect)
{
    const Rect b = bounds();
    const bool empty = text_.empty();
    const TextStyle style{font_, LineBreakMode::TailTruncation, TextAlignment::Left, 1};
    const std::string& shown = empty ? placeholder_ : text_;
    // Measured first to centre the line: text 20 high in a 30 high field starts 5 below the top.
    const Size size = measureText(shown, style, {b.width() - 8, b.height()});
    drawText(cr, shown, style, {b.minX() + 4, b.minY() + (b.height() - size.height) / 2, b.width() - 8, size.height},
             empty ? Color::lightGrayColor() : Color::blackColor());
}

}  // namespace ui
