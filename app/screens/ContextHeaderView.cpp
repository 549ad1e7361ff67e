/*
 * Shows a header whose text is either edited in place or tapped to be selected. A button covers
 * the text view, and setContextHeaderViewBehaviorType switches between the two modes by showing or
 * hiding it. In display mode the button takes the touches and a tap passes the text to the
 * delegate; in editing mode touches reach the text view. showKeyBoard and dismissKeyBoard change
 * the mode and the keyboard focus together.
 */
#include "app/screens/ContextHeaderView.h"

#include "app/screens/ContextHeaderViewDelegate.h"

namespace quorva {

namespace {

void setWidth(ui::View& view, float width)
{
    ui::Rect frame = view.frame();
    frame.size.width = width;
    view.setFrame(frame);
}

}  // namespace

ContextHeaderView::ContextHeaderView(ui::Rect frame, ContextHeaderViewDelegate* delegate,
                                     ui::TextViewDelegate* textViewDelegate)
    : ui::View(frame),
      headerTextView_(std::make_shared<ui::TextView>(ui::Rect(10, 15, frame.width(), 53))),
      headerTextViewButton_(ui::Button::buttonWithType(ui::ButtonType::Custom)),
      delegate_(delegate)
{
    setBackgroundColor(ui::Color::whiteColor());

    headerTextView_->setBackgroundColor(ui::Color::rgba(23.0f / 255, 88.0f / 255, 66.0f / 255, 0.4f));
    headerTextView_->layer().cornerRadius = 5;
    headerTextView_->setContentInset({});
    headerTextView_->setDelegate(textViewDelegate);
    headerTextView_->setClipsToBounds(true);
    headerTextView_->setFont(ui::Font::systemFontOfSize(17));
    headerTextView_->setReturnKeyType(ui::ReturnKeyType::Go);
    addSubview(headerTextView_);

    headerTextViewButton_->setFrame({0, 0, frame.width(), frame.height()});
    headerTextViewButton_->addTarget([this](ui::Control& sender) { textFieldButtonClicked(sender); },
                                     ui::ControlEventTouchUpInside);
    // Added after the text view so that it lies on top and can catch its taps.
    addSubview(headerTextViewButton_);

    setContextHeaderViewBehaviorType(kEditing);
}

ContextHeaderView::~ContextHeaderView()
{
    // The target captures this, so it must not stay on a button that someone else still holds.
    headerTextViewButton_->removeAllTargets();
    // Cleared before focus is given up, so that the end of editing is not reported to the text
    // delegate.
    headerTextView_->setDelegate(nullptr);
    headerTextView_->resignFirstResponder();
}

void ContextHeaderView::showKeyBoard()
{
    setContextHeaderViewBehaviorType(kEditing);
    headerTextView_->becomeFirstResponder();
}

void ContextHeaderView::dismissKeyBoard()
{
    setContextHeaderViewBehaviorType(kDisplay);
    headerTextView_->resignFirstResponder();
}

void ContextHeaderView::setHeaderText(const std::string& text)
{
    headerText_ = text;
    headerTextView_->setText(text);
}

void ContextHeaderView::setContextHeaderViewBehaviorType(int type)
{
    // A value other than the two modes is stored but leaves the button as it is.
    behaviorType_ = type;
    if (type == kDisplay)
        headerTextViewButton_->setHidden(false);
    else if (type == kEditing)
        headerTextViewButton_->setHidden(true);
}

void ContextHeaderView::widthAfterChangeInOrientation(float width)
{
    setWidth(*headerTextView_, width);
    setWidth(*headerTextViewButton_, width);
}

void ContextHeaderView::textFieldButtonClicked(ui::Control&)
{
    // Reads the text view, not headerText_, so that words typed since setHeaderText are included.
    if (delegate_)
        delegate_->headerViewDidSelectText(headerTextView_->text());
}

}  // namespace quorva
