/*
 * Lays out a label, a date picker and a Done button, and passes the picked date to the delegate on
 * Done. viewDidLoad measures the gap that loadView left, and alignControls reuses it when it
 * stacks the controls again.
 */
#include "app/screens/DateContextViewController.h"

#include "app/screens/IContextDisplayViewLoadedDelegate.h"
#include "app/screens/PickerLayout.h"

namespace quorva {

DateContextViewController::DateContextViewController(std::string nibName)
    : GenericActionsViewController(std::move(nibName))
{
}

void DateContextViewController::loadView()
{
    // The nib: label on top, the picker, and the Done button 10 points below it.
    buildDisplayLabelView(300);
    myDatePicker_ = std::make_shared<ui::DatePicker>(ui::Rect(0, 30, 280, 216));
    myDatePicker_->setDatePickerMode(ui::DatePickerMode::Date);
    doneButton_ = makeDoneButton({90, 256, 100, 37});
    doneButton_->addTarget([this](ui::Control& sender) { userSelectedDate(sender); }, ui::ControlEventTouchUpInside);
    view()->addSubview(myDatePicker_);
    view()->addSubview(doneButton_);
}

void DateContextViewController::viewDidLoad()
{
    GenericActionsViewController::viewDidLoad();
    setUpPickerForNow(*myDatePicker_);
    const ui::Rect picker = myDatePicker_->frame();
    // From loadView's frames: 256 - (30 + 216) = 10. Moving either frame there changes the gap
    // that alignControls keeps.
    padding_ = doneButton_->frame().minY() - (picker.minY() + picker.height());
}

void DateContextViewController::alignControls()
{
    stackPickerAndDoneButton(*view(), *displayLabel(), *myDatePicker_, *doneButton_, padding_);
}

void DateContextViewController::userSelectedDate(ui::Control&)
{
    // The date is read at the moment of the tap; without a delegate the tap does nothing.
    if (IContextDisplayViewLoadedDelegate* cell = delegate())
        cell->displayViewDidProvideInput(myDatePicker_->date());
}

}  // namespace quorva
