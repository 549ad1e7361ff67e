/*
 * Runs an editable, wrapping text area around the application's first responder, which alone
 * decides whether typing is accepted. Typed text is offered to the delegate, appended, then
 * reported. contentHeight and drawRect use the same insets and margins, so the measured height
 * matches the wrapping that is drawn.
 */
#include "Frameworks/ui/TextView.h"

#include "Frameworks/foundation/StringUtils.h"
#include "Frameworks/ui/Application.h"

#include <algorithm>

namespace ui {

namespace {

// The text's inner margin, as the platform's text view keeps it.
constexpr float kTextMargin = 8;

}  // namespace

TextView::TextView(Rect frame) : View(frame)
{
    setBackgroundColor(Color::whiteColor());
}

TextView::~TextView()
{
    // The application refers to the first responder by address and must be told before that
    // address dies.
    Application::shared().viewWillGo(this);
}

bool TextView::isFirstResponder() const
{
    return Application::shared().firstResponder() == this;
}

bool TextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!editable_ || (delegate_ && !delegate_->textViewShouldBeginEditing(*this)))
        return false;
    // The role changes hands before the delegate is told, so its callback already runs in the
    // editing state.
    Application::shared().setFirstResponder(this);
    if (delegate_)
        delegate_->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    Application::shared().setFirstResponder(nullptr);
    if (delegate_)
        delegate_->textViewDidEndEditing(*this);
    return true;
}

bool TextView::insertText(const std::string& typed)
{
    if (!isFirstResponder())
        return false;
    // Typing goes to the end, so the replaced range is empty; its start is in UTF-16 units, not
    // bytes.
    const foundation::Range end{foundation::utf16Length(text_), 0};
    if (delegate_ && !delegate_->textViewShouldChangeTextInRangeReplacementText(*this, end, typed))
        return false;
    text_ += typed;
    if (delegate_)
        delegate_->textViewDidChange(*this);
    return true;
}

bool TextView::handleTap(Point)
{
    becomeFirstResponder();
    return true;
}

float TextView::contentHeight() const
{
    const float width = bounds().width() - contentInset_.left - contentInset_.right - 2 * kTextMargin;
    // The huge height lets all lines count. At width 320 without insets the text wraps at 304, and
    // text 28 high gives a result of 44.
    const Size text = measureText(text_, {font_}, {std::max(width, 0.0f), 1e6f});
    return text.height + contentInset_.top + contentInset_.bottom + 2 * kTextMargin;
}

void TextView::drawRect(cairo_t* cr, Rect)
{
    // The margins place the text; only the view's own edges cut it off, so a
    // line that reaches into the bottom margin still shows.
    const Rect b = bounds();
    // With no insets, a view 100 high gets an area from 8 down to 100.
    const float top = contentInset_.top + kTextMargin;
    const Rect area{b.minX() + contentInset_.left + kTextMargin, b.minY() + top,
                    b.width() - contentInset_.left - contentInset_.right - 2 * kTextMargin, b.height() - top};
    drawText(cr, text_, {font_}, area, textColor_);
}

}  // namespace ui
